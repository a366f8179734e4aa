#include "platform/Raster.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

namespace pzm {

// Trims the blit in place; on false its fields are of no use. Example: sx -3, dx 5, w 10 becomes
// sx 0, dx 8, w 7, and a clip starting at 10 then makes it sx 2, dx 10, w 5.
bool ClipBlit(TBlit& b, const TRect& clip, int srcWidth, int srcHeight) {
    // Source bounds first: negative source offsets move the target too.
    if (b.sx < 0) {
        b.dx -= b.sx;
        b.w += b.sx;
        b.sx = 0;
    }
    if (b.sy < 0) {
        b.dy -= b.sy;
        b.h += b.sy;
        b.sy = 0;
    }
    // This comes after the negative offsets are dealt with, so sx is the true start; a start
    // beyond the source gives a negative width, which the final test rejects.
    b.w = std::min(b.w, srcWidth - b.sx);
    b.h = std::min(b.h, srcHeight - b.sy);
    if (b.dx < clip.left) {
        const int d = clip.left - b.dx;
        b.dx += d;
        b.sx += d;
        b.w -= d;
    }
    if (b.dy < clip.top) {
        const int d = clip.top - b.dy;
        b.dy += d;
        b.sy += d;
        b.h -= d;
    }
    b.w = std::min(b.w, clip.right - b.dx);
    b.h = std::min(b.h, clip.bottom - b.dy);
    return b.w > 0 && b.h > 0;
}

namespace {

TBlit MakeBlit(const TRect& src, int dx, int dy) { return {dx, dy, src.left, src.top, src.Width(), src.Height()}; }

// The k-th row of a blit to write: a copy within one bitmap downwards goes
// from the last row up, so that no source row is overwritten before it is read.
inline int BlitRow(const TBlit& b, int k, bool sameBitmap) { return sameBitmap && b.dy > b.sy ? b.h - 1 - k : k; }

// Eight mask bits of a packed row from bit position pos, the first in the top
// bit. Reads the byte after pos's, which rows and bitmaps leave room for.
inline std::uint8_t MaskBits8(const std::uint8_t* row, int pos) {
    const int byte = pos >> 3;
    const int shift = pos & 7;
    if (shift == 0) return row[byte];
    return static_cast<std::uint8_t>((row[byte] << shift) | (row[byte + 1] >> (8 - shift)));
}

// For each byte of mask bits, the eight pixel masks: white bit -> kWhite32, black bit -> kBlack32.
struct TExpandTable {
    std::array<std::array<TColor32, 8>, 256> v{};
    TExpandTable() {
        // The highest bit is the leftmost pixel: 0x80 gives white at index 0 and black at the
        // other seven.
        for (int b = 0; b < 256; ++b)
            for (int k = 0; k < 8; ++k) v[b][k] = ((b >> (7 - k)) & 1) ? kWhite32 : kBlack32;
    }
};
// Filled by a constructor at start-up, so static objects of other source files cannot count on it
// in their own constructors.
const TExpandTable kExpand;

// Applies op(dest, expandedMaskPixel) across one row of w pixels.
template <class Op>
inline void MaskRow(TColor32* __restrict d, const std::uint8_t* __restrict srow, int sx, int w, Op op) {
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const auto& m = kExpand.v[MaskBits8(srow, sx + x)];
        for (int k = 0; k < 8; ++k) d[x + k] = op(d[x + k], m[k]);
    }
    if (x < w) {
        const auto& m = kExpand.v[MaskBits8(srow, sx + x)];
        for (int k = 0; x + k < w; ++k) d[x + k] = op(d[x + k], m[k]);
    }
}

// Applies op(dest, source) across one row; blocks of eight with a fixed trip
// count so the compiler vectorises them at -O2 as well.
template <class Op>
inline void ColorRow(TColor32* __restrict d, const TColor32* __restrict p, int w, Op op) {
    int x = 0;
    for (; x + 8 <= w; x += 8)
        for (int k = 0; k < 8; ++k) d[x + k] = op(d[x + k], p[x + k]);
    for (; x < w; ++x) d[x] = op(d[x], p[x]);
}

// (base AND expanded mask) OR image across one row; the blocks of eight
// vectorise like ColorRow's. Eight black bits give the image's eight pixels
// without reading the base: an opaque base ANDed with black is black, which
// ORed with an opaque image pixel leaves that pixel. A run of such blocks is
// one copy (block by block, the compiler made each a call of its own).
inline void ComposeRow(TColor32* __restrict d, const TColor32* __restrict c, const TColor32* __restrict p,
                       const std::uint8_t* __restrict srow, int sx, int w) {
    int x = 0;
    while (x + 8 <= w) {
        const std::uint8_t bits = MaskBits8(srow, sx + x);
        if (bits == 0) {
            int end = x + 8;
            while (end + 8 <= w && MaskBits8(srow, sx + end) == 0) end += 8;
            std::memcpy(d + x, p + x, sizeof(TColor32) * static_cast<std::size_t>(end - x));
            x = end;
            continue;
        }
        const auto& m = kExpand.v[bits];
        for (int k = 0; k < 8; ++k) d[x + k] = (c[x + k] & m[k]) | p[x + k];
        x += 8;
    }
    if (x < w) {
        const auto& m = kExpand.v[MaskBits8(srow, sx + x)];
        for (int k = 0; x + k < w; ++k) d[x + k] = (c[x + k] & m[k]) | p[x + k];
    }
}

}  // namespace

// The old pixels are lost and the clip goes back to the whole bitmap. Negative sizes become 0.
void TColorBitmap::SetSize(int w, int h) {
    FWidth = std::max(w, 0);
    FHeight = std::max(h, 0);
    FPixels.assign(static_cast<std::size_t>(FWidth) * FHeight, kBlack32);
    FClip = Bounds();
}

void TColorBitmap::Reshape(int w, int h) {
    FWidth = std::max(w, 0);
    FHeight = std::max(h, 0);
    const std::size_t count = static_cast<std::size_t>(FWidth) * FHeight;
    // A larger block: the old pixels are not worth copying into it.
    if (count > FPixels.capacity()) std::vector<TColor32>().swap(FPixels);
    FPixels.resize(count);
    FClip = Bounds();
}

void TColorBitmap::Fill(const TRect& r, TColor32 c) {
    // Without overlap Intersect gives an all-zero rectangle, and the loop does not run.
    const TRect f = r.Intersect(FClip);
    for (int y = f.top; y < f.bottom; ++y) std::fill(Row(y) + f.left, Row(y) + f.right, c);
}

void TColorBitmap::Copy(const TColorBitmap& s, const TRect& src, int dx, int dy) {
    TBlit b = MakeBlit(src, dx, dy);
    if (!ClipBlit(b, FClip, s.FWidth, s.FHeight)) return;
    for (int k = 0; k < b.h; ++k) {
        const int y = BlitRow(b, k, &s == this);
        // memmove, since within one bitmap a row can overlap itself when moved sideways. BlitRow
        // takes care of overlap between rows.
        std::memmove(Row(b.dy + y) + b.dx, s.Row(b.sy + y) + b.sx, static_cast<std::size_t>(b.w) * 4);
    }
}

void TColorBitmap::Or(const TColorBitmap& s, const TRect& src, int dx, int dy) {
    // ColorRow promises the compiler through __restrict that its rows do not overlap, which a
    // bitmap combined with itself could break.
    assert(&s != this);
    TBlit b = MakeBlit(src, dx, dy);
    if (!ClipBlit(b, FClip, s.FWidth, s.FHeight)) return;
    for (int y = 0; y < b.h; ++y) {
        ColorRow(Row(b.dy + y) + b.dx, s.Row(b.sy + y) + b.sx, b.w, [](TColor32 d, TColor32 v) { return d | v; });
    }
}

void TColorBitmap::And(const TColorBitmap& s, const TRect& src, int dx, int dy) {
    assert(&s != this);
    TBlit b = MakeBlit(src, dx, dy);
    if (!ClipBlit(b, FClip, s.FWidth, s.FHeight)) return;
    for (int y = 0; y < b.h; ++y) {
        ColorRow(Row(b.dy + y) + b.dx, s.Row(b.sy + y) + b.sx, b.w, [](TColor32 d, TColor32 v) { return d & v; });
    }
}

// Black mask bits turn the target black. White ones keep its colour but clear the top byte, as the
// expanded white is 0x00FFFFFF.
void TColorBitmap::AndMask(const TMonoBitmap& m, const TRect& src, int dx, int dy) {
    TBlit b = MakeBlit(src, dx, dy);
    if (!ClipBlit(b, FClip, m.Width(), m.Height())) return;
    for (int y = 0; y < b.h; ++y)
        MaskRow(Row(b.dy + y) + b.dx, m.Row(b.sy + y), b.sx, b.w, [](TColor32 d, TColor32 k) { return d & k; });
}

void TColorBitmap::Compose(const TColorBitmap& base, const TColorBitmap& image, const TMonoBitmap& m, const TRect& src,
                           int dx, int dy) {
    assert(&base != this && &image != this);
    TBlit b = MakeBlit(src, dx, dy);
    // base is read at the target's position, not the source's, so its bounds limit the target
    // side. Image and mask share the source position, so the smaller of the two limits the source
    // side.
    if (!ClipBlit(b, FClip.Intersect(base.Bounds()), std::min(image.FWidth, m.Width()),
                  std::min(image.FHeight, m.Height())))
        return;
    for (int y = 0; y < b.h; ++y)
        ComposeRow(Row(b.dy + y) + b.dx, base.Row(b.dy + y) + b.dx, image.Row(b.sy + y) + b.sx, m.Row(b.sy + y), b.sx,
                   b.w);
}

void TColorBitmap::MergePaintMask(const TMonoBitmap& m, const TRect& src, int dx, int dy) {
    TBlit b = MakeBlit(src, dx, dy);
    if (!ClipBlit(b, FClip, m.Width(), m.Height())) return;
    for (int y = 0; y < b.h; ++y)
        MaskRow(Row(b.dy + y) + b.dx, m.Row(b.sy + y), b.sx, b.w,
                [](TColor32 d, TColor32 k) { return d | (~k & kRgbBits32); });
}

void TColorBitmap::CopyIndexed(const TIndexedBitmap& s, const TRect& src, int dx, int dy) {
    TBlit b = MakeBlit(src, dx, dy);
    if (!ClipBlit(b, FClip, s.Width(), s.Height())) return;
    std::array<TColor32, 256> pal{};
    std::copy_n(s.Palette.begin(), std::min<std::size_t>(s.Palette.size(), 256), pal.begin());
    for (auto& c : pal) c = Opaque32(c);
    for (int y = 0; y < b.h; ++y) {
        TColor32* d = Row(b.dy + y) + b.dx;
        const std::uint8_t* p = s.Row(b.sy + y) + b.sx;
        for (int x = 0; x < b.w; ++x) d[x] = pal[p[x]];
    }
}

// Sets sizes, stride and clip but not the bits; SetSize and Assign must size FBits right after.
void TMonoBitmap::Resize(int w, int h) {
    FWidth = std::max(w, 0);
    FHeight = std::max(h, 0);
    FStride = StrideFor(FWidth);
    FClip = Bounds();
}

void TMonoBitmap::SetSize(int w, int h) {
    Resize(w, h);
    // All pixels start white. The extra byte is the one FetchBits may read past the last row.
    FBits.assign(ByteSize() + 1, 0xFF);
}

// bits must supply ByteSize() bytes in this bitmap's stride and must not point into this bitmap,
// whose own bits are cleared first.
void TMonoBitmap::Assign(int w, int h, const std::uint8_t* bits) {
    Resize(w, h);
    // Copied once, not filled first; the spare byte as SetSize leaves it.
    FBits.clear();
    FBits.reserve(ByteSize() + 1);
    FBits.insert(FBits.end(), bits, bits + ByteSize());
    FBits.push_back(0xFF);
}

void TMonoBitmap::Fill(const TRect& r, bool white) {
    const TRect f = r.Intersect(FClip);
    const std::uint8_t full = white ? 0xFF : 0x00;
    for (int y = f.top; y < f.bottom; ++y) {
        std::uint8_t* row = Row(y);
        int x = f.left;
        // Single pixels up to a byte boundary, whole bytes, then the rest: for 5 to 30, pixels 5
        // to 7, two bytes for 8 to 23, then 24 to 29. A span within one byte ends in this first
        // loop.
        for (; x < f.right && (x & 7); ++x) SetBit(x, y, white);
        if (const int bytes = (f.right - x) / 8; bytes > 0) {
            std::memset(row + (x >> 3), full, static_cast<std::size_t>(bytes));
            x += bytes * 8;
        }
        for (; x < f.right; ++x) SetBit(x, y, white);
    }
}

void TMonoBitmap::Invert(const TRect& r) {
    const TRect f = r.Intersect(FClip);
    for (int y = f.top; y < f.bottom; ++y) {
        std::uint8_t* row = Row(y);
        int x = f.left;
        // Pixel 10 is mask 0x20 in byte 1.
        for (; x < f.right && (x & 7); ++x) row[x >> 3] ^= static_cast<std::uint8_t>(0x80u >> (x & 7));
        for (; x + 8 <= f.right; x += 8) row[x >> 3] = static_cast<std::uint8_t>(~row[x >> 3]);
        for (; x < f.right; ++x) row[x >> 3] ^= static_cast<std::uint8_t>(0x80u >> (x & 7));
    }
}

template <class Op>
void TMonoBitmap::Combine(const TMonoBitmap& s, const TRect& src, int dx, int dy, Op op) {
    TBlit b = MakeBlit(src, dx, dy);
    if (!ClipBlit(b, FClip, s.FWidth, s.FHeight)) return;
    // Rows may overlap when source and target are one bitmap: each source
    // row is copied first, and the rows go in the order that reads each
    // before it is written.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(s.FStride) + 1);
    for (int k = 0; k < b.h; ++k) {
        const int y = BlitRow(b, k, &s == this);
        std::memcpy(line.data(), s.Row(b.sy + y), static_cast<std::size_t>(s.FStride));
        std::uint8_t* d = Row(b.dy + y);
        // A part of one target byte: n pixels from pixel x on, through a mask
        // of their bits.
        const auto part = [&](int x, int n) {
            const int dxp = b.dx + x, shift = dxp & 7;
            const unsigned mask = (0xFFu >> shift) & (0xFFu << (8 - shift - n));
            const unsigned sv = static_cast<unsigned>(MaskBits8(line.data(), b.sx + x)) >> shift;
            std::uint8_t& db = d[dxp >> 3];
            db = static_cast<std::uint8_t>((db & ~mask) | (op(db, sv) & mask));
        };
        // Leading pixels up to the target's byte boundary, whole bytes, the rest.
        int x = std::min(b.w, (8 - (b.dx & 7)) & 7);
        if (x > 0) part(0, x);
        for (; x + 8 <= b.w; x += 8) {
            std::uint8_t& db = d[(b.dx + x) >> 3];
            db = static_cast<std::uint8_t>(op(db, MaskBits8(line.data(), b.sx + x)));
        }
        if (x < b.w) part(x, b.w - x);
    }
}

void TMonoBitmap::Copy(const TMonoBitmap& s, const TRect& src, int dx, int dy) {
    Combine(s, src, dx, dy, [](unsigned, unsigned sv) { return sv; });
}

// A pixel stays white only where both bitmaps are white, so black areas add up over several calls.
void TMonoBitmap::And(const TMonoBitmap& s, const TRect& src, int dx, int dy) {
    Combine(s, src, dx, dy, [](unsigned d, unsigned sv) { return d & sv; });
}

void TColorBitmap::PaintIndexed(const TIndexedBitmap& s, const TMonoBitmap& m, const TRect& src, int dx, int dy) {
    TBlit b = MakeBlit(src, dx, dy);
    if (!ClipBlit(b, FClip, std::min(s.Width(), m.Width()), std::min(s.Height(), m.Height()))) return;
    std::array<TColor32, 256> pal{};
    std::copy_n(s.Palette.begin(), std::min<std::size_t>(s.Palette.size(), 256), pal.begin());
    for (auto& c : pal) c = Opaque32(c);
    for (int y = 0; y < b.h; ++y) {
        TColor32* __restrict d = Row(b.dy + y) + b.dx;
        const std::uint8_t* __restrict p = s.Row(b.sy + y) + b.sx;
        const std::uint8_t* mrow = m.Row(b.sy + y);
        for (int x = 0; x < b.w; x += 8) {
            const std::uint8_t bits = MaskBits8(mrow, b.sx + x);
            const int n = std::min(8, b.w - x);
            if (n == 8 && bits == 0) {  // inside the piece
                for (int k = 0; k < 8; ++k) d[x + k] = pal[p[x + k]];
                continue;
            }
            if (n == 8 && bits == 0xFF) continue;  // outside
            for (int k = 0; k < n; ++k)
                if (!((bits >> (7 - k)) & 1)) d[x + k] = pal[p[x + k]];
        }
    }
}

// Moves index bytes without their palette, so both bitmaps need the same palette for the colours
// to hold. The whole bitmap is the clip here.
void TIndexedBitmap::Copy(const TIndexedBitmap& s, const TRect& src, int dx, int dy) {
    TBlit b = MakeBlit(src, dx, dy);
    if (!ClipBlit(b, Bounds(), s.FWidth, s.FHeight)) return;
    for (int k = 0; k < b.h; ++k) {
        const int y = BlitRow(b, k, &s == this);
        std::memmove(Row(b.dy + y) + b.dx, s.Row(b.sy + y) + b.sx, static_cast<std::size_t>(b.w));
    }
}

void TIndexedBitmap::SetSize(int w, int h) {
    FWidth = std::max(w, 0);
    FHeight = std::max(h, 0);
    // Released first, so that the old and the new block are never held together.
    decltype(FPixels)().swap(FPixels);
    decltype(FPixels)(static_cast<std::size_t>(FWidth) * FHeight).swap(FPixels);
}

}  // namespace pzm
