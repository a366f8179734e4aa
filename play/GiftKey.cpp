#include "play/GiftKey.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>
#include <vector>

#include "gift/GiftFile.h"
#include "gift/GiftTrailer.h"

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
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned size = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), picture.data(), picture.size()) != 1 ||
        EVP_DigestUpdate(ctx.get(), tail.data(), tail.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &size) != 1)
        throw EError("The gift's digest cannot be computed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

}  // namespace pzm
