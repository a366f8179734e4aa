/*
 * Checks where pieces are placed and what the board image shows after lifts, partial redraws,
 * resizes and option switches. Two tables of cases cover the placing arithmetic; the other tests
 * mostly build a default puzzle of 3 x 2 pieces, 40 x 30 each, with piece 0 at (10, 10) on a 400 x
 * 300 board. They change the board, then compare its image with Reference(), or with Composite()
 * while pieces are lifted. Where a test writes stamps by hand, it sorts DrawList again before
 * going on.
 */
#include <gtest/gtest.h>

#include "tests/board/BoardFixture.h"

namespace pzm::test {
namespace {

// The rectangle is passed in and adjusted in place: moved is the expected return value, expected
// the rectangle afterwards, unchanged when moved is false.
struct TKeepCase {
    const char* name;
    TRect r;
    bool moved;
    TRect expected;
};

// BoardTest already brings in the gtest Test base, so the parameter comes through
// WithParamInterface; TestWithParam would add that base a second time.
class KeepOnBoardCases : public BoardTest, public ::testing::WithParamInterface<TKeepCase> {};

// Slot 64 x 64: half a slot is 32; bounds 400 x 300.
TEST_P(KeepOnBoardCases, PushesBackAsFarAsNeeded) {
    Build({.Columns = 2, .Rows = 1, .PieceWidth = 64, .PieceHeight = 64});
    const TKeepCase& c = GetParam();
    TRect r = c.r;
    EXPECT_EQ(Board.KeepOnBoard(r, {0, 0, 400, 300}), c.moved);
    EXPECT_EQ(r, c.expected);
}

// A 40-wide box at x = -9 has 31 columns on the board, one short of 32, so it moves to -8; at 369
// it again shows 31 and moves to 368. In the last case the box reaches 62 past the right and 52
// past the bottom, 30 and 20 beyond the margin of 32, so it moves up 20, from 252 to 232, and
// keeps its x.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeepOnBoardCases,
    ::testing::Values(TKeepCase{"Inside", {100, 100, 140, 130}, false, {100, 100, 140, 130}},
                      TKeepCase{"HalfSlotInsideLeft", {-8, 100, 32, 130}, false, {-8, 100, 32, 130}},
                      TKeepCase{"OnePixelFurtherLeft", {-9, 100, 31, 130}, true, {-8, 100, 32, 130}},
                      TKeepCase{"HalfSlotInsideBottom", {100, 268, 140, 298}, false, {100, 268, 140, 298}},
                      TKeepCase{"PastRight", {369, 100, 409, 130}, true, {368, 100, 408, 130}},
                      // Equal overhangs: the x axis comes back only to the margin outside.
                      TKeepCase{"FarAboveAndLeft", {-500, -500, -460, -470}, true, {-32, 2, 8, 32}},
                      // Out by 30 left and 20 up beyond the margin: only the smaller overhang is corrected.
                      TKeepCase{"OverhangLeft30Top20", {-62, -52, 138, 48}, true, {-62, -32, 138, 68}},
                      TKeepCase{"OverhangEqual", {-52, -52, 148, 48}, true, {-32, -52, 168, 48}},
                      TKeepCase{"OverhangRight30Bottom20", {262, 252, 462, 352}, true, {262, 232, 462, 332}}),
    [](const auto& param) { return std::string(param.param.name); });

struct TPlaceCase {
    int rotation;
    int dx, dy;  // P's home offset from R's
    TPoint expected;
};

class PlaceRelativeCases : public ::testing::TestWithParam<TPlaceCase> {};

// R at (100, 100), 40 x 30 upright; P the same size, turned like R.
TEST_P(PlaceRelativeCases, PutsTheNeighbourWhereThePictureHasIt) {
    const TPlaceCase& c = GetParam();
    const bool odd = c.rotation % 2 == 1;
    // Width and Height describe the box as turned, so an odd number of quarter turns swaps 40 x 30
    // into 30 x 40.
    TFormPiece r{.HomeX = 80,
                 .HomeY = 60,
                 .PosX = 100,
                 .PosY = 100,
                 .Width = odd ? 30 : 40,
                 .Height = odd ? 40 : 30,
                 .Rotation = static_cast<std::uint8_t>(c.rotation)};
    // Copying r gives p the same turn and box, which leaves the home offset as the sole difference
    // between them.
    TFormPiece p = r;
    p.HomeX += c.dx;
    p.HomeY += c.dy;
    EXPECT_EQ(TMove::PlaceRelative(r, p), c.expected);
}

// Turns are clockwise: after one, the picture's right points down the board, so a home offset of
// (40, 0) gives (100, 140), and its below points left, so (0, 30) gives (70, 100).
INSTANTIATE_TEST_SUITE_P(Cases, PlaceRelativeCases,
                         ::testing::Values(TPlaceCase{0, 40, 0, {140, 100}}, TPlaceCase{1, 40, 0, {100, 140}},
                                           TPlaceCase{2, 40, 0, {60, 100}}, TPlaceCase{3, 40, 0, {100, 60}},
                                           TPlaceCase{0, 0, 30, {100, 130}}, TPlaceCase{1, 0, 30, {70, 100}},
                                           TPlaceCase{2, 0, 30, {100, 70}}, TPlaceCase{3, 0, 30, {130, 100}}),
                         [](const ::testing::TestParamInfo<TPlaceCase>& i) {
                             return "Turn" + std::to_string(i.param.rotation) + (i.param.dx ? "Right" : "Below");
                         });

// 32000 + 1000 = 33000 does not fit a signed 16-bit value and wraps to -32536.
TEST(PlaceRelative, ResultIsSixteenBit) {
    TFormPiece r{.PosX = 32000, .PosY = 0, .Width = 10, .Height = 10};
    TFormPiece p = r;
    p.HomeX = 1000;
    EXPECT_EQ(TMove::PlaceRelative(r, p), (TPoint{33000 - 65536, 0}));
}

TEST_F(BoardTest, ResizeDrawsEveryPieceOverTheBoardColour) {
    Build({.Notched = true});
    EXPECT_EQ(Board.BoardImage.Width(), 400);
    EXPECT_EQ(Board.BoardImage, Reference());
    EXPECT_EQ(Board.BoardImage.Pixel(10 + 20, 10 + 20), PiecePixel(0, 20, 20));
    // The notch is 10 x 7 pixels, and this is its first one, local (0, 0).
    EXPECT_EQ(Board.BoardImage.Pixel(10, 10), Board.BoardColor);  // in piece 0's notch
    EXPECT_EQ(Board.Dirty.Clean(), Board.BoardImage);
    EXPECT_EQ(Shell.BusyDepth, 0);
    EXPECT_GT(Shell.BusyCount, 0);
}

TEST_F(BoardTest, ShadowDepthFollowsTheSlotHeight) {
    Build({});
    // The expected depths fit a tenth of the slot height held between 2 and 10: 9 gives 2, 55
    // gives 5, 400 gives 10. The lift rectangle is piece 0's box with its right and bottom moved
    // out by that depth.
    for (auto [slot, depth] : {std::pair{9, 2}, {12, 2}, {55, 5}, {240, 10}, {400, 10}}) {
        Board.SlotHeight = slot;
        Board.LiftSingle(P(0));
        EXPECT_EQ(Board.ShadowDepth, depth) << slot;
        EXPECT_EQ(Board.LiftRect, (TRect{10, 10, 50 + depth, 40 + depth})) << slot;
        Board.PutBack();
    }
}

TEST_F(BoardTest, LiftShowsThePieceRaisedWithASolidShadow) {
    Build({});
    Board.LiftSingle(P(4));  // at (50, 40), 40 x 30; shadow 4 (slot 40)
    const int d = Board.ShadowDepth;
    ASSERT_EQ(d, 4);
    EXPECT_TRUE(P(4).Lifted);
    EXPECT_TRUE(Board.GrabPending);
    EXPECT_EQ(Board.LiftOrigin, (TPoint{50, 40}));
    EXPECT_EQ(Board.BoardImage, Composite());
    // The shadow lies down and right of the piece, black on the board.
    EXPECT_EQ(Board.BoardImage.Pixel(50 + 40 + d - 1, 40 + 30 + d - 1), kBlack32);
    // Below the piece but left of the shadow, which starts at x = 54, so the board colour still
    // shows.
    EXPECT_EQ(Board.BoardImage.Pixel(50 + 2, 40 + 30 + 1), Board.BoardColor);
    EXPECT_EQ(Board.BoardImage.Pixel(50 + 5, 40 + 5), PiecePixel(4, 5, 5));
    // The clean copy holds what lies under the lifted piece.
    EXPECT_EQ(Board.Dirty.Clean(), Reference());
    EXPECT_EQ(Shell.Flushed, std::vector<TRect>{Board.LiftRect});
    EXPECT_EQ(Shell.Invalidated.back(), Board.LiftRect);
}

TEST_F(BoardTest, WithoutShadowsTheLiftIsExactlyThePieces) {
    Build({});
    Board.ShowShadows = false;
    Board.LiftSingle(P(4));
    EXPECT_EQ(Board.LiftRect, P(4).BoardRect());
    // The frame shows exactly the board with every piece drawn.
    EXPECT_EQ(Board.BoardImage, [&] {
        // Reference() leaves lifted pieces out, so the flag is cleared while it draws and then set
        // again.
        Board.SetLifted(Board.LiftedPieces, false);
        TColorBitmap all = Reference();
        Board.SetLifted(Board.LiftedPieces, true);
        return all;
    }());
}

TEST_F(BoardTest, RedrawRegionDrawsOnlyItsRectangleAndKeepsTheClip) {
    Build({});
    // A marker colour shows which pixels the redraw wrote: (59, 49) is the last one inside the
    // rectangle, (60, 20) the first column outside.
    Board.BoardImage.Fill(Board.BoardImage.Bounds(), 0xABCDEF);
    Board.BoardImage.SetClip({0, 0, 300, 300});
    Board.RedrawRegion({20, 20, 60, 50});
    EXPECT_EQ(Board.BoardImage.Clip(), (TRect{0, 0, 300, 300}));
    const TColorBitmap ref = Reference();
    EXPECT_EQ(Board.BoardImage.Pixel(20, 20), ref.Pixel(20, 20));
    EXPECT_EQ(Board.BoardImage.Pixel(59, 49), ref.Pixel(59, 49));
    EXPECT_EQ(Board.BoardImage.Pixel(60, 20), 0xABCDEFu);
    EXPECT_EQ(Board.Dirty.Clean().Pixel(20, 20), ref.Pixel(20, 20));
}

TEST_F(BoardTest, OutlineSwitchTakesEffectAtPaintWithAFullRedraw) {
    Build({.Notched = true});
    // With outlines, the pixel left of a line pixel turns black, here one
    // in the transparent notch of piece 1.
    const int x = P(1).PosX + Spec.PieceWidth / 4 - 1, y = P(1).PosY;
    ASSERT_EQ(Board.BoardImage.Pixel(x, y), kBlack32);
    Board.PaintBoard(true);  // no change: nothing redrawn
    EXPECT_EQ(Board.BoardImage.Pixel(x, y), kBlack32);
    Board.PaintBoard(false);
    EXPECT_FALSE(Board.ShowOutlines);
    EXPECT_EQ(Board.BoardImage, Reference());
    EXPECT_EQ(Board.BoardImage.Pixel(x, y), Board.BoardColor);
    EXPECT_EQ(Board.Dirty.Clean(), Board.BoardImage);
}

TEST_F(BoardTest, OutlineSwitchKeepsAShownSelection) {
    Build({});
    // Piece 0's box ends at (50, 40), inside the band; its neighbours reach past the band's edges.
    ASSERT_TRUE(Board.SelectInBand({0, 0, 60, 50}));  // piece 0
    Board.PaintBoard(false);
    EXPECT_EQ(Board.BoardImage, Composite());
    Board.PutBack();
    EXPECT_EQ(Board.BoardImage, Reference());
}

TEST_F(BoardTest, ResizingToHalfWidthAndBackRestoresPositions) {
    Build({});
    Put(5, 370, 200);  // pushed back on the narrow board (half a slot is 20)
    Redraw();
    std::vector<TPoint> before;
    for (auto* p : Board.PieceItems) before.push_back({p->PosX, p->PosY});
    Board.ResizeBoard(200, 300);
    EXPECT_EQ(P(1).PosX, 25);
    // Halving 370 gives 185, which leaves 15 columns on the board; the push back to 180 leaves the
    // required 20. Doubling that later gives 360, not 370.
    EXPECT_EQ(P(5).PosX, 180);  // half a slot of it on the board
    Board.ResizeBoard(400, 300);
    for (int k = 0; k < 5; ++k) EXPECT_EQ((TPoint{P(k).PosX, P(k).PosY}), before[k]) << k;
    EXPECT_EQ(P(5).PosX, 360);  // keeps its corrected place
    EXPECT_EQ(Board.BoardImage, Reference());
}

TEST_F(BoardTest, AGroupStraddlingTheEdgeKeepsItsShape) {
    Build({});
    for (int k : {0, 1}) {
        P(k).Stamp = 0;
        P(k).Joined = true;
    }
    Put(0, 370, 100);
    Put(1, 410, 100);
    Board.SortList(Board.DrawList, SortDrawing);
    Board.ResizeBoard(200, 300);
    EXPECT_EQ(P(0).PosX, 180);
    // Scaled alone, piece 1 would land at 205; it keeps its 40 pixels from piece 0 instead, even
    // though that puts it wholly past the 200-wide board.
    EXPECT_EQ(P(1).PosX, 220);  // hangs over the edge with its leader
    EXPECT_EQ(P(1).PosY, P(0).PosY);
}

TEST_F(BoardTest, ZeroSizedBoardNeverFails) {
    Build({});
    // Either side alone being zero must already give an empty image, and arranging, picking,
    // dragging and dropping must all get through on it. The pieces then have to draw correctly
    // once the board has a size again.
    for (auto [w, h] : {std::pair{0, 300}, {400, 0}, {0, 0}}) {
        Board.ResizeBoard(w, h);
        EXPECT_TRUE(Board.BoardImage.Empty());
        Board.ArrangeInGrid(true, true);
        Board.ArrangeAtEdge(true, false);
        Board.PickAt(P(3).PosX + 5, P(3).PosY + 5);
        Board.DragTo(5, 5, true);
        Board.Drop();
        Board.Disarrange();
    }
    Board.ResizeBoard(400, 300);
    EXPECT_EQ(Board.BoardImage, Reference());
}

TEST_F(BoardTest, StartPlayScattersFromStampZeroAndDraws) {
    Build({});
    // Set beforehand so that the check below proves StartPlay clears it.
    Board.SolveCheckPending = true;
    Board.StartPlay(300, 200);
    EXPECT_EQ(Board.BoardWidth, 300);
    EXPECT_EQ(Board.NextStamp, 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(P(k).Stamp, k);
    EXPECT_FALSE(Board.SolveCheckPending);
    EXPECT_EQ(Board.BoardImage, Reference());
}

}  // namespace
}  // namespace pzm::test
