#pragma once
// The identity of a gift's puzzle, for its saved progress: SHA-256 of the
// picture bytes followed by the 3407 trailer bytes, in lower-case hex. An
// edited picture or trailer (other pieces, seed, texts) gives another key;
// the song and the player's own code do not count.

#include <cstdint>
#include <span>
#include <string>

#include "gift/GiftTrailer.h"

namespace pzm {

// From the blocks as read.
std::string GiftKey(std::span<const std::uint8_t> picture, const TGiftTrailerBytes& trailer);

// Reads the package (once); raises the file layer's errors on a file that
// cannot be read.
std::string GiftKey(const std::string& path, const GiftTrailer& trailer);

}  // namespace pzm
