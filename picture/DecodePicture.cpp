/*
 * Turns JPEG bytes into a 256-colour bitmap through TJPEGImage. The two overloads that take a
 * vector own the bytes for the length of the call and pass a span of them to the third, which does
 * the work.
 */
#include "picture/DecodePicture.h"

#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jerror.h>
#include <jpeglib.h>

#include <utility>

#include "picture/JpgImg.h"
#include "platform/Progress.h"
#include "platform/Raster.h"

namespace pzm {

void DecodePicture(std::vector<std::uint8_t> jpeg, TIndexedBitmap& target, TProgress& progress) {
    DecodePicture(std::move(jpeg), target, [&progress] { progress.DecodeStep(); });
}

void DecodePicture(std::vector<std::uint8_t> jpeg, TIndexedBitmap& target, const std::function<void()>& step,
                   const std::function<void(int width, int height)>& header) {
    DecodePicture(std::span<const std::uint8_t>(jpeg), target, step, header);
}

void DecodePicture(std::span<const std::uint8_t> jpeg, TIndexedBitmap& target, const std::function<void()>& step,
                   const std::function<void(int width, int height)>& header) {
    // An empty block would leave the component without a picture.
    if (jpeg.empty()) throw EJPEGException(JPEGMessageText(JERR_INPUT_EMPTY));
    TJPEGImage image;
    // A step is told only when a row lands on a multiple of 10 %: 200 rows give ten calls, 7 rows
    // just the one at 100 %.
    image.SetProgressStep(10);
    image.OnProgress = [&step](TJPEGImage&) { step(); };
    image.OnHeader = header;
    image.LoadFromSpan(jpeg);
    // Reached only when loading did not throw, which is what keeps target unchanged on failure.
    target = image.TakeBitmap();
}

}  // namespace pzm
