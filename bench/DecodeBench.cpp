// The player's picture decode against bare libjpeg with the same parameters
// (256 colours, two-pass quantiser, Floyd-Steinberg, slow integer DCT, smooth
// up-sampling) writing into a plain buffer. Both pictures are drawn by the
// sample scene code and encoded once, outside the timed loop.

#include <benchmark/benchmark.h>

#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jpeglib.h>

#include <vector>

#include "picture/DecodePicture.h"
#include "platform/Progress.h"
#include "platform/Raster.h"
#include "platform/Shell.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/SampleScene.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Both pictures are built on the first call, whichever index is asked for. The benchmarks call
// this before their loops, so drawing and encoding stay untimed.
const TBytes& Picture(int which) {
    static const TBytes sample = giftpack::EncodeJpeg(giftpack::DrawSampleScene());
    static const TBytes large = giftpack::EncodeJpeg(giftpack::DrawSampleScene(4000, 3000));
    return which == 0 ? sample : large;
}

// Belongs after the timed loop, since the iteration count is still 0 before it. Ten decodes of
// 4000 x 3000 make 120 Mpixel; over 2 seconds the counter shows 60.
void Label(benchmark::State& state) {
    state.SetLabel(state.range(0) == 0 ? "944x719" : "4000x3000");
    const int pixels = state.range(0) == 0 ? 944 * 719 : 4000 * 3000;
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(pixels) * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_DecodePicture(benchmark::State& state) {
    const TBytes& jpeg = Picture(static_cast<int>(state.range(0)));
    pzm::TNullShell shell;
    for (auto _ : state) {
        // A fresh target for each decode keeps its allocation in the timing, as the pixel buffer's
        // is below.
        pzm::TProgress progress(shell);
        pzm::TIndexedBitmap target;
        pzm::DecodePicture(jpeg, target, progress);
        benchmark::DoNotOptimize(target.Data());
    }
    Label(state);
}

void BM_BareLibjpeg(benchmark::State& state) {
    const TBytes& jpeg = Picture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr err{};
        // The error manager has to be in place before the create call, which can already report
        // errors through it.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&cinfo, TRUE);
        // These settings must follow jpeg_read_header, which resets them to defaults, and precede
        // jpeg_start_decompress, which acts on them.
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 256;
        cinfo.two_pass_quantize = TRUE;
        cinfo.dither_mode = JDITHER_FS;
        cinfo.dct_method = JDCT_ISLOW;
        cinfo.do_fancy_upsampling = TRUE;
        jpeg_start_decompress(&cinfo);
        // The output size is known only after the start call. Quantised output is one palette
        // index, so one byte, per pixel: 12,000,000 bytes for the large picture.
        std::vector<JSAMPLE> pixels(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_height);
        std::vector<JSAMPROW> rows(cinfo.output_height);
        for (JDIMENSION y = 0; y < cinfo.output_height; ++y)
            rows[y] = pixels.data() + static_cast<std::size_t>(y) * cinfo.output_width;
        // One call may return fewer rows than asked for, so the loop resumes at output_scanline.
        while (cinfo.output_scanline < cinfo.output_height)
            jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline,
                                cinfo.output_height - cinfo.output_scanline);
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
    }
    Label(state);
}

}  // namespace

// Argument 0 is the sample, 1 the large picture.
BENCHMARK(BM_DecodePicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLibjpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
