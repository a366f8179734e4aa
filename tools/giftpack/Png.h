#pragma once
// A minimal PNG writer (8-bit RGB, stored deflate blocks) for looking at the
// cut: no compression, so files are large but the writer stays tiny.

#include <string>

namespace pzm {
class TColorBitmap;
class TMonoBitmap;
class TIndexedBitmap;
}  // namespace pzm

namespace giftpack {

// Throw std::runtime_error when the file cannot be written.
void WritePng(const std::string& path, const pzm::TColorBitmap& image);
void WritePng(const std::string& path, const pzm::TMonoBitmap& image);
void WritePng(const std::string& path, const pzm::TIndexedBitmap& image);

}  // namespace giftpack
