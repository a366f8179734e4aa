// The cost of one drag frame (ShowLiftAt) for a single piece and for a
// 500- and a 2000-piece group on a 1920 x 1080 board of 2000 pieces, beside a full
// redraw of the board and a plain copy of the two rectangles a frame
// touches; and a drop beside the redraw of its rectangle. The pieces are
// the board tests' notched rectangles. At 4K (a 3840 x 2053 board), frames of
// a group that covers the board, beside a plain copy of the board and a full
// redraw. And what handing work to the worker threads costs by itself: a
// call whose items do nothing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "board/Move.h"
#include "board/OpaqueBands.h"
#include "pieces/Workers.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "tests/board/RectPuzzle.h"

namespace {

using namespace pzm;

constexpr int kColumns = 50, kRows = 40;   // 2000 pieces
constexpr int kPieceW = 38, kPieceH = 27;  // a 1900 x 1080 picture
constexpr int kBoardW = 1920, kBoardH = 1080;

struct TBench {
    TNullShell Shell;
    TSteadyClock Clock;
    TMove Board{Shell, Clock};

    // The first group pieces (whole rows of the picture) form one group.
    // Pieces of pieceW x pieceH make a picture of 50 times that by 40 times.
    explicit TBench(int group, int boardW = kBoardW, int boardH = kBoardH, int pieceW = kPieceW, int pieceH = kPieceH) {
        TMove& b = Board;
        const int pictureW = kColumns * pieceW, pictureH = kRows * pieceH;
        const int spreadW = pieceW == kPieceW ? kBoardW : pictureW, spreadH = pieceH == kPieceH ? kBoardH : pictureH;
        test::BuildRectPuzzle(b, {kColumns, kRows, pieceW, pieceH, spreadW, spreadH, true}, 0, 0);
        for (TFormPiece* p : b.PieceItems) {
            // Shuffled over the board, overlapping.
            const int x = static_cast<int>((p->Index * 7919u) % static_cast<unsigned>(spreadW - pieceW));
            const int y = static_cast<int>((p->Index * 104729u) % static_cast<unsigned>(spreadH - pieceH));
            b.SetPosition(*p, x, y);
        }
        const int margin = group < kColumns * kRows ? 20 : 0;
        for (int k = 0; k < group; ++k) {
            TFormPiece& p = *b.PieceItems[k];
            p.Stamp = 0;
            p.Joined = true;
            b.SetPosition(p, margin + (k % kColumns) * pieceW, margin + (k / kColumns) * pieceH);
        }
        b.SortList(b.DrawList, SortDrawing);
        b.ResizeBoard(boardW, boardH);
    }
};

constexpr int kGroup = 500, kWholeGroup = kColumns * kRows;

TBench& Bench(int group = kGroup) {
    static const std::unique_ptr<TBench> bench = std::make_unique<TBench>(kGroup);
    static std::unique_ptr<TBench> whole;
    if (group == kGroup) return *bench;
    if (!whole) whole = std::make_unique<TBench>(kWholeGroup);
    return *whole;
}

// A maximised window's board on a 3840 x 2160 screen, and the whole puzzle of
// 77 x 54 pieces (3850 x 2160) as one group that covers it.
constexpr int kBoard4KW = 3840, kBoard4KH = 2053;

TBench& Bench4K() {
    static const std::unique_ptr<TBench> bench = std::make_unique<TBench>(kWholeGroup, kBoard4KW, kBoard4KH, 77, 54);
    return *bench;
}

// Frames of a lift moving back and forth across the board, by (dx, dy) a
// frame for 100 frames and back; max_ms is the largest.
void RunFramesOf(benchmark::State& state, TMove& b, int piece, int dx = 3, int dy = 2) {
    b.LiftGroup(*b.PieceItems[piece]);
    const TPoint start = b.LiftTopLeft();
    int step = 0;
    double largest = 0;
    for (auto _ : state) {
        const int t = step++ % 200;
        const int k = t < 100 ? t : 200 - t;
        const auto t0 = std::chrono::steady_clock::now();
        b.ShowLiftAt(start.x + dx * k, start.y + dy * k);
        largest =
            std::max(largest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["lift_px"] = b.LiftRect.Width() * b.LiftRect.Height();
    state.counters["max_ms"] = largest;
    b.ShowLiftAt(start.x, start.y);
    b.Drop();
}

void RunFrames(benchmark::State& state, int piece, int group = kGroup) {
    RunFramesOf(state, Bench(group).Board, piece);
}

// Frames of the covering group at 4K, on one thread, on four and on one per
// core (arg: WorkerThreads); the CPU time of every thread.
void BM_Frame4KGroup2000(benchmark::State& state) {
    TMove& b = Bench4K().Board;
    b.WorkerThreads = static_cast<int>(state.range(0));
    RunFramesOf(state, b, 0);
    b.WorkerThreads = 0;
}

// The baseline at 4K: one copy of the frame's rectangle, the whole board.
void BM_PlainCopy4K(benchmark::State& state) {
    const TMove& b = Bench4K().Board;
    TColorBitmap screen(kBoard4KW, kBoard4KH);
    for (auto _ : state) {
        screen.Copy(b.BoardImage, b.BoardImage.Bounds(), 0, 0);
        benchmark::DoNotOptimize(screen.Data());
    }
}

// What a 4K frame of the covering group lets the X server copy: the opaque
// runs of its lift's mask over the board, in the frames' blocks of rows.
void BM_OpaqueBands4K(benchmark::State& state) {
    TMove& b = Bench4K().Board;
    b.LiftGroup(*b.PieceItems[0]);
    // The mask's bit of board pixel (0, 0).
    const TPoint offset = b.LiftBuffer.BufferRect(TRect::FromSize(-b.LiftRect.left, -b.LiftRect.top, 1, 1)).TopLeft();
    std::vector<TRect> bands;
    for (auto _ : state) {
        OpaqueBands(b.LiftMask, TRect{0, 0, kBoard4KW, kBoard4KH}, offset, TDirty::kCopyBlockRows, bands);
        benchmark::DoNotOptimize(bands.data());
    }
    state.counters["rects"] = static_cast<double>(bands.size());
    b.Drop();
}

// A full redraw at 4K, the covering group lying at its place.
void BM_FullRedraw4K(benchmark::State& state) {
    TMove& b = Bench4K().Board;
    for (auto _ : state) b.ResizeBoard(kBoard4KW, kBoard4KH);
}

// Frames of the whole puzzle's lift on a board of 800 x 600, far smaller than
// it, moving up and left by (9, 6) a frame over 900 x 600 pixels and back, so
// that the lift's window moves every few frames; max_ms is the largest frame.
void BM_FrameWindowMoves(benchmark::State& state) {
    static TBench small(kWholeGroup, 800, 600);
    RunFramesOf(state, small.Board, 0, -9, -6);
}

void BM_FrameOnePiece(benchmark::State& state) { RunFrames(state, 1000); }
void BM_FrameGroup500(benchmark::State& state) { RunFrames(state, 0); }
void BM_FrameGroup2000(benchmark::State& state) { RunFrames(state, 0, kWholeGroup); }

// The baseline: copying the old and the new frame's rectangles.
void RunPlainCopy(benchmark::State& state, int piece, int group = kGroup) {
    TMove& b = Bench(group).Board;
    b.LiftGroup(*b.PieceItems[piece]);
    const TRect r = b.LiftRect;
    b.PutBack();
    TColorBitmap screen(kBoardW, kBoardH);
    for (auto _ : state) {
        screen.Copy(b.BoardImage, r, r.left, r.top);
        screen.Copy(b.BoardImage, r.Offset(3, 2), r.left + 3, r.top + 2);
        benchmark::DoNotOptimize(screen.Data());
    }
}

void BM_PlainCopyOnePiece(benchmark::State& state) { RunPlainCopy(state, 1000); }
void BM_PlainCopyGroup500(benchmark::State& state) { RunPlainCopy(state, 0); }
void BM_PlainCopyGroup2000(benchmark::State& state) { RunPlainCopy(state, 0, kWholeGroup); }

void BM_FullRedraw(benchmark::State& state) {
    TMove& b = Bench().Board;
    for (auto _ : state) b.ResizeBoard(kBoardW, kBoardH);
}

// Lift, one frame, drop (join test, sort, redraw of the dropped area).
void RunLiftDrop(benchmark::State& state, int piece) {
    TMove& b = Bench().Board;
    for (auto _ : state) {
        b.LiftGroup(*b.PieceItems[piece]);
        b.ShowLiftAt(b.LiftRect.left, b.LiftRect.top);
        b.Drop();
    }
}

void BM_LiftDropOnePiece(benchmark::State& state) { RunLiftDrop(state, 1000); }
void BM_LiftDropGroup500(benchmark::State& state) { RunLiftDrop(state, 0); }

// The drop alone; the lift and its frame are not timed.
void RunDrop(benchmark::State& state, int piece) {
    TMove& b = Bench().Board;
    for (auto _ : state) {
        state.PauseTiming();
        b.LiftGroup(*b.PieceItems[piece]);
        b.ShowLiftAt(b.LiftRect.left, b.LiftRect.top);
        state.ResumeTiming();
        b.Drop();
    }
}

void BM_DropOnePiece(benchmark::State& state) { RunDrop(state, 1000); }
void BM_DropGroup500(benchmark::State& state) { RunDrop(state, 0); }

// The redraw of a dropped area alone.
void RunRedraw(benchmark::State& state, int piece) {
    TMove& b = Bench().Board;
    b.LiftGroup(*b.PieceItems[piece]);
    const TRect r = b.LiftRect;
    b.PutBack();
    for (auto _ : state) b.RedrawRegion(r);
}

void BM_RedrawRectOnePiece(benchmark::State& state) { RunRedraw(state, 1000); }
void BM_RedrawRectGroup500(benchmark::State& state) { RunRedraw(state, 0); }

// The raster operations of one frame, each over the group's lift rectangle.
enum TRasterOp { OpCopy, OpAndMask, OpOr };

void BM_RasterGroupRect(benchmark::State& state) {
    TMove& b = Bench().Board;
    b.LiftGroup(*b.PieceItems[0]);
    const TRect r = b.LiftRect;
    const TRect src = TRect::FromSize(0, 0, r.Width(), r.Height());
    TColorBitmap target = b.BoardImage;
    const TColorBitmap image = b.LiftImage;
    const TMonoBitmap mask = b.LiftMask;
    b.PutBack();
    const auto op = static_cast<TRasterOp>(state.range(0));
    for (auto _ : state) {
        switch (op) {
            case OpCopy:
                target.Copy(b.Dirty.Clean(), r, r.left, r.top);
                break;
            case OpAndMask:
                target.AndMask(mask, src, r.left, r.top);
                break;
            case OpOr:
                target.Or(image, src, r.left, r.top);
                break;
        }
        benchmark::DoNotOptimize(target.Data());
    }
    state.SetLabel(op == OpCopy ? "Copy" : op == OpAndMask ? "AndMask" : "Or");
}

// A real cut: 2000 tabbed pieces of a painted 4000 x 3000 picture, scattered
// as a fresh start leaves them on a board of w x h.
struct TRealCut {
    TNullShell Shell;
    TSteadyClock Clock;
    TMove Board{Shell, Clock};

    TRealCut(int w, int h) {
        TMove& b = Board;
        b.Picture.SetSize(4000, 3000);
        b.Picture.Palette.resize(256);
        for (unsigned i = 0; i < 256; ++i) b.Picture.Palette[i] = Rgb32((i * 37) & 255, (i * 11) & 255, i);
        for (int y = 0; y < 3000; ++y)
            for (int x = 0; x < 4000; ++x)
                b.Picture.Row(y)[x] = static_cast<std::uint8_t>((x / 3 + y * 7 + ((x / 20) ^ (y / 20)) * 50) & 255);
        b.OverlayPicture = b.Picture;
        b.PieceCountWanted = 2000;
        b.Irregularity = 5;
        b.CutSeed = 4711;
        b.BuildPieces();
        b.BoardColor = Rgb32(0x20, 0x40, 0x60);
        b.Mode = TMove::ModePlaying;
        b.StartPlay(w, h);
    }
};

// A full redraw of the real cut's scattered board, as a resize gives it
// (every other one 2 pixels smaller each way), at 1270 x 902 (the board of a
// 1270 x 990 window) and 3840 x 2053: the CPU time of every thread (args:
// width, height, WorkerThreads, cold). Cold, 128 MiB are written between
// redraws, so that the sheets come from memory as in the player, where a
// resize finds them long out of the caches.
void BM_FullRedrawRealCut(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    static std::unique_ptr<TRealCut> cut;
    if (!cut) cut = std::make_unique<TRealCut>(w, h);
    TMove& b = cut->Board;
    b.WorkerThreads = static_cast<int>(state.range(2));
    std::vector<char> flush(state.range(3) ? std::size_t{128} << 20 : 0);
    int k = 0;
    for (auto _ : state) {
        if (!flush.empty()) {
            state.PauseTiming();
            std::fill(flush.begin(), flush.end(), static_cast<char>(k));
            benchmark::DoNotOptimize(flush.data());
            state.ResumeTiming();
        }
        const int d = (k++ % 2) * 2;
        b.ResizeBoard(w - d, h - d);
    }
}

// One call on arg threads whose items do nothing: the hand-over alone.
void BM_WorkersCall(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    std::atomic<int> items{0};
    for (auto _ : state)
        TWorkers(threads).For(
            threads * 8, std::int64_t{1} << 30, [&](int begin, int end) { items += end - begin; }, [](int) {});
    benchmark::DoNotOptimize(items.load());
}

}  // namespace

BENCHMARK(BM_FrameOnePiece);
BENCHMARK(BM_PlainCopyOnePiece);
BENCHMARK(BM_FrameGroup500);
BENCHMARK(BM_PlainCopyGroup500);
BENCHMARK(BM_FrameGroup2000);
BENCHMARK(BM_FrameWindowMoves)->Iterations(2000);
BENCHMARK(BM_PlainCopyGroup2000);
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiftDropOnePiece);
BENCHMARK(BM_RedrawRectOnePiece);
BENCHMARK(BM_LiftDropGroup500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawRectGroup500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropOnePiece);
BENCHMARK(BM_DropGroup500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterGroupRect)->Arg(OpCopy)->Arg(OpAndMask)->Arg(OpOr);
BENCHMARK(BM_Frame4KGroup2000)
    ->Arg(1)
    ->Arg(4)
    ->Arg(0)
    ->Iterations(300)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy4K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpaqueBands4K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRedraw4K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawRealCut)
    ->Args({1270, 902, 1, 0})
    ->Args({1270, 902, 4, 0})
    ->Args({1270, 902, 0, 0})
    ->Args({1270, 902, 1, 1})
    ->Args({1270, 902, 4, 1})
    ->Args({1270, 902, 0, 1})
    ->Args({3840, 2053, 1, 0})
    ->Args({3840, 2053, 4, 0})
    ->Args({3840, 2053, 0, 0})
    ->Args({3840, 2053, 0, 1})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_WorkersCall)->Arg(2)->Arg(4)->Arg(8)->MeasureProcessCPUTime()->UseRealTime();

BENCHMARK_MAIN();
