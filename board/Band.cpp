/*
 * Keeps the two corners of a rubber band: Move orders them just for display, so the band can flip
 * across its start, while Finish hides it and orders them for good.
 */
#include "board/Band.h"

#include <algorithm>

#include "platform/Shell.h"

namespace pzm {

void TBand::Start(TShell& canvas, int x, int y) {
    Canvas = &canvas;
    StartX = EndX = x;
    StartY = EndY = y;
}

void TBand::Move(int x, int y) {
    if (Canvas) Canvas->ShowBand({std::min(StartX, x), std::min(StartY, y), std::max(StartX, x), std::max(StartY, y)});
    EndX = x;
    EndY = y;
}

TRect TBand::Finish() {
    if (Canvas) Canvas->HideBand();
    if (EndX < StartX) std::swap(StartX, EndX);
    if (EndY < StartY) std::swap(StartY, EndY);
    return {StartX, StartY, EndX, EndY};
}

}  // namespace pzm
