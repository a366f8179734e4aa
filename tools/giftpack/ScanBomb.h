#pragma once
// Hostile pictures for the tests, the benchmarks and the fuzz seeds: a
// progressive JPEG that repeats its last full AC scan, which the library
// accepts without a warning and decodes again each time.

#include <cstdint>
#include <vector>

#include "platform/Raster.h"

namespace giftpack {

// A colour progressive JPEG of the picture with exactly scans scans (4 or
// more): the DC scan, one full AC scan a component, the last one (the
// luminance's, at full size) repeated.
std::vector<std::uint8_t> EncodeScanBomb(const pzm::TColorBitmap& picture, int scans);

}  // namespace giftpack
