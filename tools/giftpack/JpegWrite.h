#pragma once
// JPEG encoding with libjpeg, for the sample picture and test pictures.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Raster.h"

struct jpeg_compress_struct;

namespace giftpack {

struct TJpegWriteOptions {
    int Quality = 90;
    bool Gray = false;  // one component
    bool Cmyk = false;  // four components (C, M, Y from the colour, K zero)
    bool Progressive = false;
    // Last say on the settings before compression starts (a scan script of one's own, say).
    std::function<void(jpeg_compress_struct&)> Configure = nullptr;
};

std::vector<std::uint8_t> EncodeJpeg(const pzm::TColorBitmap& picture, const TJpegWriteOptions& options = {});

}  // namespace giftpack
