// Saving the game in progress with 16 380 pieces (130 x 126 on a 4160 x 4032
// picture, scattered over a 1920 x 1080 board, a third of them in groups):
// what the user-interface thread pays (the snapshot, and the comparison that
// finds nothing changed), what the worker thread does (encoding, writing
// with fsync), reading it back at the start, and the wait when the window
// closes. Counter fileKB: the size of the file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/Shell.h"
#include "play/Jigsaw.h"
#include "play/ProgressKeeper.h"
#include "play/ProgressStore.h"
#include "play/SavedGame.h"

namespace {

using namespace pzm;

constexpr int kColumns = 130, kRows = 126;  // 16 380 pieces
constexpr int kPictureW = 4160, kPictureH = 4032;
constexpr int kBoardW = 1920, kBoardH = 1080;
const std::string kKey(64, 'b');

struct TBench {
    TNullShell Shell;
    TJigsaw Game{Shell};
    std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("pzm-save-bench-" + std::to_string(::getpid()));

    TBench() {
        TJigsaw& g = Game;
        g.Columns = kColumns;
        g.Rows = kRows;
        g.PieceCount = kColumns * kRows;
        g.CreatePieces();
        g.PictureWidth = g.PuzzleWidth = kPictureW;
        g.PictureHeight = g.PuzzleHeight = kPictureH;
        g.BoardWidth = kBoardW;
        g.BoardHeight = kBoardH;
        for (TFormPiece* p : g.PieceItems) {
            const int k = p->Index;
            p->Stamp = k;
            p->Rotation = static_cast<std::uint8_t>(k % 4);
            p->RandomKey = static_cast<std::uint16_t>((k * 40503u) & 0xFFFF);
            g.SetPosition(*p, static_cast<int>((k * 7919u) % kBoardW), static_cast<int>((k * 104729u) % kBoardH));
        }
        // Groups of three along the rows for a third of the puzzle.
        for (int k = 0; k + 2 < g.PieceCount / 3; k += 3)
            for (int i = 0; i < 3; ++i) {
                TFormPiece& p = *g.PieceItems[k + i];
                p.Stamp = k;
                p.Rotation = 0;
                p.Joined = true;
            }
        g.NextStamp = g.PieceCount;
        g.SortList(g.DrawList, SortDrawing);
        g.Mode = TMove::ModePlaying;
        g.Ready = true;
        g.ElapsedSeconds = 12345;
    }
    ~TBench() { std::filesystem::remove_all(Folder); }
};

TBench& Bench() {
    static TBench b;
    return b;
}

void BM_Capture(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CaptureGame(Bench().Game, kKey));
}
BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond);

// A timer tick that finds the board as last saved.
void BM_SaveIfDueUnchanged(benchmark::State& state) {
    TProgressKeeper keeper(Bench().Folder.string(), kKey);
    keeper.Begin(Bench().Game, 0);
    std::int64_t now = 0;
    for (auto _ : state) {
        now += TProgressKeeper::kSaveIntervalMs;
        keeper.SaveIfDue(Bench().Game, now);
    }
}
BENCHMARK(BM_SaveIfDueUnchanged)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& state) {
    const TSavedGame saved = CaptureGame(Bench().Game, kKey);
    std::size_t size = 0;
    for (auto _ : state) size = EncodeSavedGame(saved).size();
    state.counters["fileKB"] = static_cast<double>(size) / 1024;
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
    const std::string text = EncodeSavedGame(CaptureGame(Bench().Game, kKey));
    for (auto _ : state) benchmark::DoNotOptimize(DecodeSavedGame(text));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

// The temporary file, its fsync, the rename and the folder's fsync.
void BM_Write(benchmark::State& state) {
    const std::string text = EncodeSavedGame(CaptureGame(Bench().Game, kKey));
    const TProgressStore store(Bench().Folder.string(), kKey);
    for (auto _ : state) store.Write(text);
    state.counters["fileKB"] = static_cast<double>(text.size()) / 1024;
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->UseRealTime();

// Closing the window: snapshot, then waiting for the worker to encode and write.
void BM_SaveOnClose(benchmark::State& state) {
    TProgressKeeper keeper(Bench().Folder.string(), kKey);
    for (auto _ : state) {
        keeper.Save(Bench().Game);
        keeper.Flush();
    }
}
BENCHMARK(BM_SaveOnClose)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
