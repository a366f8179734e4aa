#pragma once
// JPEG encoding with libjpeg, for the sample picture and test pictures.

#include <cstdint>
#include <vector>

#include "platform/Raster.h"

namespace giftpack {

struct TJpegWriteOptions {
    int Quality = 90;
    bool Gray = false;  // one component
    bool Progressive = false;
};

std::vector<std::uint8_t> EncodeJpeg(const pzm::TColorBitmap& picture, const TJpegWriteOptions& options = {});

}  // namespace giftpack
