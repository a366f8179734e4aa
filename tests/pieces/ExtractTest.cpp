#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pieces/Pieces.h"
#include "tests/pieces/PiecesFixture.h"

namespace pzm {
namespace {

std::uint8_t Label(int i, int j) { return static_cast<std::uint8_t>(((2 * i + j) & 3) | 8); }

// The recursive scan-line fill, step for step, as the reference.
struct TReferenceFill {
    std::vector<std::uint8_t>& map;
    int width, height;
    std::uint8_t label;
    int left, top, right, bottom;

    std::uint8_t& At(int x, int y) { return map[static_cast<std::size_t>(y * width + x)]; }

    void Fill(int x, int y) {
        int l = x + 1;
        for (int i = x; i >= 0 && At(i, y) == 0; --i) At(i, y) = label, l = i;
        int r = x;
        for (int i = x + 1; i < width && At(i, y) == 0; ++i) At(i, y) = label, r = i;
        left = std::min(left, l);
        right = std::max(right, r);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        if (y > 0)
            for (int i = l; i <= r; ++i)
                if (At(i, y - 1) == 0) Fill(i, y - 1);
        if (y < height - 1)
            for (int i = l; i <= r; ++i)
                if (At(i, y + 1) == 0) Fill(i, y + 1);
    }
};

struct TBox {
    int x, y, w, h;
    friend bool operator==(const TBox&, const TBox&) = default;
};

// Boxes and the filled raster of the reference, for the game's grid.
std::vector<TBox> ReferenceBoxes(const TPieces& game, std::vector<std::uint8_t>& map) {
    std::vector<TBox> boxes;
    const int halfW = (game.PuzzleWidth / game.Columns) >> 1, halfH = (game.PuzzleHeight / game.Rows) >> 1;
    for (int i = 1; i <= game.Rows; ++i)
        for (int j = 1; j <= game.Columns; ++j) {
            TReferenceFill f{
                map, game.PuzzleWidth, game.PuzzleHeight, Label(i, j), game.PuzzleWidth, game.PuzzleHeight, 0, 0};
            f.Fill(j * game.PuzzleWidth / game.Columns - halfW, i * game.PuzzleHeight / game.Rows - halfH);
            boxes.push_back({f.left - 1, f.top - 1, f.right - f.left + 3, f.bottom - f.top + 3});
        }
    return boxes;
}

// Whether bit (x, y) of a plane is 0 (belongs to a piece).
bool Black(const TPieces& game, const std::uint8_t* plane, int x, int y) {
    return !((plane[static_cast<std::size_t>(y * (game.SheetWidth / 8) + x / 8)] >> (7 - x % 8)) & 1);
}

// Cut lines of the game's grid drawn, then the game's extraction against
// the reference fill on a copy of the same lines.
void ExpectExtractionMatchesReference(TPieces& game) {
    std::vector<std::uint8_t> edges = game.CutMap;
    std::vector<std::uint8_t> filled = game.CutMap;
    const std::vector<TBox> boxes = ReferenceBoxes(game, filled);
    game.ExtractPieces();
    EXPECT_EQ(game.CutMapSize, 0u);
    EXPECT_TRUE(game.CutMap.empty());
    ASSERT_EQ(game.MaskBlock.size(), static_cast<std::size_t>(game.SheetBytes));
    const std::uint8_t* outline = game.MaskBlock.data();
    const std::uint8_t* mask = outline + game.SheetBytes / 2;
    for (const TFormPiece* p : game.PieceItems) {
        const TBox& b = boxes[static_cast<std::size_t>(p->Index)];
        ASSERT_EQ((TBox{p->HomeX, p->HomeY, p->Width, p->Height}), b) << "piece " << p->Index;
        const int col = p->Index % game.Columns, row = p->Index / game.Columns;
        const std::uint8_t label = Label(row + 1, col + 1);
        // The whole slot: the box's own pixels, nothing else.
        for (int r = 0; r < game.SlotHeight; ++r)
            for (int c = 0; c < game.SlotWidth; ++c) {
                const int x = p->HomeX + c, y = p->HomeY + r;
                const bool inBox =
                    c < p->Width && r < p->Height && x >= 0 && y >= 0 && x < game.PuzzleWidth && y < game.PuzzleHeight;
                const std::size_t at = static_cast<std::size_t>(y * game.PuzzleWidth + x);
                const int sx = col * game.SlotWidth + c, sy = row * game.SlotHeight + r;
                ASSERT_EQ(Black(game, outline, sx, sy), inBox && edges[at] == label)
                    << p->Index << " " << c << "," << r;
                ASSERT_EQ(Black(game, mask, sx, sy), inBox && filled[at] == label) << p->Index << " " << c << "," << r;
            }
    }
}

TEST(ExtractPieces, FillsAndMasksExactlyAsTheRecursiveFill) {
    struct TCase {
        int irregularity, wanted, w, h;
    };
    // At irregularity 20 lines cross: regions reach out of their flood
    // windows and cells share regions, which the whole-raster pass redoes.
    for (const TCase c : {TCase{0, 20, 150, 110}, TCase{3, 20, 150, 110}, TCase{8, 20, 150, 110},
                          TCase{10, 20, 150, 110}, TCase{20, 300, 500, 400}}) {
        test::TRecordingShell shell;
        TPieces game(shell);
        game.WorkerThreads = 4;
        game.Irregularity = c.irregularity;
        game.PieceCount = game.ChooseGrid(c.wanted, c.w, c.h);
        game.Random.RandomSeed = 4242;
        game.GenerateCut();
        game.CreatePieces();
        ExpectExtractionMatchesReference(game);
        EXPECT_EQ(shell.Status.back(), "");
        EXPECT_EQ(shell.Busy, 0);
    }
}

// A hand-made map of straight lines: one row of cells of width 50, lines at
// x = 0, 49, 99, ... and y = 0, height - 1, each cell's lines in its label.
void StraightCells(TPieces& game, int columns, int height) {
    game.Columns = columns;
    game.Rows = 1;
    game.PieceCount = columns;
    game.PuzzleWidth = 50 * columns;
    game.PuzzleHeight = height;
    game.CutMap.assign(static_cast<std::size_t>(game.PuzzleWidth * height), 0);
    game.CutMapSize = game.CutMap.size();
    for (int j = 1; j <= columns; ++j) {
        const std::uint8_t label = Label(1, j);
        const int x0 = j == 1 ? 0 : 50 * (j - 1) - 1, x1 = j == columns ? game.PuzzleWidth - 1 : 50 * j - 1;
        for (int x = x0; x <= x1; ++x) {
            game.CutMap[static_cast<std::size_t>(x)] = label;
            game.CutMap[static_cast<std::size_t>((height - 1) * game.PuzzleWidth + x)] = label;
        }
        for (int y = 0; y < height; ++y) {
            game.CutMap[static_cast<std::size_t>(y * game.PuzzleWidth + x1)] = label;
            if (j == 1) game.CutMap[static_cast<std::size_t>(y * game.PuzzleWidth)] = label;
        }
    }
    game.CreatePieces();
}

TEST(ExtractPieces, RoundsTheSlotToBytesAndTheSheetToWords) {
    struct TCase {
        int columns, height, slotWidth, slotHeight, sheetWidth;
    };
    // The largest side is the box height of 70 (slot 72 x 70), 64 (a whole
    // number of bytes already: slot 64 x 64), or the width of 50 of a lone
    // cell 20 high (slot 56 x 50).
    for (const TCase c :
         {TCase{3, 70, 72, 70, 224}, TCase{4, 70, 72, 70, 288}, TCase{3, 64, 64, 64, 192}, TCase{1, 20, 56, 50, 64}}) {
        TNullShell shell;
        TPieces game(shell);
        StraightCells(game, c.columns, c.height);
        game.ExtractPieces();
        EXPECT_EQ(game.SlotWidth, c.slotWidth);
        EXPECT_EQ(game.SlotHeight, c.slotHeight);
        EXPECT_EQ(game.SheetWidth, c.sheetWidth);
        EXPECT_EQ(game.SheetHeight, c.slotHeight);
        EXPECT_EQ(game.SheetBytes, 2 * (c.sheetWidth / 8) * c.slotHeight);
    }
}

TEST(ExtractPieces, CellsSharingARegionFillItInIndexOrder) {
    TNullShell shell;
    TPieces game(shell);
    StraightCells(game, 4, 60);
    // No line between the second and the third cell: the second cell's fill
    // takes both, the third cell's seed finds it filled.
    for (int y = 1; y < 59; ++y) game.CutMap[static_cast<std::size_t>(y * 200 + 99)] = 0;
    game.WorkerThreads = 3;
    ExpectExtractionMatchesReference(game);
    EXPECT_EQ(game.PieceItems[1]->Width, 101);
    EXPECT_EQ(game.PieceItems[2]->Width, 2);
}

TEST(ExtractPieces, AnEmptyPocketBelongsToNoPieceAndASeedOnALineFillsToItsRight) {
    TNullShell shell;
    TPieces game(shell);
    StraightCells(game, 3, 70);
    // A closed square inside the middle cell, away from its centre (75, 35):
    // its inside holds no seed and stays empty.
    for (int i = 0; i < 8; ++i)
        for (int y : {10, 17}) {
            game.CutMap[static_cast<std::size_t>(y * 150 + 55 + i)] = Label(1, 2);
            game.CutMap[static_cast<std::size_t>((10 + i) * 150 + (y == 10 ? 55 : 62))] = Label(1, 2);
        }
    // A vertical line through the right cell's seed (125, 35), and one just
    // right of the middle cell's seed (75, 35), which parts the cell in two.
    for (int y = 1; y < 69; ++y) {
        game.CutMap[static_cast<std::size_t>(y * 150 + 125)] = Label(1, 3);
        game.CutMap[static_cast<std::size_t>(y * 150 + 76)] = Label(1, 2);
    }
    ExpectExtractionMatchesReference(game);
    const TFormPiece& right = *game.PieceItems[2];
    EXPECT_EQ(right.HomeX, 125);                                           // filled from 126 on
    EXPECT_EQ(game.PieceItems[1]->HomeX + game.PieceItems[1]->Width, 77);  // the seed's side: up to 75
    const std::uint8_t* mask = game.MaskBlock.data() + game.SheetBytes / 2;
    const TFormPiece& middle = *game.PieceItems[1];
    for (const TFormPiece* p : game.PieceItems)
        for (int y = 11; y < 17; ++y)
            for (int x = 56; x < 62; ++x) {
                const int c = x - p->HomeX, r = y - p->HomeY;
                if (c < 0 || r < 0 || c >= p->Width || r >= p->Height) continue;
                EXPECT_FALSE(Black(game, mask, p->Index * game.SlotWidth + c, r)) << p->Index;
            }
    EXPECT_TRUE(Black(game, mask, game.SlotWidth + 55 - middle.HomeX, 10 - middle.HomeY));
}

}  // namespace
}  // namespace pzm
