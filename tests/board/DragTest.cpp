#include <gtest/gtest.h>

#include "tests/board/BoardFixture.h"

namespace pzm::test {
namespace {

TEST_F(BoardTest, HandMoveComposesEachFrameAndDropEqualsAFullRedraw) {
    Build({});
    Put(4, 200, 150);  // the piece that piece 0 is dragged across
    Redraw();
    const TPoint grab{30, 25};
    LeftDown(grab.x, grab.y);
    EXPECT_EQ(Board.MouseState, TMouseState::DraggingGroup);
    EXPECT_EQ(Shell.Cursors.back(), TCursorKind::Drag);
    EXPECT_EQ(P(0).Stamp, Board.NextStamp - 1);  // brought to the front
    const TRect lifted = Board.LiftRect;
    MoveHeld(grab.x, grab.y);
    EXPECT_EQ(Board.LiftRect, lifted);  // the first move does not jump
    TRect previous = Board.LiftRect;
    for (int step = 1; step <= 12; ++step) {
        Shell.Flushed.clear();
        MoveHeld(grab.x + step * 20, grab.y + step * 15);
        ASSERT_EQ(Board.LiftRect, lifted.Offset(step * 20, step * 15));
        // The covered piece comes back intact in every frame.
        ASSERT_EQ(Board.BoardImage, Composite()) << step;
        // Only the old and the new frame reach the screen, merged.
        const TRect both = previous.Union(Board.LiftRect);
        EXPECT_EQ(Shell.Flushed, std::vector<TRect>{both}) << step;
        previous = Board.LiftRect;
    }
    LeftUp(grab.x + 240, grab.y + 180);
    EXPECT_EQ(Board.MouseState, TMouseState::Idle);
    EXPECT_EQ(Shell.Cursors.back(), TCursorKind::Normal);
    EXPECT_EQ((TPoint{P(0).PosX, P(0).PosY}), (TPoint{250, 190}));
    EXPECT_FALSE(P(0).Lifted);
    EXPECT_TRUE(P(0).Placed);
    EXPECT_TRUE(Board.LiftedPieces.empty());
    EXPECT_EQ(Board.BoardImage, Reference());
    EXPECT_EQ(Board.Dirty.Clean(), Board.BoardImage);
    EXPECT_EQ(Shell.Invalidated.back(), Board.LiftRect);
    // The leader's picture-unit position follows the drop.
    EXPECT_DOUBLE_EQ(P(0).RefX, 250.0 * Board.PictureWidth / Board.BoardWidth);
}

// Pieces of 64 x 64: the slot is 64 high, the tolerance 16.
class JoinTest : public BoardTest {
protected:
    void SetUp() override {
        Build({.Columns = 3, .Rows = 2, .PieceWidth = 64, .PieceHeight = 64, .BoardWidth = 600, .BoardHeight = 400});
        Put(0, 100, 100);
        Put(1, 400, 30);
        Put(2, 500, 200);
        Put(3, 20, 300);
        Put(4, 200, 300);
        Put(5, 400, 300);
        Redraw();
    }
};

struct TToleranceCase {
    int offsetX, offsetY;
    bool joins;
};

class JoinTolerance : public JoinTest, public ::testing::WithParamInterface<TToleranceCase> {};

// Piece 1 belongs at (164, 100), right of piece 0.
TEST_P(JoinTolerance, JoinsWithinAQuarterSlotAndTheLooseNeighbourJumps) {
    const TToleranceCase& c = GetParam();
    DragPieceTo(1, 164 + c.offsetX, 100 + c.offsetY);
    ASSERT_EQ((TPoint{P(1).PosX, P(1).PosY}), (TPoint{164 + c.offsetX, 100 + c.offsetY}));
    EXPECT_EQ(P(1).Joined, c.joins);
    EXPECT_EQ(P(0).Joined, c.joins);
    EXPECT_EQ(P(0).Stamp == P(1).Stamp, c.joins);
    if (c.joins) {
        EXPECT_EQ((TPoint{P(0).PosX, P(0).PosY}), (TPoint{100 + c.offsetX, 100 + c.offsetY}));
        EXPECT_EQ(Board.SolvedCount, 2);
        EXPECT_EQ(Shell.Sounds, std::vector<TSound>{TSound::Join});
    } else {
        EXPECT_EQ((TPoint{P(0).PosX, P(0).PosY}), (TPoint{100, 100}));
        EXPECT_EQ(Board.SolvedCount, 0);
        EXPECT_TRUE(Shell.Sounds.empty());
    }
    EXPECT_EQ(Board.BoardImage, Reference());
}

INSTANTIATE_TEST_SUITE_P(Cases, JoinTolerance,
                         ::testing::Values(TToleranceCase{0, 0, true}, TToleranceCase{-15, 0, true},
                                           TToleranceCase{-16, 0, true}, TToleranceCase{15, 15, true},
                                           TToleranceCase{16, 0, false}, TToleranceCase{-17, 0, false},
                                           TToleranceCase{0, 16, false}, TToleranceCase{0, -16, true}),
                         [](const ::testing::TestParamInfo<TToleranceCase>& i) {
                             auto n = [](int v) { return v < 0 ? "Minus" + std::to_string(-v) : std::to_string(v); };
                             return "X" + n(i.param.offsetX) + "Y" + n(i.param.offsetY);
                         });

TEST_F(JoinTest, DifferentlyTurnedPiecesNeverJoin) {
    Board.RotatePieces({&P(0)}, 1, false);
    Redraw();
    DragPieceTo(1, 164, 100);
    EXPECT_FALSE(P(1).Joined);
    // Exactly where it belongs beside the turned piece, but not turned alike.
    const TPoint place = TMove::PlaceRelative(P(0), P(1));
    DragPieceTo(1, place.x, place.y);
    ASSERT_EQ((TPoint{P(1).PosX, P(1).PosY}), place);
    EXPECT_FALSE(P(1).Joined);
    EXPECT_EQ(Board.SolvedCount, 0);
    // Turned alike, they join in the turned geometry: piece 1 below piece 0.
    Board.RotatePieces({&P(1)}, 1, false);
    Redraw();
    DragPieceTo(1, 100 + 3, 164 - 2);
    EXPECT_TRUE(P(1).Joined);
    EXPECT_EQ((TPoint{P(0).PosX, P(0).PosY}), (TPoint{103, 98}));
    EXPECT_EQ(Board.BoardImage, Reference());
}

TEST_F(JoinTest, APieceDroppedBesideAGroupMovesOntoIt) {
    DragPieceTo(1, 164, 100);
    ASSERT_EQ(Board.SolvedCount, 2);
    DragPieceTo(2, 228 + 5, 100 - 3);
    EXPECT_EQ((TPoint{P(2).PosX, P(2).PosY}), (TPoint{228, 100}));
    EXPECT_EQ((TPoint{P(1).PosX, P(1).PosY}), (TPoint{164, 100}));
    EXPECT_EQ(P(2).Stamp, P(1).Stamp);
    EXPECT_EQ(Board.SolvedCount, 3);
    EXPECT_EQ(Board.BoardImage, Reference());
}

TEST_F(JoinTest, TwoJoinsInOneDropBothTestTheDropPosition) {
    Put(1, 300, 50);
    Put(3, 236, 114);
    Redraw();
    // Piece 4 belongs at (300, 114): below piece 1 and right of piece 3.
    DragPieceTo(4, 305, 110);
    EXPECT_EQ((TPoint{P(4).PosX, P(4).PosY}), (TPoint{305, 110}));
    EXPECT_EQ((TPoint{P(1).PosX, P(1).PosY}), (TPoint{305, 46}));
    EXPECT_EQ((TPoint{P(3).PosX, P(3).PosY}), (TPoint{241, 110}));
    EXPECT_EQ(P(1).Stamp, P(4).Stamp);
    EXPECT_EQ(P(3).Stamp, P(4).Stamp);
    EXPECT_EQ(Board.SolvedCount, 3);
    EXPECT_EQ(Shell.Sounds.size(), 2u);
    EXPECT_EQ(Board.BoardImage, Reference());
}

TEST_F(BoardTest, TheFinishingJoinPlaysNoSoundAndAsksForTheCheck) {
    Build({.Columns = 2, .Rows = 1});
    Put(1, 200, 150);
    Redraw();
    DragPieceTo(1, 52, 11);
    EXPECT_EQ(Board.SolvedCount, 2);
    EXPECT_TRUE(Board.SolveCheckPending);
    EXPECT_TRUE(Shell.Sounds.empty());
}

TEST_F(BoardTest, SoundOffJoinsSilently) {
    Build({});
    Board.SoundOn = false;
    Put(1, 200, 150);
    Put(2, 300, 200);
    Put(4, 300, 100);
    Redraw();
    DragPieceTo(1, 50, 10);
    EXPECT_EQ(Board.SolvedCount, 2);
    EXPECT_TRUE(Shell.Sounds.empty());
    EXPECT_FALSE(Board.SolveCheckPending);
}

TEST_F(BoardTest, ADraggedPieceStopsWithHalfASlotOnTheBoard) {
    Build({});  // slot 40: half a slot is 20
    DragMouse({30, 25}, {-500, 25}, 20);
    EXPECT_EQ(P(0).PosX, -20);
    // The next lift starts without an anchor and uses only its own pieces.
    DragMouse({P(1).PosX + 20, 25}, {P(1).PosX + 20, -500}, 20);
    EXPECT_EQ(Board.KeepAnchor, &P(1));
    EXPECT_EQ(P(1).PosY, -10);
    EXPECT_EQ(P(1).PosX, 50);
    EXPECT_EQ(Board.BoardImage, Reference());
}

TEST_F(BoardTest, AGroupIsHeldByTheLastPieceThatReachedIntoTheBoard) {
    Build({});
    for (int k : {0, 1, 2}) {
        P(k).Stamp = 0;
        P(k).Joined = true;
    }
    Board.SortList(Board.DrawList, SortDrawing);
    // Gradually left: piece 2, the right-most, is the last inside and holds the group.
    DragMouse({30, 25}, {-600, 25}, 60);
    EXPECT_EQ(P(2).PosX, -20);
    EXPECT_EQ(P(1).PosX, -60);
    EXPECT_EQ(P(0).PosX, -100);
    // Back, then in one jump: piece 0, the grabbed one, was the anchor.
    DragMouse({P(2).PosX + 10, 25}, {P(2).PosX + 130, 25}, 1);
    ASSERT_EQ(P(0).PosX, 20);
    DragMouse({30, 25}, {-900, 25}, 1);
    EXPECT_EQ(P(0).PosX, -20);
    EXPECT_EQ(P(2).PosX, 60);
}

// The anchor is looked for from both ends of the lift toward the middle:
// with the grabbed piece out, the last piece is found before the second.
TEST_F(BoardTest, TheAnchorSearchTakesTheLastPieceBeforeTheSecond) {
    Build({.Columns = 4, .Rows = 1});  // slot 40: half a slot is 20
    for (TFormPiece* p : Board.PieceItems) {
        p->Stamp = 0;
        p->Joined = true;
    }
    Board.SortList(Board.DrawList, SortDrawing);
    LeftDown(30, 25);  // piece 0: the lift is 0, 1, 2, 3
    MoveHeld(30, 25);
    MoveHeld(30 - 40, 25);  // piece 0 leaves the inner board; 1, 2 and 3 still reach into it
    ASSERT_EQ(Board.KeepAnchor, &P(3));
    MoveHeld(30 - 1000, 25);  // every piece out: the anchor holds the group
    LeftUp(30 - 1000, 25);
    EXPECT_EQ(P(3).PosX, -20);
    EXPECT_EQ(P(0).PosX, -140);
    EXPECT_EQ(Board.BoardImage, Reference());
}

TEST_F(BoardTest, ASelectionGoesHalfASlotPastTheEdgesAtMost) {
    Build({});
    DragMouse({5, 5}, {135, 45});  // a band around the top row
    ASSERT_EQ(Board.MouseState, TMouseState::SelectionShown);
    ASSERT_EQ(Board.LiftedPieces.size(), 3u);
    DragMouse({70, 25}, {1070, 25}, 10);
    EXPECT_EQ(Board.MouseState, TMouseState::Idle);
    // The lift image (120 wide plus a shadow of 4) ends 20 past the right edge.
    EXPECT_EQ(P(0).PosX, 400 + 20 - 124);
    EXPECT_EQ(P(2).PosX, 400 + 20 - 124 + 80);
    EXPECT_EQ(Board.BoardImage, Reference());
}

// Held while the board shrinks past it and released with no further move: it
// drops where a move would have brought it, half a slot past the new edge.
TEST_F(BoardTest, AHeldSelectionComesBackOntoABoardThatShrankPastIt) {
    Build({});
    DragMouse({5, 5}, {135, 45});
    ASSERT_EQ(Board.MouseState, TMouseState::SelectionShown);
    LeftDown(70, 25);
    MoveHeld(70, 25);
    MoveHeld(270, 25);
    ASSERT_EQ(Board.MouseState, TMouseState::DraggingSelection);
    Board.ResizeBoard(200, Board.BoardHeight);
    EXPECT_EQ(Board.BoardImage, Composite()) << "shown where it will drop";
    LeftUp(270, 25);
    EXPECT_EQ(P(0).PosX, 200 + 20 - 124);
    EXPECT_EQ(P(2).PosX, 200 + 20 - 124 + 80);
    EXPECT_EQ(Board.BoardImage, Reference());
}

TEST_F(BoardTest, RotateGroupTurnsTheGroupAboutTheClickedPieceAndJoins) {
    Build({});
    for (int k : {0, 1, 3, 4}) {
        P(k).Stamp = 0;
        P(k).Joined = true;
    }
    Board.SolvedCount = 4;
    Put(5, 300, 200);
    Board.SortList(Board.DrawList, SortDrawing);
    Redraw();
    // Piece 5 turned a quarter and lying where it belongs after the turn: below piece 4.
    Board.RotatePieces({&P(5)}, 1, false);
    Put(5, P(4).PosX + 2, P(4).PosY + 40 - 3);
    Redraw();
    const TPoint four{P(4).PosX, P(4).PosY};
    Board.RotateGroup(P(4), 1, true);
    for (int k : {0, 1, 3, 4}) EXPECT_EQ(P(k).Rotation, 1) << k;
    EXPECT_EQ((TPoint{P(4).PosX, P(4).PosY}), four);
    EXPECT_EQ((TPoint{P(1).PosX, P(1).PosY}), (TPoint{four.x + 30, four.y}));
    EXPECT_EQ((TPoint{P(3).PosX, P(3).PosY}), (TPoint{four.x, four.y - 40}));
    EXPECT_EQ((TPoint{P(0).PosX, P(0).PosY}), (TPoint{four.x + 30, four.y - 40}));
    EXPECT_TRUE(P(5).Joined);
    EXPECT_EQ(P(5).Stamp, P(4).Stamp);
    EXPECT_EQ(Board.SolvedCount, 5);
    EXPECT_GE(Shell.PendingEvents, 1);
    EXPECT_TRUE(Board.LiftedPieces.empty());
    EXPECT_EQ(Board.BoardImage, Reference());
}

class SlideTest : public BoardTest {
protected:
    // Top-left corners of the frames shown, read back from the flushed
    // rectangles of a slide toward the bottom-right.
    std::vector<TPoint> Frames() const {
        std::vector<TPoint> points;
        for (const TRect& r : Shell.Flushed) points.push_back({r.right - 44, r.bottom - 34});
        return points;
    }
    void SetUp() override {
        Build({});
        Put(0, 100, 100);
        Redraw();
        Board.LiftSingle(P(0));  // 40 x 30 and a shadow of 4
        Shell.Flushed.clear();
    }
};

TEST_F(SlideTest, OnAFastDisplayEveryPointOfTheLineIsShown) {
    Board.SlideTo(100, 100, 110, 104, 1, 1);
    const std::vector<TPoint> expected{{100, 100}, {100, 100}, {101, 100}, {102, 101}, {103, 101},
                                       {104, 102}, {105, 102}, {106, 102}, {107, 103}, {108, 103},
                                       {109, 104}, {110, 104}, {110, 104}};
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(Board.LiftTopLeft(), (TPoint{110, 104}));
    EXPECT_EQ((TPoint{P(0).PosX, P(0).PosY}), (TPoint{100, 100}));  // the caller drops
    EXPECT_EQ(Board.BoardImage, Composite());
}

TEST_F(SlideTest, EveryFourthPointAndTheEnd) {
    Board.SlideTo(100, 100, 110, 104, 1, 4);
    EXPECT_EQ(Frames(), (std::vector<TPoint>{{100, 100}, {103, 101}, {107, 103}, {110, 104}}));
}

TEST_F(SlideTest, BehindScheduleFramesAreDropped) {
    Clock.Step = 5;  // every reading is 5 ms later; 1 ms a step is never met
    Board.SlideTo(100, 100, 104, 110, 1, 1);
    EXPECT_EQ(Frames(), (std::vector<TPoint>{{100, 100}, {104, 110}}));
    Board.Drop();
    EXPECT_EQ((TPoint{P(0).PosX, P(0).PosY}), (TPoint{104, 110}));
    EXPECT_EQ(Board.BoardImage, Reference());
}

TEST_F(BoardTest, LargestGroupIsTheFirstLongestRun) {
    Build({});
    TLargestGroup none = Board.LargestGroup();
    EXPECT_EQ(none.Start, 0);
    EXPECT_EQ(none.Size, 1);
    EXPECT_EQ(none.Incomplete, 1);
    EXPECT_EQ(none.Stamp, 0);
    const std::int32_t stamps[] = {9, 5, 5, 7, 7, 2};
    for (int k = 0; k < 6; ++k) P(k).Stamp = stamps[k];
    P(1).Complete = true;
    Board.SortList(Board.DrawList, SortDrawing);  // 2 | 5 5 | 7 7 | 9
    const TLargestGroup g = Board.LargestGroup();
    EXPECT_EQ(g.Start, 1);
    EXPECT_EQ(g.Size, 2);
    EXPECT_EQ(g.Incomplete, 1);
    EXPECT_EQ(g.Stamp, 5);
}

}  // namespace
}  // namespace pzm::test
