#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "pieces/Pieces.h"
#include "tests/pieces/PiecesFixture.h"

namespace pzm {
namespace {

TEST(DrawPieceImages, EachSlotHoldsThePicturesPixelsInsideItsShapeAndBlackAround) {
    test::TBuilt built(230, 170, 24, 8, 555);
    TPieces& game = *built;
    const std::uint8_t* maskPlane = game.MaskBlock.data() + game.SheetBytes / 2;
    ASSERT_EQ(game.MaskSheet.ByteSize(), static_cast<std::size_t>(game.SheetBytes / 2));
    EXPECT_TRUE(std::equal(maskPlane, maskPlane + game.SheetBytes / 2, game.MaskSheet.Data()));
    EXPECT_TRUE(
        std::equal(game.MaskBlock.cbegin(), game.MaskBlock.cbegin() + game.SheetBytes / 2, game.OutlineSheet.Data()));
    EXPECT_EQ(game.ScratchImage.Width(), game.SlotWidth);
    const TColorBitmap colors = game.ImageColors();
    EXPECT_EQ(game.ScratchMask.Height(), game.SlotHeight);
    for (const TFormPiece* p : game.PieceItems) {
        EXPECT_EQ(p->SheetX, p->Index % game.Columns * game.SlotWidth);
        EXPECT_EQ(p->SheetY, p->Index / game.Columns * game.SlotHeight);
        for (int r = 0; r < p->Height; ++r)
            for (int c = 0; c < p->Width; ++c) {
                const bool inside = !game.MaskSheet.Bit(p->SheetX + c, p->SheetY + r);
                const TColor32 expected = inside ? game.Picture.Pixel(p->HomeX + c, p->HomeY + r) : kBlack32;
                ASSERT_EQ(colors.Pixel(p->SheetX + c, p->SheetY + r), expected) << p->Index;
            }
    }
    // Progress of every step, then cleared; the busy cursor is back.
    for (const char* text : {"Generating: 100%", "Extracting: 100%", "Drawing: 100%"})
        EXPECT_NE(std::find(built.Shell.Status.begin(), built.Shell.Status.end(), text), built.Shell.Status.end())
            << text;
    EXPECT_EQ(built.Shell.Status.back(), "");
    EXPECT_EQ(built.Shell.Busy, 0);
    EXPECT_GT(built.Shell.MaxBusy, 0);
}

// A golden cut: a 120 x 90 synthetic picture (TestPicture), 12 pieces
// wanted (4 x 3), irregularity 8, seed 20240601. The numbers pin the whole
// construction: the order and number of random draws, the curve rounding,
// the line walk, the flood, the slot layout, the sheets and the colour
// chain. They were taken from this build after its output was checked by
// eye; any change in them is a change in every gift's cut.
std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

TEST(Construction, GoldenCutBySeed) {
    test::TBuilt built(120, 90, 12, 8, 20240601);
    TPieces& game = *built;
    std::uint64_t masks = Fnv(0xcbf29ce484222325ull, game.MaskBlock.data(), game.MaskBlock.size());
    std::uint64_t images = 0xcbf29ce484222325ull;
    std::string keys;
    const TColorBitmap colors = game.ImageColors();
    for (const TFormPiece* p : game.PieceItems) {
        for (int r = 0; r < p->Height; ++r) {
            // The colours without their opaque top byte, as the numbers were taken.
            std::vector<TColor32> row(colors.Row(p->SheetY + r) + p->SheetX,
                                      colors.Row(p->SheetY + r) + p->SheetX + p->Width);
            for (TColor32& c : row) c &= kRgbBits32;
            images = Fnv(images, row.data(), 4u * row.size());
        }
        keys += std::to_string(p->ColorKey - 0x40000000) + " ";
    }
    EXPECT_EQ(game.Columns, 4);
    EXPECT_EQ(game.Rows, 3);
    EXPECT_EQ(game.Random.RandomSeed, 2923271364u);  // 83 draws: 6 a cell, 11 displacements
    EXPECT_EQ(game.SlotWidth, 48);
    EXPECT_EQ(masks, 8918215132579313039u);
    EXPECT_EQ(images, 13634546562404948949u);
    EXPECT_EQ(keys, "0 8 6 4 10 3 7 2 1 11 9 5 ");
}

// Pieces of the given boxes over a picture; returns the game ready for SortColors.
struct TColorFixture {
    TNullShell shell;
    TPieces game{shell};
    TColorFixture(const std::vector<TColor32>& colours, const std::vector<int>& widths) {
        const int n = static_cast<int>(colours.size());
        game.Picture.SetSize(10 * n, 10);
        game.Picture.Palette = colours;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10 * n; ++x) game.Picture.Row(y)[x] = static_cast<std::uint8_t>(x / 10);
        game.PieceCount = n;
        game.Columns = n;
        game.Rows = 1;
        game.CreatePieces();
        for (int k = 0; k < n; ++k) {
            TFormPiece& p = *game.PieceItems[static_cast<std::size_t>(k)];
            p.HomeX = 10 * k;
            p.Width = widths.empty() ? 10 : widths[static_cast<std::size_t>(k)];
            p.Height = 10;
        }
        game.SortColors();
    }
    std::vector<std::int32_t> Keys() const {
        std::vector<std::int32_t> v;
        for (const TFormPiece* p : game.PieceItems) v.push_back(p->ColorKey);
        return v;
    }
};

TEST(SortColors, ChainsToTheNearestColourFirstIndexOnTies) {
    // 100 starts; 110 and 90 are equally near, the smaller index wins.
    TColorFixture f({Rgb32(100, 0, 0), Rgb32(110, 0, 0), Rgb32(90, 0, 0), Rgb32(200, 0, 0)}, {});
    EXPECT_EQ(f.Keys(), (std::vector<std::int32_t>{0x40000000, 0x40000001, 0x40000002, 0x40000003}));
    TColorFixture g({Rgb32(100, 0, 0), Rgb32(90, 0, 0), Rgb32(200, 0, 0), Rgb32(110, 0, 0)}, {});
    EXPECT_EQ(g.Keys(), (std::vector<std::int32_t>{0x40000000, 0x40000001, 0x40000003, 0x40000002}));
}

TEST(SortColors, TheChainStopsBeforeColoursTooFarAndTheyKeepTheirAverage) {
    // Black and white halves: white is 195075 away, more than the chain takes.
    TColorFixture f({kBlack32, kBlack32, kWhite32, Rgb32(10, 20, 30)}, {});
    EXPECT_EQ(f.Keys(), (std::vector<std::int32_t>{0x40000000, 0x40000001, 0x00FFFFFF, 0x40000002}));
    TPieceList list = f.game.DrawList;
    TPieces::SortList(list, SortColor);
    EXPECT_EQ(list.front()->Index, 2);  // unreached keys sort first
    // Blue in the high byte, red in the low one.
    TColorFixture blue({kWhite32, Rgb32(1, 2, 3)}, {});
    EXPECT_EQ(blue.Keys()[1], 1 + 2 * 256 + 3 * 65536);
}

TEST(SortColors, ABoxOfAtMostFourPixelsHasNoSampleAndAveragesBlack) {
    TColorFixture f({kWhite32, kWhite32, kWhite32}, {10, 4, 5});
    EXPECT_EQ(f.Keys()[1], 0);  // black: too far from white for the chain
    EXPECT_EQ(f.Keys()[2], 0x40000001);
}

// One piece of a 4 x 3 box in a 16 x 8 slot sheet:
//   mask (0 = piece)  outline (0 = line)
//   0 0 1 1           1 0 1 1
//   0 0 0 1           1 1 0 1
//   0 0 0 0           1 1 1 1
class DrawPieceTest : public ::testing::Test {
protected:
    TNullShell shell;
    TPieces game{shell};
    TFormPiece piece;
    TColorBitmap board{6, 5};
    static constexpr TColor32 kGrey = Rgb32(0x80, 0x80, 0x80);

    void SetUp() override {
        const char* mask[3] = {"0011", "0001", "0000"};
        const char* outline[3] = {"1011", "1101", "1111"};
        game.MaskSheet.SetSize(16, 8);
        game.OutlineSheet.SetSize(16, 8);
        game.ImageSheet.SetSize(16, 8);
        for (int i = 0; i < 48; ++i) game.ImageSheet.Palette.push_back(0x112200u + static_cast<TColor32>(i));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                game.MaskSheet.SetBit(c, r, mask[r][c] == '1');
                game.OutlineSheet.SetBit(c, r, outline[r][c] == '1');
                if (mask[r][c] == '0') game.ImageSheet.Row(r)[c] = static_cast<std::uint8_t>(16 * r + c);
            }
        piece.Width = 4;
        piece.Height = 3;
        piece.PosX = 1;
        piece.PosY = 1;
        board.Fill(board.Bounds(), kGrey);
    }
    // The board as text: 'g' grey, 'w' white, 'b' black, 'p' the piece's pixel.
    std::string Board() const {
        std::string s;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                const TColor32 c = board.Pixel(x, y);
                if (c == kGrey)
                    s += 'g';
                else if (c == kWhite32)
                    s += 'w';
                else if (c == kBlack32)
                    s += 'b';
                else
                    s += c == Opaque32(0x112200u + static_cast<TColor32>(16 * (y - 1) + x - 1)) ? 'p' : '?';
            }
            s += '\n';
        }
        return s;
    }
};

TEST_F(DrawPieceTest, WithoutOutlinesShowsThePictureInsideTheShapeOnly) {
    game.ShowOutlines = false;
    game.DrawPiece(piece, board);
    EXPECT_EQ(Board(), "gggggg\ngppggg\ngpppgg\ngppppg\ngggggg\n");
}

TEST_F(DrawPieceTest, OutlinesAreWhiteWithBlackOnTheirLeft) {
    game.ShowOutlines = true;
    game.DrawPiece(piece, board);
    EXPECT_EQ(Board(), "gggggg\ngbwggg\ngpbwgg\ngppppg\ngggggg\n");
}

TEST_F(DrawPieceTest, ListsSkipLiftedPiecesAndPiecesOutsideTheRect) {
    TPieceList list{&piece};
    TPieces::SetLifted(list, true);
    game.DrawPieceList(list, board);
    game.DrawPiecesInRect(list, board, board.Bounds());
    EXPECT_EQ(Board(), "gggggg\ngggggg\ngggggg\ngggggg\ngggggg\n");
    TPieces::SetLifted(list, false);
    game.DrawPiecesInRect(list, board, {5, 0, 6, 5});  // touches the box only
    EXPECT_EQ(board.Pixel(1, 1), kGrey);
    game.DrawPiecesInRect(list, board, {4, 3, 6, 5});
    EXPECT_EQ(board.Pixel(1, 1), kBlack32);

    TMonoBitmap silhouettes(6, 5);
    game.AndPieceMasks(list, silhouettes);
    EXPECT_FALSE(silhouettes.Bit(1, 1));
    EXPECT_TRUE(silhouettes.Bit(3, 1));
    EXPECT_FALSE(silhouettes.Bit(4, 3));
    EXPECT_TRUE(silhouettes.Bit(0, 0));
}

}  // namespace
}  // namespace pzm
