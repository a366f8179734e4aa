#pragma once
// PNG files for looking at the cut, in the bitmaps' own forms: colour bitmaps
// as 8-bit RGB, 1-bit sheets as 1-bit grayscale (1 white), palette pictures
// with their palette. Compressed.

#include <string>

namespace pzm {
class TColorBitmap;
class TMonoBitmap;
class TIndexedBitmap;
}  // namespace pzm

namespace giftpack {

// Throw std::runtime_error when the file cannot be written (or the bitmap is
// empty, which PNG cannot hold).
void WritePng(const std::string& path, const pzm::TColorBitmap& image);
void WritePng(const std::string& path, const pzm::TMonoBitmap& image);
void WritePng(const std::string& path, const pzm::TIndexedBitmap& image);

}  // namespace giftpack
