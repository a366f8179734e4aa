#pragma once
// JPEG encoding with libjpeg, for the sample picture and test pictures.

#include <cstdint>
#include <vector>

#include "platform/Raster.h"

namespace giftpack {

struct TJpegWriteOptions {
    int Quality = 90;
    bool Gray = false;  // one component
    bool Cmyk = false;  // four components (C, M, Y from the colour, K zero)
    bool Progressive = false;
};

std::vector<std::uint8_t> EncodeJpeg(const pzm::TColorBitmap& picture, const TJpegWriteOptions& options = {});

}  // namespace giftpack
