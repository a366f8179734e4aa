#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "pieces/Bezier.h"
#include "pieces/Pieces.h"
#include "tests/pieces/PiecesFixture.h"

namespace pzm {
namespace {

TEST(Bezier, BernsteinTableSumsToOneAndCurvesEndOnTheirEndPoints) {
    TBezier b;
    std::vector<std::uint8_t> map(200 * 100);
    b.Prepare(map.data(), 200, 100, 2, nullptr);  // 200 / 2 / 3 = 33 steps
    EXPECT_EQ(b.Steps, 33);
    for (int n = 1; n <= 4; ++n)
        for (int q = 0; q <= b.Steps; ++q) {
            double sum = 0;
            for (int k = 0; k <= n; ++k) sum += b.Basis[k][n][q];
            EXPECT_NEAR(sum, 1.0, 1e-12);
        }
    EXPECT_EQ(b.Basis[0][3][0], 1.0);
    EXPECT_EQ(b.Basis[3][3][b.Steps], 1.0);
    EXPECT_EQ(TBezier::Bernstein(1, 2, 0.5), 0.5);
    EXPECT_EQ(TBezier::Bernstein(2, 4, 0.5), 6 * 0.0625);

    const TPoint cubic[4] = {{10, 80}, {40, 5}, {150, 95}, {190, 20}};
    b.SetPen(9);
    b.DrawCurve(cubic, 4);
    EXPECT_EQ(map[80 * 200 + 10], 9);
    EXPECT_EQ(map[20 * 200 + 190], 9);
    EXPECT_EQ(b.PenX, 190);
    EXPECT_EQ(b.PenY, 20);

    TBezier wide;
    wide.Prepare(nullptr, 5000, 10, 1, nullptr);
    EXPECT_EQ(wide.Steps, 40);
    wide.Prepare(nullptr, 5, 10, 4, nullptr);  // a cell under 3 pixels still draws
    EXPECT_EQ(wide.Steps, 1);
}

// The pixels a line writes on an 8 x 6 map, '#' for the pen.
std::string Drawn(int x1, int y1, int x2, int y2) {
    std::vector<std::uint8_t> map(8 * 6);
    TBezier b;
    b.Prepare(map.data(), 8, 6, 1, nullptr);
    b.SetPen(1);
    b.Line(x1, y1, x2, y2);
    EXPECT_EQ(b.PenX, x2);
    EXPECT_EQ(b.PenY, y2);
    std::string s;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) s += map[static_cast<std::size_t>(y * 8 + x)] ? '#' : '.';
        s += '\n';
    }
    return s;
}

TEST(Bezier, LineToWalksTheMajorAxisAndWritesBothEnds) {
    struct TCase {
        int x1, y1, x2, y2;
        const char* pixels;
    };
    const TCase cases[] = {
        {0, 0, 5, 2, "##......\n..##....\n....##..\n........\n........\n........\n"},
        {5, 2, 0, 0, "##......\n..##....\n....##..\n........\n........\n........\n"},
        {0, 0, 3, 3, "#.......\n.#......\n..#.....\n...#....\n........\n........\n"},  // ties are y-major
        {0, 0, 1, 4, "#.......\n#.......\n.#......\n.#......\n.#......\n........\n"},
        {3, 5, 3, 5, "........\n........\n........\n........\n........\n...#....\n"},
        {7, 1, 2, 1, "........\n..######\n........\n........\n........\n........\n"},
    };
    for (const TCase& c : cases) EXPECT_EQ(Drawn(c.x1, c.y1, c.x2, c.y2), c.pixels) << c.x1 << "," << c.y1;
}

TEST(Bezier, LinesLeavingTheRasterAreClippedPixelForPixel) {
    // The same line on a larger map, seen through a window of the small one.
    std::vector<std::uint8_t> small(8 * 6), large(40 * 40);
    TBezier b;
    b.Prepare(small.data(), 8, 6, 1, nullptr);
    b.SetPen(1);
    b.Line(-5, -7, 20, 4);
    b.Line(3, 60000, 3, -3);
    TBezier l;
    l.Prepare(large.data(), 40, 40, 1, nullptr);
    l.SetPen(1);
    l.Line(5, 3, 30, 14);
    l.Line(13, 39, 13, 7);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(small[static_cast<std::size_t>(y * 8 + x)],
                      large[static_cast<std::size_t>((y + 10) * 40 + x + 10)])
                << x << "," << y;
}

TEST(CloseHoles, FillsSingleEnclosedPixelsWithTheLeftLabel) {
    TNullShell shell;
    TPieces game(shell);
    game.PuzzleWidth = 6;
    game.PuzzleHeight = 5;
    // Row by row; 0 is empty. Only (2, 1) has lines on all four sides; the
    // others have an empty neighbour, and the border rows and columns are
    // never changed.
    game.CutMap = {
        9, 9, 9, 0, 9, 9, 9, 8, 0, 10, 0, 9, 9, 11, 9, 0, 0, 9, 9, 9, 11, 8, 0, 0, 0, 9, 9, 9, 9, 9,
    };
    game.CutMapSize = game.CutMap.size();
    std::vector<std::uint8_t> expected = game.CutMap;
    expected[1 * 6 + 2] = 8;
    game.CloseHoles();
    EXPECT_EQ(game.CutMap, expected);
}

// The pass pixel by pixel, straight from its rule, against the one that
// tests sixteen pixels at a time: maps from nearly empty to nearly all lines,
// widths around the block size, holes side by side and in chains.
TEST(CloseHoles, GivesThePixelByPixelResultOnMapsOfAnyDensity) {
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (const int width : {2, 17, 18, 33, 53, 200})
        for (const unsigned emptyPercent : {5u, 30u, 60u, 95u}) {
            TNullShell shell;
            TPieces game(shell);
            game.PuzzleWidth = width;
            game.PuzzleHeight = 40;
            game.CutMap.resize(static_cast<std::size_t>(width) * 40);
            for (std::uint8_t& v : game.CutMap)
                v = next() % 100 < emptyPercent ? 0 : static_cast<std::uint8_t>(1 + next() % 200);
            game.CutMapSize = game.CutMap.size();
            std::vector<std::uint8_t> expected = game.CutMap;
            const auto at = [&](int x, int y) -> std::uint8_t& {
                return expected[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)];
            };
            for (int y = 1; y < 39; ++y)
                for (int x = 1; x < width - 1; ++x)
                    if (at(x, y) == 0 && at(x - 1, y) != 0 && at(x + 1, y) != 0 && at(x, y - 1) != 0 &&
                        at(x, y + 1) != 0)
                        at(x, y) = at(x - 1, y);
            game.CloseHoles();
            EXPECT_EQ(game.CutMap, expected) << width << " wide, " << emptyPercent << "% empty";
        }
}

// The generator's state after count draws from seed.
std::uint32_t Advance(std::uint32_t seed, int count) {
    for (int i = 0; i < count; ++i) seed = seed * 134775813u + 1u;
    return seed;
}

TEST(GenerateCut, DrawsInAFixedNumberPerCellAndRow) {
    struct TCase {
        int irregularity;
        int drawsPerCell;  // shapes, then directions
    };
    // 400 x 300 with 12 wanted: 4 x 3 cells.
    for (const TCase c : {TCase{0, 4}, TCase{1, 6}, TCase{8, 6}}) {
        TNullShell shell;
        TPieces game(shell);
        game.Irregularity = c.irregularity;
        game.PieceCount = game.ChooseGrid(12, 400, 300);
        ASSERT_EQ(game.Columns, 4);
        ASSERT_EQ(game.Rows, 3);
        game.Random.RandomSeed = 77;
        game.GenerateCut();
        // Displacements (irr > 10) for every row but the last and every column but the last.
        const int displacements = c.irregularity > 1 ? (game.Rows - 1) + game.Rows * (game.Columns - 1) : 0;
        EXPECT_EQ(game.Random.RandomSeed, Advance(77, 12 * c.drawsPerCell + displacements)) << c.irregularity;
        EXPECT_EQ(game.CutMapSize, 400u * 300u);
    }
}

TEST(GenerateCut, TheColumnDisplacementTakesItsProductAsSixteenBits) {
    // One row of two 700-pixel cells at irregularity 10: the first draw
    // moves column line 1. 701 x 100 = 70100 is 4564 in 16 bits, so t = 22.
    TNullShell shell;
    TPieces game(shell);
    game.Columns = 2;
    game.Rows = 1;
    game.PieceCount = 2;
    game.PuzzleWidth = 1400;
    game.PuzzleHeight = 40;
    game.Irregularity = 10;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        game.Random.RandomSeed = seed;
        TRandom draws{seed};
        const int x = 700 + draws.RandomBelow(22) - 11;
        game.GenerateCut();
        // The top line is the left cell's (label 11) up to the column line
        // and the right cell's (label 8) from it on.
        const auto first = std::find(game.CutMap.begin(), game.CutMap.begin() + 1400, 8);
        EXPECT_EQ(first - game.CutMap.begin(), x) << seed;
        EXPECT_EQ(game.CutMap[static_cast<std::size_t>(x - 1)], 11) << seed;
    }
}

TEST(GenerateCut, IsClosedByTheBorderInEveryGridShape) {
    for (const auto& [w, h, wanted] : {std::tuple{300, 60, 3}, std::tuple{60, 300, 3}, std::tuple{60, 60, 1}}) {
        test::TBuilt built(w, h, wanted, 5, 1234);
        TPieces& game = *built;
        ASSERT_EQ(game.PieceCount, wanted);
        for (const TFormPiece* p : game.PieceItems) {
            EXPECT_EQ(std::min(p->HomeX, p->HomeY), 0);
            EXPECT_LE(p->HomeX + p->Width, w);
            EXPECT_LE(p->HomeY + p->Height, h);
            // No fill leaked round the border into the neighbours' cells.
            EXPECT_LE(p->Width * p->Height, 2 * w * h / wanted);
        }
    }
}

TEST(GenerateCut, MoreThanTwoHundredColumnsGetTheirOwnColumnLines) {
    test::TBuilt built(1700, 20, 639, 8, 5);  // 8-pixel pieces: 213 x 3
    TPieces& game = *built;
    ASSERT_EQ(game.Columns, 213);
    ASSERT_EQ(game.Rows, 3);
    for (const TFormPiece* p : game.PieceItems) {
        const int j = p->Index % game.Columns;
        EXPECT_LE(p->HomeX, (j + 1) * 1700 / 213) << p->Index;
        EXPECT_GE(p->HomeX + p->Width, j * 1700 / 213) << p->Index;
    }
}

TEST(GenerateCut, WildIrregularityStaysInsideTheRaster) {
    // Beyond the authored range lines and tabs leave the picture and cross:
    // the build still ends with every box inside the raster (run under ASan).
    for (int irregularity : {11, 40, 1000, 32767, -3000}) {
        test::TBuilt built(160, 120, 30, irregularity, 99);
        for (const TFormPiece* p : built->PieceItems) {
            EXPECT_GE(p->HomeX, -1) << irregularity;
            EXPECT_GE(p->HomeY, -1) << irregularity;
            EXPECT_LE(p->HomeX + p->Width, 161) << irregularity;
            EXPECT_LE(p->HomeY + p->Height, 121) << irregularity;
        }
    }
}

TEST(DrawSizePreview, DrawsAFilledTwoPixelOutlineAndRefusesSizesOutOfRange) {
    TNullShell shell;
    TPieces game(shell);
    game.PictureWidth = 640;
    game.PictureHeight = 480;
    game.Columns = 8;
    game.Rows = 6;
    TColorBitmap canvas(200, 200);
    canvas.Fill(canvas.Bounds(), kWhite32);
    // 640 * 3 / 100 / 8 = 2 and 640 * 801 / 100 / 8 = 640 * 8 = 641 wide.
    EXPECT_FALSE(game.DrawSizePreview(canvas, 3));
    game.PictureWidth = 641;
    EXPECT_FALSE(game.DrawSizePreview(canvas, 800));
    game.PictureWidth = 640;
    EXPECT_EQ(canvas.Pixel(50, 50), kWhite32);  // nothing drawn

    ASSERT_TRUE(game.DrawSizePreview(canvas, 100));  // an 80 x 80 piece at (20, 20)
    const TColor32 red = Rgb32(255, 0, 0);
    EXPECT_EQ(canvas.Pixel(60, 60), red);  // filled inside
    EXPECT_EQ(canvas.Pixel(21, 20), red);  // outline corner
    EXPECT_EQ(canvas.Pixel(5, 5), kWhite32);
    EXPECT_EQ(canvas.Pixel(195, 195), kWhite32);
    // A knob on the left: red reaches left of the left side; a socket on the
    // right: the middle of the right side is white outside the edge.
    EXPECT_EQ(canvas.Pixel(20 - 12, 60), red);
    EXPECT_EQ(canvas.Pixel(20 + 80 - 8, 60), kWhite32);
}

}  // namespace
}  // namespace pzm
