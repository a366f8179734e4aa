/*
 * Hashes the trailer as raw bytes and uses the parsed one just to find the picture; any change to
 * this input or its order orphans progress already saved.
 */
#include "play/GiftKey.h"

#include <vector>

#include "gift/GiftFile.h"
#include "gift/GiftTrailer.h"
#include "platform/Sha256.h"

namespace pzm {

std::string GiftKey(const std::string& path, const GiftTrailer& trailer) {
    const std::vector<std::uint8_t> picture = ReadPictureBytes(path, trailer);
    const TGiftTrailerBytes tail = ReadGiftTrailerBytes(path);
    TSha256 sha;
    sha.Update(picture.data(), picture.size());
    sha.Update(tail.data(), tail.size());
    return sha.HexDigest();
}

}  // namespace pzm
