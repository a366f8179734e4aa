#include "tools/giftpack/Png.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/Raster.h"

namespace giftpack {

namespace {

// zlib's fastest level: a 4000 x 3000 cut's files are a fifth larger than at
// the default level, and written in half the time.
constexpr int kCompressionLevel = 1;

// What goes into the file: the header's form, the palette (if any) and the
// rows as libpng takes them in.
struct TPngForm {
    int Width = 0, Height = 0;
    int BitDepth = 8;
    int ColorType = PNG_COLOR_TYPE_RGB;
    bool BgrWithFiller = false;  // rows are 32-bit 0x00RRGGBB pixels
    std::vector<png_color> Palette;
    std::vector<png_const_bytep> Rows;
};

// libpng reports errors by a long jump back here, so nothing in this
// function owns anything that needs a destructor.
bool WriteStream(std::FILE* file, const TPngForm& form) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(form.Width), static_cast<png_uint_32>(form.Height), form.BitDepth,
                 form.ColorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!form.Palette.empty()) png_set_PLTE(png, info, form.Palette.data(), static_cast<int>(form.Palette.size()));
    png_set_compression_level(png, kCompressionLevel);
    png_write_info(png, info);
    if (form.BgrWithFiller) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    }
    for (png_const_bytep row : form.Rows) png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void Write(const std::string& path, const TPngForm& form) {
    if (form.Width <= 0 || form.Height <= 0)
        throw std::runtime_error("cannot write " + path + ": a PNG cannot be empty");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    const bool written = WriteStream(file, form);
    if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

template <class TBitmap>
TPngForm FormOf(const TBitmap& image) {
    TPngForm form;
    form.Width = image.Width();
    form.Height = image.Height();
    for (int y = 0; y < image.Height(); ++y) form.Rows.push_back(reinterpret_cast<png_const_bytep>(image.Row(y)));
    return form;
}

}  // namespace

void WritePng(const std::string& path, const pzm::TColorBitmap& image) {
    // 0x00RRGGBB in memory is B, G, R and a filler byte.
    static_assert(std::endian::native == std::endian::little);
    TPngForm form = FormOf(image);
    form.BgrWithFiller = true;
    Write(path, form);
}

void WritePng(const std::string& path, const pzm::TMonoBitmap& image) {
    // The bitmap's rows are PNG's: first pixel in the top bit, 1 white.
    TPngForm form = FormOf(image);
    form.BitDepth = 1;
    form.ColorType = PNG_COLOR_TYPE_GRAY;
    Write(path, form);
}

void WritePng(const std::string& path, const pzm::TIndexedBitmap& image) {
    TPngForm form = FormOf(image);
    form.ColorType = PNG_COLOR_TYPE_PALETTE;
    // Every index in the rows needs an entry; missing ones are black.
    std::uint8_t top = 0;
    for (int y = 0; image.Width() > 0 && y < image.Height(); ++y)
        top = std::max(top, *std::max_element(image.Row(y), image.Row(y) + image.Width()));
    const std::size_t entries = std::max<std::size_t>(image.Palette.size(), std::size_t{top} + 1);
    for (std::size_t i = 0; i < std::min<std::size_t>(entries, PNG_MAX_PALETTE_LENGTH); ++i) {
        const pzm::TColor32 c = i < image.Palette.size() ? image.Palette[i] : pzm::kBlack32;
        form.Palette.push_back({static_cast<png_byte>(pzm::Red32(c)), static_cast<png_byte>(pzm::Green32(c)),
                                static_cast<png_byte>(pzm::Blue32(c))});
    }
    Write(path, form);
}

}  // namespace giftpack
