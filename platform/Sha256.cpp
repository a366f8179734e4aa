/*
 * Hashes a byte stream block by block and returns the digest as hex. Update counts the bytes and
 * passes whole 64-byte blocks to Compress, keeping a remainder of under 64 bytes in FPending for
 * the next call. HexDigest sends the padding through Update too, then prints FState. It must come
 * last, since the padding becomes part of the state.
 */
#include "platform/Sha256.h"

#include <cstring>

namespace pzm {

namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// N must be 1 to 31: 0 would shift left by 32, which is undefined.
constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Built from single bytes, so the result does not depend on the machine's byte order: 61 62 63 80
// gives 0x61626380.
std::uint32_t LoadBig(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

TSha256::TSha256()
    : FState{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void TSha256::Compress(const std::uint8_t* data, std::size_t count) {
    std::uint32_t s[8];
    std::memcpy(s, FState.data(), sizeof s);
    for (; count > 0; --count, data += kBlock) {
        // The message schedule as a ring of 16 words, extended in place.
        std::uint32_t w[16];
        for (int i = 0; i < 16; ++i) w[i] = LoadBig(data + 4 * i);
        std::uint32_t a = s[0], b = s[1], c = s[2], d = s[3], e = s[4], f = s[5], g = s[6], h = s[7];
        // Unrolled, the eight working variables stay in registers without moves.
#pragma GCC unroll 64
        for (int i = 0; i < 64; ++i) {
            if (i >= 16) {
                // Slot i & 15 still holds word i-16, and the offsets 1, 14 and 9 reach words i-15,
                // i-2 and i-7: at i = 16, slot 0 is rewritten from slots 1, 14 and 9.
                const std::uint32_t w15 = w[(i + 1) & 15], w2 = w[(i + 14) & 15];
                const std::uint32_t s0 = Rotr(w15, 7) ^ Rotr(w15, 18) ^ (w15 >> 3);
                const std::uint32_t s1 = Rotr(w2, 17) ^ Rotr(w2, 19) ^ (w2 >> 10);
                w[i & 15] += s0 + w[(i + 9) & 15] + s1;
            }
            const std::uint32_t t1 =
                h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + (g ^ (e & (f ^ g))) + kRound[i] + w[i & 15];
            const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) | (c & (a | b)));
            // From h down, so that each variable is copied before it is overwritten; e needs the
            // old d.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        s[0] += a;
        s[1] += b;
        s[2] += c;
        s[3] += d;
        s[4] += e;
        s[5] += f;
        s[6] += g;
        s[7] += h;
    }
    std::memcpy(FState.data(), s, sizeof s);
}

void TSha256::Update(const void* data, std::size_t size) {
    auto p = static_cast<const std::uint8_t*>(data);
    FTotal += size;
    // With 10 bytes pending, 100 more give 54 to complete the block, and the other 46 become the
    // new remainder.
    if (FPendingSize > 0) {
        const std::size_t take = std::min(size, kBlock - FPendingSize);
        std::memcpy(FPending.data() + FPendingSize, p, take);
        FPendingSize += take;
        p += take;
        size -= take;
        if (FPendingSize < kBlock) return;
        Compress(FPending.data(), 1);
        FPendingSize = 0;
    }
    Compress(p, size / kBlock);
    p += size / kBlock * kBlock;
    size %= kBlock;
    if (size > 0) std::memcpy(FPending.data(), p, size);
    FPendingSize = size;
}

std::string TSha256::HexDigest() {
    // 0x80, zeros up to 8 bytes short of a block's end, the bit length big-endian.
    const std::uint64_t bits = FTotal * 8;
    std::uint8_t tail[2 * kBlock] = {0x80};
    // 0x80 and the length need 9 bytes: 55 pending bytes leave just that much room, while 56 run
    // into a second block with a tail of 72.
    const std::size_t tailSize = (FPendingSize < kBlock - 8 ? kBlock : 2 * kBlock) - FPendingSize;
    for (int i = 0; i < 8; ++i) tail[tailSize - 1 - i] = std::uint8_t(bits >> (8 * i));
    // The tail ends on a block boundary, so nothing stays pending. This call also adds to FTotal,
    // so the bit length has to be taken before it.
    Update(tail, tailSize);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (std::uint32_t word : FState)
        for (int shift = 28; shift >= 0; shift -= 4) hex += kHex[(word >> shift) & 0xF];
    return hex;
}

}  // namespace pzm
