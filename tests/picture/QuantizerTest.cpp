// The picture's colour reduction against the library's own two-pass reduction
// of the same bytes: the same palette, entry for entry, and the same indices.

#include <gtest/gtest.h>

#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jpeglib.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "picture/JpgImg.h"
#include "picture/RowPipe.h"
#include "platform/Raster.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/SampleScene.h"

using namespace pzm;

namespace {

using TBytes = std::vector<std::uint8_t>;

TIndexedBitmap LibraryReduced(const TBytes& jpeg, int colours) {
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&c, TRUE);
    c.quantize_colors = TRUE;
    c.desired_number_of_colors = colours;
    c.two_pass_quantize = TRUE;
    c.dither_mode = JDITHER_FS;
    jpeg_start_decompress(&c);
    TIndexedBitmap b(static_cast<int>(c.output_width), static_cast<int>(c.output_height));
    for (int i = 0; i < c.actual_number_of_colors; ++i)
        b.Palette.push_back(Rgb32(c.colormap[0][i], c.colormap[1][i], c.colormap[2][i]));
    while (c.output_scanline < c.output_height) {
        JSAMPROW row = b.Row(static_cast<int>(c.output_scanline));
        jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    return b;
}

// Bands of noise in every channel over a gradient: most histogram cells get a count.
TColorBitmap Noise(int w, int h) {
    TColorBitmap b(w, h);
    std::uint32_t s = 2024;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1103515245u + 12345u;
            b.SetPixel(x, y, Rgb32((x * 255 / w) ^ (s >> 26), (s >> 16) & 0xFF, (y * 255 / std::max(h - 1, 1)) & 0xFF));
        }
    return b;
}

// A few flat colours: fewer palette entries than asked for.
TColorBitmap Flat(int w, int h, std::vector<TColor32> colours) {
    TColorBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, colours[static_cast<std::size_t>((x / 7 + y / 5) % colours.size())]);
    return b;
}

// Two near colours, one on more than 65 535 pixels, and thirty far ones in
// small squares: the near two share a box, whose mean the held count moves.
TColorBitmap MostlyFlat() {
    TColorBitmap b(640, 480);
    b.Fill({0, 0, 640, 304}, Rgb32(132, 130, 132));
    b.Fill({0, 304, 640, 400}, Rgb32(148, 130, 132));
    for (int i = 0; i < 30; ++i)
        b.Fill({i * 16, 400, i * 16 + 16, 480}, Rgb32((i & 1) * 240 + 4, (i * 37) & 0xF0, ((i >> 1) & 1) * 240 + i));
    return b;
}

giftpack::TJpegWriteOptions Sampling(int h, int v) {
    return {.Configure = [h, v](jpeg_compress_struct& c) {
        c.comp_info[0].h_samp_factor = h;
        c.comp_info[0].v_samp_factor = v;
    }};
}

}  // namespace

TEST(ColorReduction, EqualsTheLibrarysOwn) {
    struct TCase {
        const char* what;
        TBytes jpeg;
        TNumOfColors colours = TNumOfColors::_256;
    };
    const TCase cases[] = {
        {"sample scene", giftpack::EncodeJpeg(giftpack::DrawSampleScene(640, 480))},
        {"noise, 4:2:0", giftpack::EncodeJpeg(Noise(333, 211), Sampling(2, 2))},
        {"noise, 4:2:2", giftpack::EncodeJpeg(Noise(333, 211), Sampling(2, 1))},
        {"noise, 4:4:4", giftpack::EncodeJpeg(Noise(333, 211), Sampling(1, 1))},
        {"noise, 16 colours", giftpack::EncodeJpeg(Noise(200, 150)), TNumOfColors::_16},
        {"progressive", giftpack::EncodeJpeg(Noise(150, 97), {.Progressive = true})},
        {"one pixel", giftpack::EncodeJpeg(Noise(1, 1))},
        {"one column", giftpack::EncodeJpeg(Noise(1, 67))},
        {"one row", giftpack::EncodeJpeg(Noise(67, 1))},
        {"three flat colours", giftpack::EncodeJpeg(Flat(64, 48, {0xFF0000, 0x00FF00, 0x202080}), {.Quality = 100})},
        // 90 000 pixels of one colour beside noise: that cell's count is held
        // at 65 535, which moves the mean of its box.
        {"a count held at 65 535", giftpack::EncodeJpeg(MostlyFlat(), {.Quality = 100}), TNumOfColors::_16},
    };
    for (const TCase& c : cases) {
        TJPEGImage image;
        image.SetNumOfColors(c.colours);
        image.LoadFromStream(c.jpeg);
        const TIndexedBitmap ours = image.TakeBitmap();
        const TIndexedBitmap theirs = LibraryReduced(c.jpeg, c.colours == TNumOfColors::_16 ? 16 : 256);
        EXPECT_EQ(ours.Palette, theirs.Palette) << c.what;
        ASSERT_EQ(ours.Width(), theirs.Width()) << c.what;
        ASSERT_EQ(ours.Height(), theirs.Height()) << c.what;
        const auto bytes = static_cast<std::size_t>(ours.Width()) * static_cast<std::size_t>(ours.Height());
        EXPECT_TRUE(std::equal(ours.Data(), ours.Data() + bytes, theirs.Data())) << c.what;
    }
}

TEST(PipeRows, RowsArriveInOrderAndFailuresComeThrough) {
    constexpr int kHeight = 300;  // many chunks, the last one short
    constexpr std::size_t kRowBytes = 5;
    int next = 0;  // the maker's next row
    const auto make = [&](std::uint8_t* rows, int n) {
        for (int i = 0; i < n; ++i, ++next) {
            if (next == 200) throw std::runtime_error("bad row");
            std::fill_n(rows + static_cast<std::size_t>(i) * kRowBytes, kRowBytes, static_cast<std::uint8_t>(next));
        }
    };
    std::vector<int> seen;
    const auto use = [&](const std::uint8_t* rows, int n) {
        for (int i = 0; i < n; ++i) {
            for (std::size_t k = 0; k < kRowBytes; ++k)
                ASSERT_EQ(rows[static_cast<std::size_t>(i) * kRowBytes + k], static_cast<std::uint8_t>(seen.size()));
            seen.push_back(static_cast<int>(seen.size()));
        }
    };
    PipeRows(kRowBytes, 150, make, use);
    EXPECT_EQ(seen.size(), 150u);

    // A failing maker: the rows made before are used, then its exception comes.
    next = 0;
    seen.clear();
    EXPECT_THROW(PipeRows(kRowBytes, kHeight, make, use), std::runtime_error);
    EXPECT_EQ(seen.size() % 16, 0u);
    EXPECT_LE(seen.size(), 200u);
    EXPECT_GE(seen.size(), 192u);  // the whole chunks before the bad row

    // A failing user stops the maker.
    next = 0;
    int calls = 0;
    EXPECT_THROW(PipeRows(kRowBytes, kHeight, make,
                          [&](const std::uint8_t*, int) {
                              if (++calls == 3) throw std::logic_error("enough");
                          }),
                 std::logic_error);
    EXPECT_EQ(calls, 3);
    EXPECT_LT(next, kHeight);
}
