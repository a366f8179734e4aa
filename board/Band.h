#pragma once
// TBand: the rubber band of a box selection. It is an overlay drawn by the
// shell over the board; the board buffer is never touched.

#include "platform/Geometry.h"

namespace pzm {

class TShell;

class TBand {
public:
    // Nothing is shown until the first Move.
    void Start(TShell& canvas, int x, int y);
    void Move(int x, int y);
    // Hides the band; returns it with left <= right and top <= bottom.
    TRect Finish();

    int StartX = 0, StartY = 0;  // board pixels
    int EndX = 0, EndY = 0;
    TShell* Canvas = nullptr;  // not owned
};

}  // namespace pzm
