// The auto-solve headless (a clock that never waits, so no frame is drawn
// between a slide's ends) on 1920 x 1080 boards of 2000 and 8000 scattered
// pieces: the time of one step beside one drop of a piece on the same board,
// so that a step costs about what its own fetch touches plus the scans over
// the pieces that every step makes (largest group, one-group test, join).

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/Clock.h"
#include "platform/Shell.h"
#include "play/Jigsaw.h"
#include "tests/board/RectPuzzle.h"

namespace {

using namespace pzm;

constexpr int kBoardW = 1920, kBoardH = 1080;

struct TGrid {
    int Columns, Rows, PieceW, PieceH;
};

// 2000 pieces of 28 x 20, or 8000 of 14 x 10: a 1400 x 800 picture either way.
TGrid GridFor(int pieces) { return pieces == 2000 ? TGrid{50, 40, 28, 20} : TGrid{100, 80, 14, 10}; }

struct TSolveBoard {
    TNullShell Shell;
    TSkippingClock Clock;
    TJigsaw Game{Shell, Clock};

    explicit TSolveBoard(int pieces) {
        const TGrid g = GridFor(pieces);
        test::BuildRectPuzzle(Game, {g.Columns, g.Rows, g.PieceW, g.PieceH, kBoardW, kBoardH, true}, 0, 0);
        Game.Random.RandomSeed = 12345;
        Game.StartPlay(kBoardW, kBoardH);
    }
};

void BM_SolveStep(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    std::size_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto board = std::make_unique<TSolveBoard>(pieces);
        state.ResumeTiming();
        steps += board->Game.AutoSolve().size();
        state.PauseTiming();
        if (!board->Game.AllOneStamp()) state.SkipWithError("the solve did not finish");
        board.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One loose piece picked up and dropped elsewhere (no join), on the same board.
void BM_DropOnePiece(benchmark::State& state) {
    TSolveBoard board(static_cast<int>(state.range(0)));
    TJigsaw& g = board.Game;
    int k = 0;
    for (auto _ : state) {
        TFormPiece& p = *g.PieceItems[(k++ * 7919) % g.PieceCount];
        g.LiftGroup(p);
        const TPoint at = g.LiftTopLeft();
        g.ShowLiftAt(at.x + (k % 2 ? 300 : -300), at.y);
        g.Drop();
    }
}

BENCHMARK(BM_SolveStep)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DropOnePiece)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
