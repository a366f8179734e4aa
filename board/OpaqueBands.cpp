#include "board/OpaqueBands.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pzm {

namespace {

// A run of columns [begin, end).
struct TRun {
    int begin, end;
    friend bool operator==(const TRun&, const TRun&) = default;
};

// The first x in [x, end) of row (stride bytes) whose bit is bit, else end;
// 64 bits at a time.
int FindBit(const std::uint8_t* row, int stride, int x, int end, bool bit) {
    while (x < end) {
        const int byte = x >> 3;
        std::uint64_t w = 0;
        int valid = 64;
        if (byte + 8 <= stride) {
            std::memcpy(&w, row + byte, 8);
            w = __builtin_bswap64(w);
        } else {
            valid = 8 * (stride - byte);
            for (int k = 0; byte + k < stride; ++k) w |= std::uint64_t{row[byte + k]} << (56 - 8 * k);
        }
        const int shift = x & 7;
        w <<= shift;
        valid -= shift;
        if (!bit) w = ~w;
        if (valid < 64) w &= ~std::uint64_t{0} << (64 - valid);
        if (w) return std::min(end, x + __builtin_clzll(w));
        x += valid;
    }
    return end;
}

// Appends the clear runs of row (a mask row, stride bytes) over mask columns
// [begin, end) to runs, as board columns (mask column + shift); a run that
// continues the last one is joined to it.
void AddRuns(const std::uint8_t* row, int stride, int begin, int end, int shift, std::vector<TRun>& runs) {
    int x = begin;
    while (x < end) {
        const int a = FindBit(row, stride, x, end, false);
        if (a >= end) break;
        const int b = FindBit(row, stride, a, end, true);
        if (!runs.empty() && runs.back().end == a + shift)
            runs.back().end = b + shift;
        else
            runs.push_back({a + shift, b + shift});
        x = b;
    }
}

}  // namespace

void OpaqueBands(const TMonoBitmap& mask, const TRect& area, TPoint offset, int blockRows, std::vector<TRect>& out) {
    out.clear();
    const int w = mask.Width(), h = mask.Height();
    if (area.IsEmpty() || w <= 0 || h <= 0) return;
    blockRows = std::max(blockRows, 1);
    // The area's columns in the ring: one span, or two where it wraps.
    const int width = std::min(area.Width(), w);
    const int start = RingIndex(area.left + offset.x, w);
    const int firstEnd = std::min(start + width, w);
    const int firstShift = area.left - start;
    const int secondEnd = start + width - firstEnd;
    const int secondShift = firstShift + w;
    const auto stride = static_cast<std::size_t>(mask.Stride());
    // A block's rows ORed: a bit stays clear only where it is clear in every
    // row. In 64-bit words, the last one padded with set bits.
    const std::size_t words = (stride + 7) / 8;
    std::vector<std::uint64_t> ored(words);
    const auto* rows = reinterpret_cast<const std::uint8_t*>(ored.data());
    std::vector<TRun> block, band;
    int bandTop = area.top;
    const auto emit = [&](int bottom) {
        for (const TRun& r : band) out.push_back({r.begin, bandTop, r.end, bottom});
    };
    for (int top = area.top; top < area.bottom; top += blockRows) {
        const int bottom = std::min(area.bottom, top + blockRows);
        std::fill(ored.begin(), ored.end(), 0);
        for (int y = top; y < bottom; ++y) {
            const std::uint8_t* row = mask.Row(RingIndex(y + offset.y, h));
            std::uint64_t* __restrict o = ored.data();
            for (std::size_t k = 0; k + 1 < words; ++k) {
                std::uint64_t bits;
                std::memcpy(&bits, row + 8 * k, 8);
                o[k] |= bits;
            }
            std::uint64_t last = ~std::uint64_t{0};
            std::memcpy(&last, row + 8 * (words - 1), stride - 8 * (words - 1));
            o[words - 1] |= last;
        }
        block.clear();
        AddRuns(rows, mask.Stride(), start, firstEnd, firstShift, block);
        if (secondEnd > 0) AddRuns(rows, mask.Stride(), 0, secondEnd, secondShift, block);
        if (top == area.top) {
            band = block;
        } else if (block != band) {
            emit(top);
            band = block;
            bandTop = top;
        }
    }
    emit(area.bottom);
}

}  // namespace pzm
