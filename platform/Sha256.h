#pragma once
// SHA-256 of byte blocks fed in any number of pieces; hex digest.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pzm {

class TSha256 {
public:
    TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;

    void Update(const void* data, std::size_t size);
    // Lower-case hex of the digest; the object is spent afterwards.
    std::string HexDigest();

private:
    static constexpr std::size_t kBlock = 64;

    // Folds COUNT whole blocks from DATA into the state.
    void Compress(const std::uint8_t* data, std::size_t count);

    std::array<std::uint32_t, 8> FState;
    // Bytes of an unfinished block, waiting for the rest of it.
    std::array<std::uint8_t, kBlock> FPending{};
    std::size_t FPendingSize = 0;
    std::uint64_t FTotal = 0;
};

}  // namespace pzm
