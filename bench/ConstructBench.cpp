// The construction of a puzzle, step by step and whole, against the decode
// of its picture: the 944 x 719 sample with 80 pieces, a 4000 x 3000
// picture with 2000 and 80, and a 4160 x 4032 picture with 16 380. Pictures are synthetic (a JPEG made here), decoded
// by the player's decoder. Counters of BM_Build: buildPeakMB, the peak resident memory of one build above what the
// process held before the game object got its picture and copy, and budgetMB, the allowance (picture, its copy, the
// three sheets and two byte rasters of the puzzle's size).

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "picture/DecodePicture.h"
#include "pieces/Pieces.h"
#include "platform/Shell.h"

namespace {

using namespace pzm;

struct TSize {
    int width, height, pieces;
};
constexpr TSize kSizes[] = {{944, 719, 80}, {4000, 3000, 2000}, {4000, 3000, 80}, {4160, 4032, 16380}};

// A photo-like RGB scene: gradients, circles and noise, JPEG quality 90.
std::vector<std::uint8_t> MakeJpeg(int w, int h) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    std::uint32_t noise = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1103515245u + 12345u;
            const double fx = static_cast<double>(x) / w, fy = static_cast<double>(y) / h;
            const double ring = std::sin(40 * std::hypot(fx - 0.4, fy - 0.6));
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            p[0] = static_cast<std::uint8_t>(std::clamp(255 * fx + 30 * ring + (noise >> 28), 0.0, 255.0));
            p[1] = static_cast<std::uint8_t>(std::clamp(200 * fy + 40 * ring, 0.0, 255.0));
            p[2] = static_cast<std::uint8_t>(std::clamp(128 + 100 * std::sin(9 * fx + 5 * fy), 0.0, 255.0));
        }
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &rgb[static_cast<std::size_t>(c.next_scanline) * w * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> jpeg(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return jpeg;
}

const std::vector<std::uint8_t>& Jpeg(int which) {
    static std::map<int, std::vector<std::uint8_t>> cache;
    auto it = cache.find(which);
    if (it == cache.end()) it = cache.emplace(which, MakeJpeg(kSizes[which].width, kSizes[which].height)).first;
    return it->second;
}

const TIndexedBitmap& Decoded(int which) {
    static std::map<int, TIndexedBitmap> cache;
    auto it = cache.find(which);
    if (it == cache.end()) {
        TNullShell shell;
        TProgress progress(shell);
        TIndexedBitmap picture;
        DecodePicture(Jpeg(which), picture, progress);
        it = cache.emplace(which, std::move(picture)).first;
    }
    return it->second;
}

// With PZM_BENCH_MEMORY set, large blocks are always mapped and given back,
// so that resident memory follows what is allocated (buildPeakMB is then
// exact; the mapping slows the timings).
const bool kMapLargeBlocks = [] {
    if (!std::getenv("PZM_BENCH_MEMORY")) return false;
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024);
    return true;
}();

// A line "Name:   123 kB" of /proc/self/status, in MB.
double StatusMB(const char* name) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double mb = 0;
    const std::size_t n = std::strlen(name);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, name, n) == 0) mb = std::atof(line + n + 1) / 1024.0;
    std::fclose(f);
    return mb;
}

// Starts a new peak: the high-water mark drops to the present size.
void ResetPeak() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

double PeakRssMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

struct TGame {
    TNullShell shell;
    std::unique_ptr<TPieces> game = std::make_unique<TPieces>(shell);
    explicit TGame(int which) {
        game->Picture = Decoded(which);
        game->OverlayPicture = game->Picture;
        game->PieceCountWanted = kSizes[which].pieces;
        game->Irregularity = 8;
        game->CutSeed = 12345;
    }
    void Cut() {
        game->PieceCount = game->ChooseGrid(game->PieceCountWanted, game->Picture.Width(), game->Picture.Height());
        game->Random.RandomSeed = static_cast<std::uint32_t>(game->CutSeed);
        game->GenerateCut();
    }
};

void Report(benchmark::State& state, const TPieces& g, double buildPeak) {
    const double picture = static_cast<double>(g.PictureWidth) * g.PictureHeight;
    const double sheets = static_cast<double>(g.SheetWidth) * g.SheetHeight * (4.0 + 2.0 / 8);
    const double rasters = 2.0 * g.PuzzleWidth * g.PuzzleHeight;
    state.counters["budgetMB"] = (2 * picture + sheets + rasters) / (1024.0 * 1024.0);
    state.counters["buildPeakMB"] = buildPeak;
    state.counters["pieces"] = g.PieceCount;
}

void BM_Decode(benchmark::State& state) {
    const auto& jpeg = Jpeg(static_cast<int>(state.range(0)));
    TNullShell shell;
    TProgress progress(shell);
    for (auto _ : state) {
        TIndexedBitmap picture;
        DecodePicture(jpeg, picture, progress);
        benchmark::DoNotOptimize(picture.Data());
    }
    state.counters["peakRssMB"] = PeakRssMB();
}

void BM_Build(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    Decoded(which);
    std::unique_ptr<TGame> g;
    double buildPeak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g.reset();
        const double before = StatusMB("VmRSS:");
        ResetPeak();
        g = std::make_unique<TGame>(which);
        state.ResumeTiming();
        g->game->BuildPieces();
        state.PauseTiming();
        buildPeak = std::max(buildPeak, StatusMB("VmHWM:") - before);
        state.ResumeTiming();
    }
    Report(state, *g->game, buildPeak);
}

void BM_GenerateCut(benchmark::State& state) {
    TGame g(static_cast<int>(state.range(0)));
    for (auto _ : state) g.Cut();
}

void BM_ExtractPieces(benchmark::State& state) {
    TGame g(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        g.Cut();
        g.game->CreatePieces();
        state.ResumeTiming();
        g.game->ExtractPieces();
    }
}

void BM_DrawPieceImages(benchmark::State& state) {
    TGame g(static_cast<int>(state.range(0)));
    g.Cut();
    g.game->CreatePieces();
    g.game->ExtractPieces();
    for (auto _ : state) g.game->DrawPieceImages();
}

void BM_SortColors(benchmark::State& state) {
    TGame g(static_cast<int>(state.range(0)));
    g.game->BuildPieces();
    for (auto _ : state) g.game->SortColors();
}

void BM_RotateAll(benchmark::State& state) {
    TGame g(static_cast<int>(state.range(0)));
    g.game->BuildPieces();
    for (auto _ : state) g.game->RotatePieces(g.game->PieceItems, 1, true);
}

BENCHMARK(BM_Decode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateCut)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractPieces)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPieceImages)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortColors)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateAll)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
