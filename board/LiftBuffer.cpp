/*
 * Sizes the lift's ring buffer for a window, then slides an equal-sized window by changing
 * rectangles alone.
 */
#include "board/LiftBuffer.h"

namespace pzm {

void TLiftBuffer::Start(const TRect& window, TColorBitmap& image, TMonoBitmap& mask) {
    FWindow = window;
    image.SetSize(window.Width(), window.Height());
    mask.SetSize(window.Width(), window.Height());
    FWidth = image.Width();
    FHeight = image.Height();
    FOrigin = window.TopLeft();
    FDrawn = {};
    FWritten = {};
}

void TLiftBuffer::MoveWindow(const TRect& next, TColorBitmap& image, TMonoBitmap& mask) {
    if (next.Width() != FWidth || next.Height() != FHeight) {
        Start(next, image, mask);
        return;
    }
    // FOrigin stays, so pixels kept still map to the same places: with columns 0 to 100 drawn, a
    // window 40 to 140 keeps 40 to 100.
    FDrawn = FDrawn.Intersect(next);
    FWindow = next;
}

}  // namespace pzm
