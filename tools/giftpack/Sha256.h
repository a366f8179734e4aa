#pragma once
// SHA-256 of byte blocks fed in any number of pieces; hex digest.

#include <cstddef>
#include <cstdint>
#include <string>

namespace giftpack {

class TSha256 {
public:
    TSha256();
    void Update(const void* data, std::size_t size);
    // Lower-case hex of the digest; the object is spent afterwards.
    std::string HexDigest();

private:
    void Block(const std::uint8_t* p);

    std::uint32_t FState[8];
    std::uint8_t FBuffer[64];
    std::size_t FUsed = 0;
    std::uint64_t FLength = 0;
};

}  // namespace giftpack
