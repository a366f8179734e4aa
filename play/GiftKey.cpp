#include "play/GiftKey.h"

#include <fstream>
#include <vector>

#include "gift/GiftFile.h"
#include "gift/GiftTrailer.h"
#include "platform/Sha256.h"

namespace pzm {

namespace {

// The last kGiftTrailerSize bytes of the file, as they stand.
std::vector<unsigned char> TrailerBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw EFOpenError(path);
    f.seekg(0, std::ios::end);
    const std::streamoff size = f.tellg();
    if (size < static_cast<std::streamoff>(kGiftTrailerSize)) throw EReadError();
    f.seekg(size - static_cast<std::streamoff>(kGiftTrailerSize));
    std::vector<unsigned char> bytes(kGiftTrailerSize);
    if (!f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) throw EReadError();
    return bytes;
}

}  // namespace

std::string GiftKey(const std::string& path, const GiftTrailer& trailer) {
    const std::vector<std::uint8_t> picture = ReadPictureBytes(path, trailer);
    const std::vector<unsigned char> tail = TrailerBytes(path);
    TSha256 sha;
    sha.Update(picture.data(), picture.size());
    sha.Update(tail.data(), tail.size());
    return sha.HexDigest();
}

}  // namespace pzm
