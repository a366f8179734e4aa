#pragma once
// The player's decode of the gift's picture: 256 colours by the two-pass
// quantiser with Floyd-Steinberg dithering, slow integer DCT, smooth
// up-sampling; progress "Decompressing image: " in steps of 10 %.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace pzm {

class TIndexedBitmap;
class TProgress;

// Raises EJPEGException (an empty block gives the library's "Empty input
// file"); target is left unchanged then. The bytes are taken over: pass the
// block with std::move so that it is held once.
void DecodePicture(std::vector<std::uint8_t> jpeg, TIndexedBitmap& target, TProgress& progress);
// The same, with each 10 % step told to step and the picture's size, once
// the header is read, to header (both on the decoding thread).
void DecodePicture(std::vector<std::uint8_t> jpeg, TIndexedBitmap& target, const std::function<void()>& step,
                   const std::function<void(int width, int height)>& header = {});
// The same, reading the bytes where they lie (they must outlive the call):
// for a block that someone else holds on to as well.
void DecodePicture(std::span<const std::uint8_t> jpeg, TIndexedBitmap& target, const std::function<void()>& step,
                   const std::function<void(int width, int height)>& header = {});

}  // namespace pzm
