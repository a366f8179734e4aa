// The auto-solve: whole solves of real cuts, stopping, the speed, the gauge,
// a solve inside a solve, and the boards the plain SolvedCount test got wrong.

#include <gtest/gtest.h>

#include "tests/play/PlayFixture.h"

namespace pzm::test {
namespace {

struct WholeSolveCase {
    const char* name;
    int boardWidth, boardHeight;
    bool rotation;
};

class WholeSolveTest : public PlayTest, public ::testing::WithParamInterface<WholeSolveCase> {};

TEST_P(WholeSolveTest, EndsAsOneUprightGroupAroundTheFirstPiecesCentredPlace) {
    BuildRealCut(240, 160, 12, 4711);
    ASSERT_GE(Board.PieceCount, 9);
    Board.RotationEnabled = GetParam().rotation;
    Board.StartPlay(GetParam().boardWidth, GetParam().boardHeight);
    Board.SoundOn = true;

    int eventsWhenFinished = 0;
    Shell.OnPendingEvents = [&] { eventsWhenFinished += Board.AllOneStamp() ? 1 : 0; };
    Shell.PendingEvents = 0;
    const std::vector<TCheatPair> steps = Board.AutoSolve();

    ASSERT_FALSE(steps.empty());
    EXPECT_TRUE(Board.AllOneStamp());
    EXPECT_EQ(Board.SolvedCount, Board.PieceCount);
    EXPECT_FALSE(Board.AutoSolveRunning);
    // The first piece's centred slot, pulled back onto the board where needed.
    const TFormPiece& q = P(steps.front().Piece);
    TRect t =
        TRect::FromSize(Board.BoardWidth / 2 - Board.PuzzleWidth / 2 + q.HomeX,
                        Board.BoardHeight / 2 - Board.PuzzleHeight / 2 + q.HomeY, Board.SlotWidth, Board.SlotHeight);
    Board.KeepOnBoard(t, {0, 0, Board.BoardWidth, Board.BoardHeight});
    for (const TFormPiece* p : Board.PieceItems) {
        EXPECT_EQ(p->Rotation, 0) << p->Index;
        EXPECT_EQ(p->PosX - p->HomeX, t.left - q.HomeX) << p->Index;
        EXPECT_EQ(p->PosY - p->HomeY, t.top - q.HomeY) << p->Index;
    }
    // Every step fetched a neighbour or moved nothing; the gauge began at 0
    // and showed only changes, never the full puzzle.
    int fetched = 0;
    for (const TCheatPair& s : steps) fetched += s.Neighbour >= 0 ? 1 : 0;
    EXPECT_GE(fetched, 1);
    ASSERT_FALSE(Shell.Gauge.empty());
    EXPECT_EQ(Shell.Gauge.front(), 0);
    for (std::size_t i = 1; i < Shell.Gauge.size(); ++i) EXPECT_GT(Shell.Gauge[i], Shell.Gauge[i - 1]);
    EXPECT_LT(Shell.Gauge.back(), 100);
    // Events go through after every step but the finishing one.
    EXPECT_GE(Shell.PendingEvents, static_cast<int>(steps.size()) - 1);
    EXPECT_EQ(eventsWhenFinished, 0);
    EXPECT_TRUE(Board.BoardImage == Reference());
    // The last join asks for the check; the next tick congratulates, once.
    EXPECT_EQ(std::count(Shell.Sounds.begin(), Shell.Sounds.end(), TSound::Join), Board.PieceCount - 2);
    EXPECT_TRUE(Board.ClockTick());
    EXPECT_FALSE(Board.ClockTick());
    EXPECT_EQ(Board.CheatCount, 1);
    EXPECT_NE(Board.CongratsText().find(".  You used Auto-solve!"), std::string::npos);
    // Hint! on the finished puzzle does nothing.
    EXPECT_FALSE(Board.GiveHint());
    EXPECT_EQ(Board.CheatCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Boards, WholeSolveTest,
                         ::testing::Values(WholeSolveCase{"Upright", 600, 400, false},
                                           WholeSolveCase{"Turned", 600, 400, true},
                                           // smaller than the puzzle: the first place is corrected
                                           WholeSolveCase{"BoardSmallerThanPuzzle", 90, 70, true}),
                         [](const ::testing::TestParamInfo<WholeSolveCase>& i) { return i.param.name; });

TEST_F(PlayTest, StopWhileAPieceFliesLetsItLandAndJoin) {
    Build({.Columns = 3, .Rows = 2});
    int fetches = 0;
    TFormPiece* flying = nullptr;
    Shell.OnPaintNow = [&] {
        // The first paint-at-once is the first move's, then one per fetch.
        if (++fetches == 3) {
            flying = Board.LiftedPieces.front();
            Board.AutoSolveRunning = false;  // Stop, as the dialog's close does
        }
    };
    const std::vector<TCheatPair> steps = Board.AutoSolve();
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(flying->Stamp, P(steps.front().Piece).Stamp) << "landed and joined";
    EXPECT_FALSE(flying->Lifted);
    EXPECT_FALSE(Board.AllOneStamp());
    EXPECT_EQ(Board.CheatCount, 1);
    EXPECT_TRUE(Board.AutoSolveUsed);
    EXPECT_TRUE(Board.BoardImage == Reference());
}

TEST_F(PlayTest, TheSpeedIsReadAtEveryStep) {
    Build({.Columns = 4, .Rows = 3, .PieceWidth = 30, .PieceHeight = 20});
    Board.Random.RandomSeed = 99;
    const int speeds[] = {1, 10, 3, 7, 2, 5, 1, 10};
    std::size_t next = 0;
    Shell.Speed = speeds[next];
    // Per fetch: clock readings of the slide, its length, and the speed.
    struct Slide {
        std::int64_t reads;
        int length;
        int speed;
    };
    std::vector<Slide> slides;
    std::int64_t t0 = 0;
    TPoint from;
    TFormPiece* moved = nullptr;
    Shell.OnPaintNow = [&] {
        t0 = Clock.T;
        moved = Board.LiftedPieces.front();
        from = {moved->PosX, moved->PosY};
    };
    Shell.OnPendingEvents = [&] {
        if (moved) {
            const int n = std::max(std::abs(moved->PosX - from.x), std::abs(moved->PosY - from.y));
            slides.push_back({Clock.T - t0, n, Shell.Speed});
        }
        moved = nullptr;
        Shell.Speed = speeds[++next % std::size(speeds)];
    };
    Board.AutoSolve();
    ASSERT_GE(slides.size(), 4u);
    for (const Slide& s : slides) {
        // One reading at the start, one at every speed-th point of the line.
        EXPECT_EQ(s.reads, 1 + (s.length + 1) / s.speed) << "speed " << s.speed << ", length " << s.length;
    }
}

TEST_F(PlayTest, ASecondSolveInsideTheFirstEndsBoth) {
    Build({.Columns = 3, .Rows = 2});
    int depth = 0;
    std::vector<TCheatPair> inner;
    Shell.OnPendingEvents = [&] {
        if (depth == 0) {
            // Auto-Solve! chosen again while the first solve lets events through.
            ++depth;
            inner = Board.AutoSolve();
        } else {
            Board.AutoSolveRunning = false;  // Stop in the second solve's dialog
        }
    };
    const std::vector<TCheatPair> outer = Board.AutoSolve();
    EXPECT_EQ(outer.size(), 1u);
    EXPECT_EQ(inner.size(), 1u);
    EXPECT_EQ(Board.CheatCount, 2);
    EXPECT_FALSE(Board.AllOneStamp());
    EXPECT_FALSE(Board.AutoSolveRunning);
}

TEST_F(PlayTest, AOnePiecePuzzleEndsItsSolveAfterOneStep) {
    Build({.Columns = 1, .Rows = 1});
    const std::vector<TCheatPair> steps = Board.AutoSolve();
    EXPECT_EQ(steps, (std::vector<TCheatPair>{{0, -1}}));
    EXPECT_EQ(Shell.Gauge, (std::vector<int>{0}));
    EXPECT_EQ(Board.CheatCount, 1);
    EXPECT_EQ(Board.CheatSuffix(), ".  You used Auto-solve!");
    EXPECT_FALSE(Board.GiveHint()) << "one piece is finished";
    EXPECT_EQ(Board.CheatCount, 1);
}

TEST_F(PlayTest, GroupsThatHoldEveryPieceAreSolvedToOne) {
    Build({.Columns = 3, .Rows = 2, .BoardWidth = 600, .BoardHeight = 400});
    Group({0, 3});
    Group({1, 4});
    Group({2, 5});
    ASSERT_EQ(Board.SolvedCount, Board.PieceCount);
    const std::vector<TCheatPair> steps = Board.AutoSolve();
    EXPECT_GE(steps.size(), 2u);
    EXPECT_TRUE(Board.AllOneStamp());
    EXPECT_EQ(Shell.Gauge, (std::vector<int>{100}));
    EXPECT_TRUE(Board.ClockTick());
}

TEST_F(PlayTest, SolvingAFinishedPuzzleRunsOneStepThatCentresIt) {
    Build({.Columns = 3, .Rows = 2, .BoardWidth = 600, .BoardHeight = 400});
    Group({0, 1, 2, 3, 4, 5});
    const std::vector<TCheatPair> steps = Board.AutoSolve();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps.front().Neighbour, -1);
    const int left = 600 / 2 - Board.PuzzleWidth / 2, top = 400 / 2 - Board.PuzzleHeight / 2;
    for (const TFormPiece* p : Board.PieceItems) {
        EXPECT_EQ(p->PosX, left + p->HomeX);
        EXPECT_EQ(p->PosY, top + p->HomeY);
    }
    EXPECT_EQ(Board.CheatCount, 1);
}

}  // namespace
}  // namespace pzm::test
