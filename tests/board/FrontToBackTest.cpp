// The front-to-back passes of the lift (drawn in a moving window as the board
// shows it) and of a redrawn region (on worker threads) against drawing piece
// by piece in list order (the pieces' own primitives, here in the test), on a
// real cut with a locked group that reaches past the board's edges, loose
// pieces under it.

#include <gtest/gtest.h>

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

    explicit TCutBoard(const TFrontToBackCase& c) {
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
        b.Random.RandomSeed = 5;
        b.StartPlay(kBoardW, kBoardH);
        TFormPiece& lead = Lead();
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

    // The board at the board image's size as drawing every piece that is not
    // lifted in list order over the board colour gives it.
    TColorBitmap PlainBoard() {
        TColorBitmap ref(Board.BoardImage.Width(), Board.BoardImage.Height());
        Board.FillRectColor(ref, ref.Bounds(), Board.BoardColor);
        Board.DrawPieceList(Board.DrawList, ref);
        return ref;
    }

    // The whole lift as drawing its pieces in list order gives it, with the
    // look of the moment: on black, the mask of every piece, a solid shadow
    // down and right.
    void MakePlainLift() {
        const TPieceList& list = Board.LiftedPieces;
        const TPoint o = Board.LiftOrigin;
        LiftImage.SetSize(Board.LiftRect.Width(), Board.LiftRect.Height());
        LiftMask.SetSize(Board.LiftRect.Width(), Board.LiftRect.Height());
        TPieces::SetLifted(list, false);
        TPieces::MoveListBy(list, -o.x, -o.y);
        Board.DrawPieceList(list, LiftImage);
        Board.AndPieceMasks(list, LiftMask);
        if (Board.ShowShadows) {
            const int d = Board.ShadowDepth;
            TPieces::MoveListBy(list, d, d);
            Board.AndPieceMasks(list, LiftMask);
            TPieces::MoveListBy(list, -d, -d);
        }
        TPieces::MoveListBy(list, o.x, o.y);
        TPieces::SetLifted(list, true);
    }

    // The plain board with the plain lift at LiftRect: its mask ANDed, its image ORed.
    TColorBitmap PlainFrame() {
        TColorBitmap ref = PlainBoard();
        const TRect& r = Board.LiftRect;
        ref.AndMask(LiftMask, LiftMask.Bounds(), r.left, r.top);
        ref.Or(LiftImage, LiftImage.Bounds(), r.left, r.top);
        return ref;
    }

    TColorBitmap LiftImage;
    TMonoBitmap LiftMask;
};

// The bitmap with the board pixels that dirty's frame still owes blacked out.
TColorBitmap OutsidePending(TColorBitmap b, const TDirty& dirty) {
    for (const TRect& r : dirty.Pending()) b.Fill(r, kBlack32);
    return b;
}

class FrontToBackCases : public ::testing::TestWithParam<TFrontToBackCase> {};

TEST_P(FrontToBackCases, LiftFramesAndDropMatchThePlainDrawing) {
    TCutBoard fast(GetParam());
    TTestBoard& b = fast.Board;
    // A window only a little larger than the board, which frames move.
    b.LiftWindowMargin = 10;
    ASSERT_EQ(b.BoardImage, fast.PlainBoard());
    // Every moved frame lets the screen copy what it can, in blocks of a few rows.
    b.Dirty.CopyPixels = 0;
    b.Dirty.CopyBlockRows = 3;
    b.Dirty.GapPixels = 0;
    fast.Shell.Board = &b.BoardImage;
    fast.Shell.Dirty = &b.Dirty;
    fast.Shell.Screen = b.BoardImage;
    // Lifted with the loose pieces below it, the group's top-left off the board.
    b.LiftGroup(fast.Lead());
    fast.MakePlainLift();
    ASSERT_GT(b.LiftedPieces.size(), 10u);
    ASSERT_LT(b.LiftRect.left, 0);
    // Only what the board shows of the lift is drawn yet.
    EXPECT_NE(b.LiftBuffer.Drawn(), TRect::FromSize(0, 0, b.LiftRect.Width(), b.LiftRect.Height()));
    EXPECT_EQ(b.BoardImage, fast.PlainFrame());
    EXPECT_EQ(b.Dirty.Clean(), fast.PlainBoard());
    // Frames that bring more of the group onto the board, and the outline
    // switch while it is lifted.
    // Then back and forth past the window's margins on both axes, so that its
    // ring buffer wraps and parts drawn before are drawn over. The pixels the
    // screen copies stay pending on the board: a frame settles a part of
    // them, all, or none (the next frame replaces them); one frame in three
    // the screen cannot copy and takes the frame from the board.
    int frame = 0, pendingFrames = 0;
    for (const TPoint step : {TPoint{7, 5}, TPoint{90, -30}, TPoint{-60, 40}, TPoint{0, 0}, TPoint{40, 60},
                              TPoint{-70, -45}, TPoint{-70, -45}, TPoint{130, 25}, TPoint{-25, 50}, TPoint{90, -60},
                              TPoint{-120, 35}, TPoint{5, 3}, TPoint{4, -6}, TPoint{-3, 2}}) {
        ++frame;
        fast.Shell.RefuseCopy = frame % 3 == 0;
        const TPoint at = b.LiftTopLeft();
        b.ShowLiftAt(at.x + step.x, at.y + step.y);
        if (step == TPoint{0, 0}) b.PaintBoard(!GetParam().Outlines);
        const TColorBitmap plain = fast.PlainFrame();
        ASSERT_EQ(fast.Shell.Screen, plain) << step.x << "," << step.y;
        pendingFrames += !b.Dirty.Pending().empty();
        ASSERT_EQ(OutsidePending(b.BoardImage, b.Dirty), OutsidePending(plain, b.Dirty)) << step.x << "," << step.y;
        if (frame % 4 == 1) b.Dirty.Settle(TRect{0, 0, kBoardW / 2, kBoardH});
        if (frame % 4 == 2) b.Dirty.Settle();
        ASSERT_EQ(OutsidePending(b.BoardImage, b.Dirty), OutsidePending(plain, b.Dirty)) << step.x << "," << step.y;
    }
    EXPECT_GT(fast.Shell.Copies, 5);
    EXPECT_GT(pendingFrames, 5);
    // A board grown under the lift: the window grows to what it shows.
    b.BoardWidth = kBoardW + 150;
    b.ShowLiftAt(b.LiftRect.left, b.LiftRect.top);
    const TRect& lift = b.LiftRect;
    const TRect shown = TRect{0, 0, kBoardW + 150, kBoardH}
                            .Offset(-lift.left, -lift.top)
                            .Intersect(TRect::FromSize(0, 0, lift.Width(), lift.Height()));
    ASSERT_GT(shown.Width(), kBoardW + 2 * b.LiftWindowMargin);
    EXPECT_EQ(b.LiftBuffer.Window().Intersect(shown), shown);
    EXPECT_EQ(b.BoardImage, fast.PlainFrame());
    // The window, drawn whole, holds the lift's pixels and mask where it lies.
    const TRect window = b.LiftBuffer.Window();
    EXPECT_LT(window.Width(), b.LiftRect.Width());
    b.DrawLift(window);
    int differ = 0;
    for (int y = window.top; y < window.bottom; ++y)
        for (int x = window.left; x < window.right; ++x) {
            const TPoint at = b.LiftPixelAt(x, y);
            differ += b.LiftImage.Pixel(at.x, at.y) != fast.LiftImage.Pixel(x, y) ||
                      b.LiftMask.Bit(at.x, at.y) != fast.LiftMask.Bit(x, y);
        }
    EXPECT_EQ(differ, 0);
    // A resize mid-drag (to the board's size: a resize to another one
    // moves the lifted pieces as well), a frame pending: the board drawn
    // anew, the next frame from there.
    b.ShowLiftAt(b.LiftRect.left + 6, b.LiftRect.top + 4);
    b.ShowLiftAt(b.LiftRect.left + 6, b.LiftRect.top + 4);
    ASSERT_FALSE(b.Dirty.Pending().empty());
    b.ResizeBoard(kBoardW, kBoardH);
    EXPECT_TRUE(b.Dirty.Pending().empty());
    // The window paints itself whole after a resize.
    fast.Shell.Screen = b.BoardImage;
    b.ShowLiftAt(b.LiftRect.left + 6, b.LiftRect.top + 4);
    b.ShowLiftAt(b.LiftRect.left + 6, b.LiftRect.top + 4);
    EXPECT_EQ(fast.Shell.Screen, fast.PlainFrame());
    // The drop redraws what was pending.
    ASSERT_FALSE(b.Dirty.Pending().empty());
    b.Drop();
    EXPECT_TRUE(b.Dirty.Pending().empty());
    EXPECT_EQ(b.BoardImage, fast.PlainBoard());
    EXPECT_EQ(b.Dirty.Clean(), fast.PlainBoard());
}

INSTANTIATE_TEST_SUITE_P(Cases, FrontToBackCases,
                         ::testing::Values(TFrontToBackCase{true, true, 1}, TFrontToBackCase{true, true, 4},
                                           TFrontToBackCase{false, true, 3}, TFrontToBackCase{true, false, 2},
                                           TFrontToBackCase{false, false, 1}));

}  // namespace
}  // namespace pzm::test
