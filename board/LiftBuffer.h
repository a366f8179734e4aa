#pragma once
// TLiftBuffer: which of the lift's pixels (counted from LiftRect's top-left)
// the lift image and its mask hold, and where. All of a small lift; of a large
// one a window: the part the board shows and a margin around it, which moves
// as frames need more. The two bitmaps are a ring buffer of the window's size
// holding the lift's pixel (x, y) at PixelAt(x, y), so that the window moves
// without a copy; the window as it was made lies in the buffer unsplit.
// The bitmaps stay the board's (LiftImage, LiftMask): the operations that
// change them take them as arguments.

#include <array>

#include "platform/Geometry.h"
#include "platform/Raster.h"

namespace pzm {

class TLiftBuffer {
public:
    // Made anew for window: the bitmaps take its size, black and clear, and
    // nothing is drawn. The look is kept.
    void Start(const TRect& window, TColorBitmap& image, TMonoBitmap& mask);
    // The look the lift is drawn with: its shadow depth (0 without) and outlines.
    void SetLook(int shadow, bool outlines) {
        FShadow = shadow;
        FOutlines = outlines;
    }
    // Moves the window to next, keeping what the buffer holds of the drawn
    // part where it is; a window of another size starts anew.
    void MoveWindow(const TRect& next, TColorBitmap& image, TMonoBitmap& mask);
    // Draws what grown (within the window, holding the drawn part) holds that
    // is not drawn yet, then counts grown as drawn. draw(rect, offset, used)
    // draws the lift's pixels rect + offset into rect of the bitmaps, whose
    // mask is clear there; the image is black there unless used, when the
    // buffer held other pixels there and draw fills it with black itself.
    template <class F>
    void Draw(const TRect& grown, TMonoBitmap& mask, F draw);

    const TRect& Window() const { return FWindow; }
    const TRect& Drawn() const { return FDrawn; }
    int Shadow() const { return FShadow; }
    bool Outlines() const { return FOutlines; }
    bool Holds(const TRect& want) const { return FDrawn.Intersect(want) == want; }
    // Where the bitmaps hold the lift's pixel (x, y) of the drawn part.
    TPoint PixelAt(int x, int y) const { return {RingIndex(x - FOrigin.x, FWidth), RingIndex(y - FOrigin.y, FHeight)}; }
    // The buffer's pixels of the lift's pixels r; past the buffer's right or
    // bottom edge they wrap round to its left or top (as TDirty reads them).
    TRect BufferRect(const TRect& r) const { return r.Offset(-FOrigin.x, -FOrigin.y); }

private:
    TRect FWindow;
    TRect FDrawn;                 // the part of the window drawn so far
    TRect FWritten;               // bounds the buffer pixels drawn since it was made black and clear
    TPoint FOrigin;               // the lift pixel at the buffer's top-left
    int FWidth = 0, FHeight = 0;  // the buffer's size, the window's
    int FShadow = 0;
    bool FOutlines = true;
};

template <class F>
void TLiftBuffer::Draw(const TRect& grown, TMonoBitmap& mask, F draw) {
    std::array<TRect, 4> parts{};
    const int count = OutsideParts(grown, FDrawn, parts);
    for (int i = 0; i < count; ++i) {
        std::array<TRingPart, 4> ring{};
        const int pieces = RingParts(BufferRect(parts[static_cast<std::size_t>(i)]), FWidth, FHeight, ring);
        for (int k = 0; k < pieces; ++k) {
            const TRingPart& part = ring[static_cast<std::size_t>(k)];
            const bool used = part.Rect.Intersects(FWritten);
            if (used) mask.Fill(part.Rect, true);
            draw(part.Rect, TPoint{part.Offset.x + FOrigin.x, part.Offset.y + FOrigin.y}, used);
            FWritten = FWritten.Union(part.Rect);
        }
    }
    FDrawn = grown;
}

}  // namespace pzm
