/*
 * Hashes the picture's bytes and then the trailer's, in that order, into 64 hex digits; the
 * overload taking a path first reads both blocks from the file.
 */
#include "play/GiftKey.h"

#include <vector>

#include "gift/ReadFile.h"
#include "platform/Sha256.h"

namespace pzm {

std::string GiftKey(std::span<const std::uint8_t> picture, const TGiftTrailerBytes& trailer) {
    TSha256 sha;
    sha.Update(picture.data(), picture.size());
    sha.Update(trailer.data(), trailer.size());
    return sha.HexDigest();
}

std::string GiftKey(const std::string& path, const GiftTrailer& trailer) {
    const TReadFile file(path);
    return GiftKey(ReadPictureBlock(file, trailer), ReadTrailerBlock(file));
}

}  // namespace pzm
