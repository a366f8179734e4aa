/*
 * Compresses a colour bitmap to a JPEG in memory through libjpeg. EncodeJpeg sets up the
 * compressor, converts the bitmap one row at a time to the chosen components and returns a copy of
 * the output. TCompressor owns the library state and the output buffer, so both are released on
 * the normal path and when ErrorExit throws.
 */
#include "tools/giftpack/JpegWrite.h"

#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jpeglib.h>

#include <cstdlib>
#include <string>

#include "platform/Errors.h"

namespace giftpack {

namespace {

// The library expects this handler not to return, and its own version ends the process. Throwing
// passes the formatted message to the caller instead.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    char buf[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, buf);
    throw pzm::EError(std::string("JPEG encoding failed: ") + buf);
}

class TCompressor {
public:
    TCompressor() {
        // The error manager is set up before jpeg_create_compress, because that call can already
        // report errors through it.
        jpeg_std_error(&FErr);
        FErr.error_exit = ErrorExit;
        FInfo.err = &FErr;
        jpeg_create_compress(&FInfo);
    }
    ~TCompressor() {
        jpeg_destroy_compress(&FInfo);
        // Destroying the compressor doesn't release the memory destination's buffer; that is left
        // to the caller. Freeing null does nothing when none was allocated.
        std::free(FBuffer);
    }
    // A copy would free the same buffer twice, and its FInfo.err would still point into the first
    // object.
    TCompressor(const TCompressor&) = delete;
    TCompressor& operator=(const TCompressor&) = delete;

    jpeg_compress_struct* Get() { return &FInfo; }
    unsigned char* FBuffer = nullptr;  // the library's output buffer, malloc'ed
    unsigned long FSize = 0;

private:
    jpeg_error_mgr FErr{};
    jpeg_compress_struct FInfo{};
};

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const pzm::TColorBitmap& picture, const TJpegWriteOptions& options) {
    TCompressor c;
    jpeg_compress_struct* info = c.Get();
    // Starting from a null buffer and size 0, the library allocates the output itself and enlarges
    // it as needed.
    jpeg_mem_dest(info, &c.FBuffer, &c.FSize);
    info->image_width = static_cast<JDIMENSION>(picture.Width());
    info->image_height = static_cast<JDIMENSION>(picture.Height());
    // Gray wins if both flags are set. The colour space must be in place before jpeg_set_defaults,
    // which chooses its settings from it.
    info->input_components = options.Gray ? 1 : options.Cmyk ? 4 : 3;
    info->in_color_space = options.Gray ? JCS_GRAYSCALE : options.Cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, options.Quality, TRUE);
    if (options.Progressive) jpeg_simple_progression(info);
    if (options.Configure) options.Configure(*info);
    jpeg_start_compress(info, TRUE);
    // Four samples a pixel suit the widest case, CMYK; gray and RGB rows use just the front part.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(picture.Width()) * 4);
    while (info->next_scanline < info->image_height) {
        const pzm::TColor32* src = picture.Row(static_cast<int>(info->next_scanline));
        for (int x = 0; x < picture.Width(); ++x) {
            const pzm::TColor32 p = src[x];
            if (options.Gray) {
                // The weights add up to 256, so white stays 255 and the shift replaces a division.
                // Pure red gives 255 * 77 >> 8 = 76.
                row[static_cast<std::size_t>(x)] =
                    static_cast<JSAMPLE>((pzm::Red32(p) * 77 + pzm::Green32(p) * 150 + pzm::Blue32(p) * 29) >> 8);
            } else if (options.Cmyk) {
                // Each ink is the complement of its colour: pure red becomes 0, 255, 255 with
                // black 0.
                row[4 * static_cast<std::size_t>(x)] = static_cast<JSAMPLE>(255 - pzm::Red32(p));
                row[4 * static_cast<std::size_t>(x) + 1] = static_cast<JSAMPLE>(255 - pzm::Green32(p));
                row[4 * static_cast<std::size_t>(x) + 2] = static_cast<JSAMPLE>(255 - pzm::Blue32(p));
                row[4 * static_cast<std::size_t>(x) + 3] = 0;
            } else {
                row[3 * static_cast<std::size_t>(x)] = static_cast<JSAMPLE>(pzm::Red32(p));
                row[3 * static_cast<std::size_t>(x) + 1] = static_cast<JSAMPLE>(pzm::Green32(p));
                row[3 * static_cast<std::size_t>(x) + 2] = static_cast<JSAMPLE>(pzm::Blue32(p));
            }
        }
        JSAMPROW rows = row.data();
        // This call also advances next_scanline, which is what ends the loop.
        jpeg_write_scanlines(info, &rows, 1);
    }
    // Finishing flushes the last data and sets the final buffer address and size. The returned
    // vector copies those bytes before the destructor of c frees them.
    jpeg_finish_compress(info);
    return {c.FBuffer, c.FBuffer + c.FSize};
}

}  // namespace giftpack
