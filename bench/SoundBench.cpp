// The cost of a join with Sound on against Sound off: the mouse release that
// drops a piece onto its two neighbours on a 4 x 4 board, its join sounds going into the
// real SDL mixer (run with SDL_AUDIODRIVER=dummy where there is no sound
// card); and the call into the mixer alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "audio/SdlAudio.h"
#include "board/Move.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "play/Sound.h"
#include "resources/Waves.h"
#include "tests/board/RectPuzzle.h"

namespace {

using namespace pzm;

struct TMixerShell : TNullShell {
    void PlaySound(TSound sound) override { PlayWave(static_cast<int>(sound)); }
};

struct TBench {
    TSdlAudio Audio{[](std::function<void()>) {}};
    TSoundStore Sounds{Audio, FindWaveResource};
    TMixerShell Shell;
    TSteadyClock Clock;
    TMove Board{Shell, Clock};

    TBench() { Sounds.LoadWaves(2); }
};

TBench& Bench() {
    static TBench bench;
    return bench;
}

void BM_JoinDrop(benchmark::State& state) {
    TBench& bench = Bench();
    if (!bench.Sounds.HasWave(1)) state.SkipWithError("no audio device");
    TMove& b = bench.Board;
    b.SoundOn = state.range(0) != 0;
    constexpr int kOrigin = 20;                // the picture's place on the board
    constexpr int kAwayX = 250, kAwayY = 200;  // piece 0 before the drag
    const TPoint grab{kAwayX + 20, kAwayY + 15};
    const TPoint home{kOrigin + 20, kOrigin + 15};
    for (auto _ : state) {
        state.PauseTiming();
        test::BuildRectPuzzle(b, {4, 4, 40, 30, 400, 300, false}, kOrigin, kOrigin);
        b.SolvedCount = 0;
        b.SetPosition(*b.PieceItems[0], kAwayX, kAwayY);
        b.ResizeBoard(b.BoardWidth, b.BoardHeight);
        b.MouseMove(0, grab.x, grab.y);
        b.MouseDown(TMouseButton::Left, ssLeft, grab.x, grab.y);
        b.MouseMove(ssLeft, grab.x, grab.y);  // takes the grab offset
        b.MouseMove(ssLeft, home.x, home.y);
        state.ResumeTiming();
        b.MouseUp(TMouseButton::Left, 0, home.x, home.y);  // the drop joins pieces 1 and 4
    }
    if (b.SolvedCount != 3)
        state.SkipWithError(
            ("the drop did not join two neighbours: " + std::to_string(b.SolvedCount) + " solved").c_str());
}

void BM_PlayWave(benchmark::State& state) {
    TBench& bench = Bench();
    for (auto _ : state) bench.Sounds.PlayWave(1);
}

BENCHMARK(BM_JoinDrop)->ArgName("sound")->Arg(0)->Arg(1);
BENCHMARK(BM_PlayWave);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
