// The front-to-back passes of the lift (drawn in a moving window as the board
// shows it) and of a redrawn region (on worker threads) against drawing piece
// by piece in list order, on a real cut with a locked group that reaches past
// the board's edges, loose pieces under it.

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "tests/board/BoardFixture.h"

namespace pzm::test {
namespace {

constexpr int kBoardW = 300, kBoardH = 140;

struct TFrontToBackCase {
    bool Outlines;
    bool Shadows;
    int Threads;
};

// A board in play on a 480 x 320 cut of 48 pieces; the first three rows are
// one group whose top-left lies above and left of the board.
struct TCutBoard {
    TRecordingShell Shell;
    TFakeClock Clock;
    TTestBoard Board{Shell, Clock};

    TCutBoard(const TFrontToBackCase& c, bool plain) {
        TTestBoard& b = Board;
        b.Picture = PaintPicture(480, 320);
        b.OverlayPicture = b.Picture;
        b.PieceCountWanted = 48;
        b.Irregularity = 5;
        b.CutSeed = 4711;
        b.BuildPieces();
        b.BoardColor = Rgb32(0x20, 0x40, 0x60);
        b.Mode = TMove::ModePlaying;
        b.Ready = true;
        b.ShowOutlines = c.Outlines;
        b.ShowShadows = c.Shadows;
        b.WorkerThreads = c.Threads;
        b.PlainDrawing = plain;
        b.Random.RandomSeed = 5;
        b.StartPlay(kBoardW, kBoardH);
        TFormPiece& lead = *b.PieceItems[static_cast<std::size_t>(b.Columns + 1)];
        b.SetPosition(lead, 30, 20);
        const std::int32_t stamp = b.NextStamp++;
        for (int k = 0; k < 3 * b.Columns; ++k) {
            TFormPiece& p = *b.PieceItems[static_cast<std::size_t>(k)];
            if (&p != &lead) {
                const TPoint at = TMove::PlaceRelative(lead, p);
                b.SetPosition(p, at.x, at.y);
            }
            p.Stamp = stamp;
            p.Joined = true;
        }
        TPieces::SortList(b.DrawList, SortDrawing);
        b.ResizeBoard(kBoardW, kBoardH);
    }

    TFormPiece& Lead() { return *Board.PieceItems[static_cast<std::size_t>(Board.Columns + 1)]; }
};

class FrontToBackCases : public ::testing::TestWithParam<TFrontToBackCase> {};

TEST_P(FrontToBackCases, LiftFramesAndDropMatchThePlainDrawing) {
    TCutBoard fast(GetParam(), false), plain(GetParam(), true);
    // A window only a little larger than the board, which frames move.
    fast.Board.LiftWindowMargin = 10;
    ASSERT_EQ(fast.Board.BoardImage, plain.Board.BoardImage);
    // Lifted with the loose pieces below it, the group's top-left off the board.
    fast.Board.LiftGroup(fast.Lead());
    plain.Board.LiftGroup(plain.Lead());
    ASSERT_GT(fast.Board.LiftedPieces.size(), 10u);
    ASSERT_LT(fast.Board.LiftRect.left, 0);
    // Only what the board shows of the lift is drawn yet.
    EXPECT_NE(fast.Board.LiftDrawn, fast.Board.LiftImage.Bounds());
    EXPECT_EQ(fast.Board.BoardImage, plain.Board.BoardImage);
    EXPECT_EQ(fast.Board.Dirty.Clean, plain.Board.Dirty.Clean);
    // Frames that bring more of the group onto the board, and the outline
    // switch while it is lifted.
    // Then back and forth past the window's margins on both axes, so that its
    // ring buffer wraps and parts drawn before are drawn over.
    for (const TPoint step :
         {TPoint{7, 5}, TPoint{90, -30}, TPoint{-60, 40}, TPoint{0, 0}, TPoint{40, 60}, TPoint{-70, -45},
          TPoint{-70, -45}, TPoint{130, 25}, TPoint{-25, 50}, TPoint{90, -60}, TPoint{-120, 35}}) {
        for (TCutBoard* c : {&fast, &plain}) {
            const TPoint at = c->Board.LiftTopLeft();
            c->Board.ShowLiftAt(at.x + step.x, at.y + step.y);
            if (step == TPoint{0, 0}) c->Board.PaintBoard(!GetParam().Outlines);
        }
        ASSERT_EQ(fast.Board.BoardImage, plain.Board.BoardImage) << step.x << "," << step.y;
    }
    // A board grown under the lift: the window grows to what it shows.
    for (TCutBoard* c : {&fast, &plain}) {
        c->Board.BoardWidth = kBoardW + 150;
        c->Board.ShowLiftAt(c->Board.LiftRect.left, c->Board.LiftRect.top);
    }
    const TRect& lift = fast.Board.LiftRect;
    const TRect shown = TRect{0, 0, kBoardW + 150, kBoardH}
                            .Offset(-lift.left, -lift.top)
                            .Intersect(TRect::FromSize(0, 0, lift.Width(), lift.Height()));
    ASSERT_GT(shown.Width(), kBoardW + 2 * fast.Board.LiftWindowMargin);
    EXPECT_EQ(fast.Board.LiftWindow.Intersect(shown), shown);
    EXPECT_EQ(fast.Board.BoardImage, plain.Board.BoardImage);
    // The window, drawn whole, holds the lift's pixels and mask where it lies.
    const TRect window = fast.Board.LiftWindow;
    EXPECT_LT(window.Width(), fast.Board.LiftRect.Width());
    fast.Board.DrawLift(window);
    int differ = 0;
    for (int y = window.top; y < window.bottom; ++y)
        for (int x = window.left; x < window.right; ++x) {
            const TPoint at = fast.Board.LiftPixelAt(x, y);
            differ += fast.Board.LiftImage.Pixel(at.x, at.y) != plain.Board.LiftImage.Pixel(x, y) ||
                      fast.Board.LiftMask.Bit(at.x, at.y) != plain.Board.LiftMask.Bit(x, y);
        }
    EXPECT_EQ(differ, 0);
    fast.Board.Drop();
    plain.Board.Drop();
    EXPECT_EQ(fast.Board.BoardImage, plain.Board.BoardImage);
    EXPECT_EQ(fast.Board.Dirty.Clean, plain.Board.Dirty.Clean);
    for (std::size_t k = 0; k < fast.Board.DrawList.size(); ++k)
        EXPECT_EQ(fast.Board.DrawList[k]->Index, plain.Board.DrawList[k]->Index) << k;
}

INSTANTIATE_TEST_SUITE_P(Cases, FrontToBackCases,
                         ::testing::Values(TFrontToBackCase{true, true, 1}, TFrontToBackCase{true, true, 4},
                                           TFrontToBackCase{false, true, 3}, TFrontToBackCase{true, false, 2},
                                           TFrontToBackCase{false, false, 1}));

}  // namespace
}  // namespace pzm::test
