// The cost of a join with Sound on against Sound off: a drop that joins a
// piece to two neighbours on a 4 x 4 board, its join sounds going into the
// real SDL mixer (run with SDL_AUDIODRIVER=dummy where there is no sound
// card); and the call into the mixer alone.

#include <benchmark/benchmark.h>

#include <cstdlib>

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
    for (auto _ : state) {
        state.PauseTiming();
        test::BuildRectPuzzle(b, {4, 4, 40, 30, 400, 300, false}, 20, 20);
        b.LiftGroup(*b.PieceItems[0]);
        b.ShowLiftAt(b.LiftRect.left, b.LiftRect.top);
        state.ResumeTiming();
        b.Drop();  // joins pieces 1 and 4
    }
    if (b.SolvedCount != 3) state.SkipWithError("the drop did not join two neighbours");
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
