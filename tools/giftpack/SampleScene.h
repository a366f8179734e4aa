#pragma once
// The sample gift's picture: a summer lake drawn in code (sky gradient, sun,
// clouds, hills with trees, water with ripples, a boat, a flowery shore and
// lettering in a small bitmap font). The same size gives the same pixels.

#include "platform/Raster.h"

namespace giftpack {

constexpr int kSampleWidth = 944;
constexpr int kSampleHeight = 719;

pzm::TColorBitmap DrawSampleScene(int width = kSampleWidth, int height = kSampleHeight);

}  // namespace giftpack
