#pragma once
// The opaque pixels of a lift's mask as banded rectangles, for a screen that
// copies them from its own earlier frame instead of receiving them again.

#include <vector>

#include "platform/Geometry.h"
#include "platform/Raster.h"

namespace pzm {

// The pixels of area (board pixels) whose mask bit is clear (a 0 bit belongs
// to the lift), the board pixel (x, y) reading the mask's bit at
// (x + offset.x, y + offset.y) wrapped round the mask's size (a ring buffer,
// as a large lift's window is). The rows go in blocks of blockRows from the
// area's top; a block keeps only the pixels clear in all its rows, so that a
// ragged edge gives a few rectangles rather than one band a row. The result,
// in out, is banded: sorted by top, then left; the rectangles of one band
// share top and bottom and do not touch; consecutive blocks with the same
// columns form one band.
void OpaqueBands(const TMonoBitmap& mask, const TRect& area, TPoint offset, int blockRows, std::vector<TRect>& out);

}  // namespace pzm
