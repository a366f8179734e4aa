#pragma once
// Our raster layer: 32-bit colour bitmaps, 1-bit masks and 8-bit palette
// pictures, with whole-rectangle raster operations. Each operation clips its
// rectangle once against the target's bounds and clip rectangle and the
// source's bounds, then runs row-wise loops over contiguous memory.
//
// Colour pixels are 0xFFRRGGBB, QImage::Format_RGB32's layout with the top
// byte at 0xFF as Qt requires: a surface with alpha (a Wayland window) shows
// them opaque. Black is 0xFF000000 and white 0xFFFFFFFF, so on such words AND
// with a black mask gives black and OR with black leaves a pixel unchanged;
// a palette colour gets its top byte where it enters a colour bitmap.
// Mask bits: 0 = black = belongs to a piece, 1 = white = background.

#include <cstdint>
#include <vector>

#include "platform/Geometry.h"
#include "platform/ZeroedBytes.h"

namespace pzm {

using TColor32 = std::uint32_t;
constexpr TColor32 kOpaque32 = 0xFF000000;  // the top byte of every colour pixel
constexpr TColor32 kRgbBits32 = 0x00FFFFFF;
constexpr TColor32 kBlack32 = kOpaque32;
constexpr TColor32 kWhite32 = kOpaque32 | kRgbBits32;

// A colour from its components, and back.
constexpr TColor32 Rgb32(unsigned r, unsigned g, unsigned b) { return kOpaque32 | (r << 16) | (g << 8) | b; }
constexpr TColor32 Opaque32(TColor32 c) { return c | kOpaque32; }
constexpr unsigned Red32(TColor32 c) { return (c >> 16) & 0xFF; }
constexpr unsigned Green32(TColor32 c) { return (c >> 8) & 0xFF; }
constexpr unsigned Blue32(TColor32 c) { return c & 0xFF; }

class TMonoBitmap;
class TIndexedBitmap;

// Shared clipping: target rectangle dst (in target pixels) fed from source
// offset (sx, sy). Returns false when nothing remains.
struct TBlit {
    int dx, dy, sx, sy, w, h;
};
bool ClipBlit(TBlit& b, const TRect& targetClip, int srcWidth, int srcHeight);

class TColorBitmap {
public:
    TColorBitmap() = default;
    TColorBitmap(int w, int h) { SetSize(w, h); }

    // New size; every pixel black. Resets the clip to the whole bitmap.
    void SetSize(int w, int h);
    // New size for a caller that then writes every pixel: what the pixels
    // hold until then is left as it comes (no pass over them when the board
    // keeps or shrinks its size; a grown one comes zeroed). Resets the clip.
    void Reshape(int w, int h);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TRect Bounds() const { return {0, 0, FWidth, FHeight}; }
    bool Empty() const { return FWidth <= 0 || FHeight <= 0; }

    TColor32* Row(int y) { return FPixels.data() + static_cast<std::size_t>(y) * FWidth; }
    const TColor32* Row(int y) const { return FPixels.data() + static_cast<std::size_t>(y) * FWidth; }
    TColor32* Data() { return FPixels.data(); }
    const TColor32* Data() const { return FPixels.data(); }
    std::size_t StrideBytes() const { return static_cast<std::size_t>(FWidth) * 4; }

    TColor32 Pixel(int x, int y) const { return Row(y)[x]; }
    void SetPixel(int x, int y, TColor32 c) { Row(y)[x] = c; }

    // Drawing is limited to this rectangle (within the bounds).
    void SetClip(const TRect& r) { FClip = r.Intersect(Bounds()); }
    void ResetClip() { FClip = Bounds(); }
    const TRect& Clip() const { return FClip; }

    void Fill(const TRect& r, TColor32 c);
    // Source rectangle src of the other bitmap onto (dx, dy) of this one.
    // Copy may take this bitmap as its own source, overlapping rectangles
    // included; Or and And need another bitmap (their rows never alias).
    void Copy(const TColorBitmap& s, const TRect& src, int dx, int dy);
    void Or(const TColorBitmap& s, const TRect& src, int dx, int dy);
    void And(const TColorBitmap& s, const TRect& src, int dx, int dy);
    // dest AND mask (a 0 bit clears the pixel to black).
    void AndMask(const TMonoBitmap& m, const TRect& src, int dx, int dy);
    // In one pass what Copy from base at (dx, dy), AndMask and Or of src
    // would leave: (base AND mask) OR image, for opaque base and image
    // pixels. base has this bitmap's size and gives the pixel at the same
    // place; image and mask share one size.
    void Compose(const TColorBitmap& base, const TColorBitmap& image, const TMonoBitmap& m, const TRect& src, int dx,
                 int dy);
    // dest OR NOT mask (a 0 bit turns the pixel white).
    void MergePaintMask(const TMonoBitmap& m, const TRect& src, int dx, int dy);
    // Palette picture pixels, looked up in its palette.
    void CopyIndexed(const TIndexedBitmap& s, const TRect& src, int dx, int dy);
    // Where the mask has a 0 bit, the source's palette colour (made opaque);
    // elsewhere the pixel kept, as an AND with the expanded mask and an OR of
    // a sheet made so would leave them.
    void PaintIndexed(const TIndexedBitmap& s, const TMonoBitmap& m, const TRect& src, int dx, int dy);

    friend bool operator==(const TColorBitmap& a, const TColorBitmap& b) {
        return a.FWidth == b.FWidth && a.FHeight == b.FHeight && a.FPixels == b.FPixels;
    }

private:
    int FWidth = 0;
    int FHeight = 0;
    TRect FClip;
    std::vector<TColor32> FPixels;
};

class TMonoBitmap {
public:
    TMonoBitmap() = default;
    TMonoBitmap(int w, int h) { SetSize(w, h); }

    // New size; every bit white (1). Rows are a whole number of 16-bit words.
    void SetSize(int w, int h);
    // Adopts packed rows (leftmost pixel in the top bit, StrideFor(w) bytes a row).
    void Assign(int w, int h, const std::uint8_t* bits);
    static int StrideFor(int w) { return ((w + 15) / 16) * 2; }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Stride() const { return FStride; }
    TRect Bounds() const { return {0, 0, FWidth, FHeight}; }

    std::uint8_t* Row(int y) { return FBits.data() + static_cast<std::size_t>(y) * FStride; }
    const std::uint8_t* Row(int y) const { return FBits.data() + static_cast<std::size_t>(y) * FStride; }
    const std::uint8_t* Data() const { return FBits.data(); }
    std::size_t ByteSize() const { return static_cast<std::size_t>(FStride) * FHeight; }

    bool Bit(int x, int y) const { return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1; }
    void SetBit(int x, int y, bool white) {
        std::uint8_t& b = Row(y)[x >> 3];
        const std::uint8_t m = static_cast<std::uint8_t>(0x80u >> (x & 7));
        b = white ? static_cast<std::uint8_t>(b | m) : static_cast<std::uint8_t>(b & ~m);
    }

    void SetClip(const TRect& r) { FClip = r.Intersect(Bounds()); }
    void ResetClip() { FClip = Bounds(); }

    void Fill(const TRect& r, bool white);
    void Invert(const TRect& r);
    // Both may take this bitmap as their own source, overlapping rectangles included.
    void Copy(const TMonoBitmap& s, const TRect& src, int dx, int dy);
    void And(const TMonoBitmap& s, const TRect& src, int dx, int dy);

    friend bool operator==(const TMonoBitmap& a, const TMonoBitmap& b) {
        return a.FWidth == b.FWidth && a.FHeight == b.FHeight && a.FBits == b.FBits;
    }

private:
    template <class Op>
    void Combine(const TMonoBitmap& s, const TRect& src, int dx, int dy, Op op);
    // Width, height and stride of a new size, the clip reset to it; the bits are the caller's.
    void Resize(int w, int h);

    int FWidth = 0;
    int FHeight = 0;
    int FStride = 0;
    TRect FClip;
    std::vector<std::uint8_t> FBits;  // one spare byte at the end for unaligned reads
};

// An 8-bit picture with its palette (at most 256 entries, 0x00RRGGBB).
class TIndexedBitmap {
public:
    TIndexedBitmap() = default;
    TIndexedBitmap(int w, int h) { SetSize(w, h); }
    // New size; every index 0. The palette stays.
    void SetSize(int w, int h);
    // Indices only; the palette stays.
    void Copy(const TIndexedBitmap& s, const TRect& src, int dx, int dy);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TRect Bounds() const { return {0, 0, FWidth, FHeight}; }
    std::uint8_t* Row(int y) { return FPixels.data() + static_cast<std::size_t>(y) * FWidth; }
    const std::uint8_t* Row(int y) const { return FPixels.data() + static_cast<std::size_t>(y) * FWidth; }
    std::uint8_t* Data() { return FPixels.data(); }
    const std::uint8_t* Data() const { return FPixels.data(); }
    std::uint8_t Index(int x, int y) const { return Row(y)[x]; }
    TColor32 Pixel(int x, int y) const { return Palette[Row(y)[x]]; }

    std::vector<TColor32> Palette;

    friend bool operator==(const TIndexedBitmap& a, const TIndexedBitmap& b) {
        return a.FWidth == b.FWidth && a.FHeight == b.FHeight && a.FPixels == b.FPixels && a.Palette == b.Palette;
    }

private:
    int FWidth = 0;
    int FHeight = 0;
    // Only ever made whole at its size (SetSize, copies): zeroed by calloc.
    TZeroedBytes FPixels;
};

}  // namespace pzm
