#pragma once
// Sixteen bytes compared at once (SSE2), for the construction's raster scans:
// bit k of the result stands for p[k]. Only where __SSE2__ is defined; the
// callers keep a byte-by-byte loop for the rest and for other machines.

#ifdef __SSE2__
#include <emmintrin.h>

#include <cstdint>

namespace pzm {

constexpr unsigned kAllBytes16 = 0xFFFF;

// Which of p[0..15] equal v.
inline unsigned EqualBytes16(const std::uint8_t* p, std::uint8_t v) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(v)))));
}

// Which of p[0..15] are 0.
inline unsigned ZeroBytes16(const std::uint8_t* p) { return EqualBytes16(p, 0); }

}  // namespace pzm
#endif
