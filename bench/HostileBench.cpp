// Decoding a scan bomb against a normal progressive picture of the same
// size: the bomb repeats its last full AC scan, so each scan costs another
// pass over the picture until the scan limit refuses it.

#include <benchmark/benchmark.h>

#include <vector>

#include "picture/DecodePicture.h"
#include "picture/JpgImg.h"
#include "platform/Progress.h"
#include "platform/Raster.h"
#include "platform/Shell.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/SampleScene.h"
#include "tools/giftpack/ScanBomb.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kBombScans = 5000;

const TBytes& Picture(int which) {
    static const pzm::TColorBitmap scene = giftpack::DrawSampleScene(kWidth, kHeight);
    static const TBytes normal = giftpack::EncodeJpeg(scene, {.Progressive = true});
    // Flat, so that a repeated scan is a few bytes of end-of-band runs.
    static const pzm::TColorBitmap flat(kWidth, kHeight);
    static const TBytes atLimit = giftpack::EncodeScanBomb(flat, pzm::kMaxPictureScans);
    static const TBytes bomb = giftpack::EncodeScanBomb(flat, kBombScans);
    return which == 0 ? normal : which == 1 ? atLimit : bomb;
}

void BM_DecodeProgressive(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const TBytes& jpeg = Picture(which);
    pzm::TNullShell shell;
    for (auto _ : state) {
        pzm::TProgress progress(shell);
        pzm::TIndexedBitmap target;
        try {
            pzm::DecodePicture(jpeg, target, progress);
        } catch (const pzm::EJPEGException&) {
        }
        benchmark::DoNotOptimize(target.Data());
    }
    state.SetLabel(which == 0 ? "normal" : which == 1 ? "bomb, 100 scans (the limit)" : "bomb, 5000 scans (refused)");
    state.counters["bytes"] = static_cast<double>(jpeg.size());
}

}  // namespace

BENCHMARK(BM_DecodeProgressive)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
