#include "picture/JpgImg.h"

#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <memory>
#include <string>

#include "picture/Quantizer.h"
#include "picture/RowPipe.h"
#include "platform/FileBytes.h"

namespace pzm {

namespace {

// Library complaints leave the library as C++ exceptions: every error, and
// the first warning, so that a damaged picture never loads in part. The
// decompressor is destroyed by TDecompressor's destructor on the way out.
std::string FormatMessage(j_common_ptr cinfo) {
    char buf[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, buf);
    return buf;
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo) { throw EJPEGException(FormatMessage(cinfo)); }

void EmitMessage(j_common_ptr cinfo, int msgLevel) {
    if (msgLevel < 0) throw EJPEGException(FormatMessage(cinfo));
}

void OutputMessage(j_common_ptr) {}

// Called by the library as it reads; refuses a scan past the limit before
// the library spends a pass over the picture on it.
void CheckScanCount(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    const int scans = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
    if (scans > kMaxPictureScans)
        throw EJPEGException("The picture has more than " + std::to_string(kMaxPictureScans) +
                             " scans and is refused as damaged");
}

constexpr long kMaxDecodeMemory = 640L << 20;

// The BMP writer's "output must be grayscale or RGB" among the sample
// applications' message codes (1000 and up).
constexpr int kBmpColorSpaceCode = 1005;

// A COM marker: its two-byte big-endian length counts itself; the comment
// is skipped, never kept.
boolean SkipComment(j_decompress_ptr cinfo) {
    jpeg_source_mgr* src = cinfo->src;
    auto nextByte = [&](unsigned& b) {
        if (src->bytes_in_buffer == 0 && !src->fill_input_buffer(cinfo)) return false;
        --src->bytes_in_buffer;
        b = *src->next_input_byte++;
        return true;
    };
    unsigned hi = 0;
    unsigned lo = 0;
    if (!nextByte(hi) || !nextByte(lo)) return FALSE;
    const long length = static_cast<long>((hi << 8) | lo) - 2;
    if (length > 0) src->skip_input_data(cinfo, length);
    return TRUE;
}

class TDecompressor {
public:
    TDecompressor() {
        jpeg_std_error(&FErr);
        FErr.error_exit = ErrorExit;
        FErr.emit_message = EmitMessage;
        FErr.output_message = OutputMessage;
        FErr.trace_level = 0;
        FInfo.err = &FErr;
        FProgress.progress_monitor = CheckScanCount;
        jpeg_create_decompress(&FInfo);
        FInfo.progress = &FProgress;
        // A picture within the pixel cap needs far less; past it the library
        // refuses with its "Backing store not supported".
        FInfo.mem->max_memory_to_use = kMaxDecodeMemory;
        jpeg_set_marker_processor(&FInfo, JPEG_COM, SkipComment);
    }
    ~TDecompressor() { jpeg_destroy_decompress(&FInfo); }
    TDecompressor(const TDecompressor&) = delete;
    TDecompressor& operator=(const TDecompressor&) = delete;

    jpeg_decompress_struct* operator->() { return &FInfo; }
    jpeg_decompress_struct* Get() { return &FInfo; }

private:
    jpeg_error_mgr FErr{};
    jpeg_progress_mgr FProgress{};
    jpeg_decompress_struct FInfo{};
};

}  // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::SetNumOfColors(TNumOfColors v) {
    FNumOfColors = v;
    DecodeAgain();
}
void TJPEGImage::SetDCTMethod(TDCTMethod v) {
    FDCTMethod = v;
    DecodeAgain();
}
void TJPEGImage::SetDither(TDither v) {
    FDither = v;
    DecodeAgain();
}
void TJPEGImage::SetFastProcessing(bool v) {
    FFastProcessing = v;
    DecodeAgain();
}
void TJPEGImage::SetGrayScale(bool v) {
    FGrayScale = v;
    DecodeAgain();
}
void TJPEGImage::SetNoSmooth(bool v) {
    FNoSmooth = v;
    DecodeAgain();
}
void TJPEGImage::SetOnePass(bool v) {
    FOnePass = v;
    DecodeAgain();
}

void TJPEGImage::SetProgressStep(int step) {
    assert(step >= 1 && step <= 100);
    FProgressStep = step;
}

void TJPEGImage::LoadFromStream(const std::vector<std::uint8_t>* data) {
    if (data)
        FData = *data;
    else
        FData.clear();
    Decode(FData);
}

void TJPEGImage::LoadFromStream(std::vector<std::uint8_t>&& data) {
    FData = std::move(data);
    Decode(FData);
}

void TJPEGImage::LoadFromSpan(std::span<const std::uint8_t> data) {
    FData.clear();
    Decode(data);
}

void TJPEGImage::SetFileName(const std::string& path) {
    FFileName = path;
    FData.clear();
    if (!path.empty()) FData = ReadFileBytes(path);
    Decode(FData);
}

TIndexedBitmap TJPEGImage::TakeBitmap() {
    TIndexedBitmap b = std::move(FBitmap);
    FBitmap = TIndexedBitmap();
    return b;
}

void TJPEGImage::Clear() {
    FBitmap = TIndexedBitmap();
    FTrueColor = TColorBitmap();
}

void TJPEGImage::ApplyOptions(jpeg_decompress_struct& c) const {
    // Later lines win.
    switch (FNumOfColors) {
        case TNumOfColors::_16:
            c.quantize_colors = TRUE;
            c.desired_number_of_colors = 16;
            break;
        case TNumOfColors::_256:
            c.quantize_colors = TRUE;
            c.desired_number_of_colors = 256;
            break;
        case TNumOfColors::TrueColor:
            break;
    }
    switch (FDCTMethod) {
        case TDCTMethod::Integ:
            c.dct_method = JDCT_ISLOW;
            break;
        case TDCTMethod::FastInteg:
            c.dct_method = JDCT_IFAST;
            break;
        case TDCTMethod::FloatingPoint:
            c.dct_method = JDCT_FLOAT;
            break;
    }
    switch (FDither) {
        case TDither::None:
            c.dither_mode = JDITHER_NONE;
            break;
        case TDither::FS:
            c.dither_mode = JDITHER_FS;
            break;
        case TDither::Ordered:
            c.dither_mode = JDITHER_ORDERED;
            break;
    }
    if (FFastProcessing) {
        c.two_pass_quantize = FALSE;
        c.dither_mode = JDITHER_ORDERED;
        if (!c.quantize_colors) c.desired_number_of_colors = 216;
        c.dct_method = JDCT_IFAST;
        c.do_fancy_upsampling = FALSE;
    }
    if (FGrayScale) c.out_color_space = JCS_GRAYSCALE;
    if (FNoSmooth) c.do_fancy_upsampling = FALSE;
    if (FOnePass) c.two_pass_quantize = FALSE;
}

void TJPEGImage::ReadPalette(const jpeg_decompress_struct& c, TIndexedBitmap& bitmap) {
    if (c.quantize_colors) {
        const int n = c.actual_number_of_colors;
        const bool colour = c.out_color_components == 3;
        bitmap.Palette.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const unsigned r = c.colormap[0][i];
            const unsigned g = colour ? c.colormap[1][i] : r;
            const unsigned b = colour ? c.colormap[2][i] : r;
            bitmap.Palette[static_cast<std::size_t>(i)] = Rgb32(r, g, b);
        }
    } else {
        bitmap.Palette.resize(256);
        for (unsigned i = 0; i < 256; ++i) bitmap.Palette[i] = Rgb32(i, i, i);
    }
}

void TJPEGImage::ReadRows(jpeg_decompress_struct& c, TIndexedBitmap* bitmap, TColorBitmap* trueColor) {
    const int width = static_cast<int>(c.output_width);
    const int height = static_cast<int>(c.output_height);
    std::vector<JSAMPLE> rgbRow(trueColor ? static_cast<std::size_t>(width) * 3 : 0);
    int lastPercent = 0;
    while (c.output_scanline < c.output_height) {
        const int y = static_cast<int>(c.output_scanline);
        if (bitmap) {
            JSAMPROW row = bitmap->Row(y);
            jpeg_read_scanlines(&c, &row, 1);
        } else {
            JSAMPROW row = rgbRow.data();
            jpeg_read_scanlines(&c, &row, 1);
            TColor32* out = trueColor->Row(y);
            for (int x = 0; x < width; ++x) out[x] = Rgb32(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        }
        ReportRows(static_cast<int>(c.output_scanline), height, lastPercent);
    }
}

void TJPEGImage::ReportRows(int done, int height, int& lastPercent) {
    const int percent = static_cast<int>(static_cast<long long>(done) * 100 / height);
    if (percent != lastPercent && percent % FProgressStep == 0) {
        lastPercent = percent;
        if (OnProgress) OnProgress(*this);
    }
}

bool TJPEGImage::ReducesColorsHere(const jpeg_decompress_struct& c) {
    // The library dithers any two-pass reduction but "none" with Floyd-Steinberg.
    return c.quantize_colors && c.two_pass_quantize && c.dither_mode != JDITHER_NONE && c.colormap == nullptr &&
           c.out_color_space == JCS_RGB && c.desired_number_of_colors >= TColorQuantizer::kMinColors &&
           c.desired_number_of_colors <= TColorQuantizer::kMaxColors;
}

void TJPEGImage::ReadScanlines(jpeg_decompress_struct& c, std::uint8_t* rgb, int rows) {
    const auto rowBytes = static_cast<std::size_t>(c.output_width) * 3;
    for (int done = 0; done < rows;) {
        JSAMPROW row = rgb + static_cast<std::size_t>(done) * rowBytes;
        done += static_cast<int>(jpeg_read_scanlines(&c, &row, 1));
    }
}

// The rows are decoded twice, each time on a second thread beside their use:
// counted, then, once the palette is chosen, reduced. So no RGB copy of the
// whole picture is held (the library keeps one). The progress texts come
// with the reduction, as the library's second pass gives them, and every
// complaint of the library before the first of them.
void TJPEGImage::ReadReduced(jpeg_decompress_struct& first, std::span<const std::uint8_t> bytes,
                             TIndexedBitmap& bitmap) {
    const int width = static_cast<int>(first.output_width);
    const int height = static_cast<int>(first.output_height);
    const auto rowBytes = static_cast<std::size_t>(width) * 3;
    TColorQuantizer quantizer(first.desired_number_of_colors);
    PipeRows(
        rowBytes, height, [&](std::uint8_t* rows, int n) { ReadScanlines(first, rows, n); },
        [&](const std::uint8_t* rows, int n) {
            quantizer.Count(rows, static_cast<std::size_t>(n) * static_cast<std::size_t>(width));
        });
    // A picture read whole at the start (several scans) has nothing more to
    // say at the end: its buffers go now. Otherwise the end comes last, as
    // after the library's own second pass.
    const bool readWhole = jpeg_input_complete(&first);
    if (readWhole) jpeg_finish_decompress(&first);
    quantizer.SelectColors();
    bitmap.SetSize(width, height);
    bitmap.Palette = quantizer.Palette();

    TDecompressor second;
    ReadHeader(*second.Get(), bytes);
    second->quantize_colors = FALSE;
    jpeg_start_decompress(second.Get());
    int done = 0;
    int lastPercent = 0;
    PipeRows(
        rowBytes, height, [&](std::uint8_t* rows, int n) { ReadScanlines(*second.Get(), rows, n); },
        [&](const std::uint8_t* rows, int n) {
            quantizer.DitherRows(rows, n, bitmap);
            for (int i = 0; i < n; ++i) ReportRows(++done, height, lastPercent);
        });
    if (!readWhole) jpeg_finish_decompress(&first);
}

void TJPEGImage::ReadHeader(jpeg_decompress_struct& c, std::span<const std::uint8_t> bytes) const {
    // Before and after the header, which resets the output parameters to the
    // library's defaults.
    ApplyOptions(c);
    jpeg_mem_src(&c, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&c, TRUE);
    ApplyOptions(c);
    // The output must be grey or RGB, as a BMP writer takes it; a four-component
    // picture (CMYK) is refused with that writer's own message code, which lies
    // outside the library's table and so reads "Bogus message code 1005".
    if (c.out_color_space != JCS_GRAYSCALE && c.out_color_space != JCS_RGB) {
        c.err->msg_code = kBmpColorSpaceCode;
        c.err->error_exit(reinterpret_cast<j_common_ptr>(&c));
    }

    const long long w = c.image_width;
    const long long h = c.image_height;
    if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels)
        throw EJPEGException("The picture is too large to cut (" + std::to_string(w) + " x " + std::to_string(h) +
                             " pixels)");
}

void TJPEGImage::Decode(std::span<const std::uint8_t> bytes) {
    Clear();
    if (bytes.empty()) return;

    TDecompressor d;
    ReadHeader(*d.Get(), bytes);
    const bool reduceHere = ReducesColorsHere(*d.Get());
    if (reduceHere) d->quantize_colors = FALSE;
    if (OnHeader) {
        jpeg_calc_output_dimensions(d.Get());
        OnHeader(static_cast<int>(d->output_width), static_cast<int>(d->output_height));
    }
    // A progressive picture is read whole, scan by scan, inside the start.
    jpeg_start_decompress(d.Get());
    const bool indexed = reduceHere || d->quantize_colors || d->out_color_components == 1;
    TIndexedBitmap bitmap;
    TColorBitmap trueColor;
    if (reduceHere) {
        ReadReduced(*d.Get(), bytes, bitmap);
    } else if (indexed) {
        bitmap.SetSize(static_cast<int>(d->output_width), static_cast<int>(d->output_height));
        ReadPalette(*d.Get(), bitmap);
        ReadRows(*d.Get(), &bitmap, nullptr);
    } else {
        trueColor.SetSize(static_cast<int>(d->output_width), static_cast<int>(d->output_height));
        ReadRows(*d.Get(), nullptr, &trueColor);
    }
    if (!reduceHere) jpeg_finish_decompress(d.Get());

    FBitmap = std::move(bitmap);
    FTrueColor = std::move(trueColor);
}

std::string JPEGMessageText(int code) {
    jpeg_error_mgr err{};
    jpeg_std_error(&err);
    jpeg_common_struct common{};
    common.err = &err;
    err.msg_code = code;
    return FormatMessage(&common);
}

}  // namespace pzm
