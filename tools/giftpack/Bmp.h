#pragma once
// 8-bit Windows BMP files (bottom-up rows padded to 4 bytes, a palette of
// BGRX entries): the picture command's output, and what tests read back.

#include <string>

#include "platform/Raster.h"

namespace giftpack {

// The palette is written as it stands (1 to 256 entries).
void WriteBmp8(const std::string& path, const pzm::TIndexedBitmap& bitmap);

// Reads an uncompressed 8-bit BMP (top-down or bottom-up) with its palette;
// raises pzm::EError on anything else.
pzm::TIndexedBitmap ReadBmp8(const std::string& path);

}  // namespace giftpack
