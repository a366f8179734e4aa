// The front-to-back passes of the lift (drawn in a moving window as the board
// shows it) and of a redrawn region (on worker threads) against drawing piece
// by piece in list order (the pieces' own primitives, here in the test), on a
// real cut with a locked group that reaches past the board's edges, loose
// pieces under it; also with the board resized while the lift is held.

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

// A board resized while the mouse holds a piece or a group: the board is drawn
// anew with the lift still shown where it was, or brought back half a slot
// onto a board that shrank past it, every frame after that and the drop give
// what drawing the pieces plainly gives, and the held pieces stay under the
// mouse.
struct TResizeHeldCase {
    const char* Name;
    bool Group;     // the three-row group (wider than the board) or a loose piece
    TPoint Put;     // a loose piece's top-left before it is taken
    TPoint Board;   // the board's size after the resize
    TPoint Margin;  // the lift window's margin, and Dirty's copy threshold (0: every frame copies)
    bool Inside;    // the held piece stays half a slot on the board, where nothing but the mouse moves it
    bool Still;     // released with no move after the resize
};

void PrintTo(const TResizeHeldCase& c, std::ostream* os) { *os << c.Name; }

class ResizeHeldCases : public ::testing::TestWithParam<TResizeHeldCase> {};

TEST_P(ResizeHeldCases, FramesAndDropMatchThePlainDrawing) {
    const TResizeHeldCase& c = GetParam();
    TCutBoard fast(TFrontToBackCase{true, true, 3});
    TTestBoard& b = fast.Board;
    b.LiftWindowMargin = c.Margin.x;
    b.Dirty.CopyPixels = c.Margin.y;
    b.Dirty.CopyBlockRows = 3;
    b.Dirty.GapPixels = 0;
    TFormPiece& loose = *b.PieceItems[static_cast<std::size_t>(4 * b.Columns + 2)];
    ASSERT_FALSE(loose.Joined);
    b.SetPosition(loose, c.Put.x, c.Put.y);
    b.BringToFront({&loose});
    b.ResizeBoard(kBoardW, kBoardH);
    TFormPiece& held = c.Group ? fast.Lead() : loose;
    fast.Shell.Board = &b.BoardImage;
    fast.Shell.Dirty = &b.Dirty;
    fast.Shell.Screen = b.BoardImage;
    TPoint mouse{held.PosX + held.Width / 2, held.PosY + held.Height / 2};
    b.MouseMove(0, mouse.x, mouse.y);
    b.MouseDown(TMouseButton::Left, ssLeft, mouse.x, mouse.y);
    ASSERT_EQ(b.MouseState, TMouseState::DraggingGroup);
    ASSERT_EQ(b.LiftedPieces.front(), &held);
    ASSERT_EQ(b.LiftedPieces.size() > 1, c.Group);
    b.MouseMove(ssLeft, mouse.x, mouse.y);
    const TPoint grab{mouse.x - b.LiftRect.left, mouse.y - b.LiftRect.top};
    const auto moveTo = [&](int dx, int dy) {
        mouse = {mouse.x + dx, mouse.y + dy};
        b.MouseMove(ssLeft, mouse.x, mouse.y);
    };
    // The board as plain drawing shows it, the lift at LiftRect; the frame's
    // pending pixels aside on the board itself; the lift under the mouse.
    const auto expectFrame = [&](const char* when) {
        fast.MakePlainLift();
        const TColorBitmap plain = fast.PlainFrame();
        EXPECT_EQ(OutsidePending(b.BoardImage, b.Dirty), OutsidePending(plain, b.Dirty)) << when;
        EXPECT_EQ(fast.Shell.Screen, plain) << when;
        if (c.Inside) {
            EXPECT_EQ(b.LiftRect.TopLeft(), (TPoint{mouse.x - grab.x, mouse.y - grab.y})) << when;
        }
    };
    moveTo(9, 4);
    moveTo(8, 5);
    expectFrame("before the resize");
    ASSERT_TRUE(c.Margin.y > 0 || !b.Dirty.Pending().empty());
    // The held piece where the lift shows it, or where it dropped, on a board
    // of some size (brought back as a drag move brings it).
    const auto expectOnBoard = [&](const TRect& r, const char* when) {
        if (c.Board.x > 0 && c.Board.y > 0) {
            EXPECT_TRUE(r.Intersects(TRect{0, 0, c.Board.x, c.Board.y}))
                << when << ": " << r.left << "," << r.top << ".." << r.right << "," << r.bottom;
        }
    };
    const TRect before = b.LiftRect;
    b.ResizeBoard(c.Board.x, c.Board.y);
    if (c.Inside) {
        EXPECT_EQ(b.LiftRect, before);
    }
    expectOnBoard(held.BoardRect().Offset(b.LiftRect.left - b.LiftOrigin.x, b.LiftRect.top - b.LiftOrigin.y),
                  "shown after the resize");
    // The window paints itself whole after a resize.
    fast.Shell.Screen = b.BoardImage;
    ASSERT_EQ(b.BoardImage.Width(), c.Board.x);
    expectFrame("at the resize");
    if (!c.Still) {
        moveTo(7, 3);
        expectFrame("first move");
        moveTo(-15, 6);
        expectFrame("second move");
    }
    const TPoint at = b.LiftRect.TopLeft();
    const TPoint heldAt{held.PosX + at.x - b.LiftOrigin.x, held.PosY + at.y - b.LiftOrigin.y};
    b.MouseUp(TMouseButton::Left, 0, mouse.x, mouse.y);
    ASSERT_TRUE(b.LiftedPieces.empty());
    // Where it was shown (no drop here is near a neighbour's slot).
    EXPECT_EQ((TPoint{held.PosX, held.PosY}), heldAt);
    expectOnBoard(held.BoardRect(), "dropped");
    EXPECT_EQ(b.BoardImage, fast.PlainBoard());
    EXPECT_EQ(b.Dirty.Clean(), fast.PlainBoard());
    EXPECT_EQ(fast.Shell.Screen, fast.PlainBoard());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResizeHeldCases,
    ::testing::Values(
        TResizeHeldCase{"PieceGrow", false, {150, 60}, {kBoardW + 20, kBoardH + 10}, {256, 1 << 18}, true, false},
        TResizeHeldCase{"PieceShrink", false, {100, 20}, {kBoardW - 60, kBoardH - 30}, {10, 0}, true, false},
        // Held across the right and bottom edges, which the shrink moves in
        // past it: it comes back to half a slot on the board.
        TResizeHeldCase{
            "PieceAtTheEdge", false, {kBoardW - 40, kBoardH - 35}, {kBoardW - 70, kBoardH - 40}, {10, 0}, false, false},
        // Shrunk past it and released with no further move: it drops where
        // the resize brought it back to.
        TResizeHeldCase{"PieceShrunkPast", false, {kBoardW - 40, 40}, {kBoardW - 150, kBoardH}, {256, 0}, false, true},
        // A lift larger than the board, in a window the frames move, which
        // the grown board outgrows.
        TResizeHeldCase{"GroupGrow", true, {150, 60}, {kBoardW + 20, kBoardH + 10}, {10, 0}, true, false},
        TResizeHeldCase{"GroupGrowWide", true, {150, 60}, {kBoardW + 200, kBoardH + 90}, {256, 0}, true, false},
        TResizeHeldCase{"GroupShrink", true, {150, 60}, {kBoardW - 80, kBoardH - 40}, {10, 0}, true, false},
        // A window shrunk to nothing (minimised) while the group is held.
        TResizeHeldCase{"GroupToNothing", true, {150, 60}, {0, 0}, {10, 0}, false, false}),
    [](const auto& param) { return std::string(param.param.Name); });

// A piece only raised (as under the pop-up menu), one of a group: a resize
// takes it along with its group, shown raised where the group now has it.
TEST(ResizeRaised, ARaisedPieceGoesWithItsGroup) {
    TCutBoard fast(TFrontToBackCase{true, true, 2});
    TTestBoard& b = fast.Board;
    TFormPiece& lead = fast.Lead();
    TFormPiece& raised = *b.PieceItems[static_cast<std::size_t>(b.Columns + 2)];
    b.LiftSingle(raised);
    b.ResizeBoard(kBoardW - 50, kBoardH + 30);
    EXPECT_EQ(TMove::PlaceRelative(lead, raised), (TPoint{raised.PosX, raised.PosY}));
    EXPECT_EQ(b.LiftRect.TopLeft(), (TPoint{raised.PosX, raised.PosY}));
    fast.MakePlainLift();
    EXPECT_EQ(b.BoardImage, fast.PlainFrame());
    b.PutBack();
    EXPECT_EQ(b.BoardImage, fast.PlainBoard());
    EXPECT_EQ(b.Dirty.Clean(), fast.PlainBoard());
}

}  // namespace
}  // namespace pzm::test
