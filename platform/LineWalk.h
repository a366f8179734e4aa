#pragma once
// The digital straight line: the points from (x0, y0) to (x1, y1), both ends
// included, one a step along the longer axis, the shorter axis following the
// error term. The cut draws its lines with it and slides follow it.

#include <cstdlib>

namespace pzm {

// Calls visit(x, y) for each point of the line in order.
template <class F>
void WalkLine(int x0, int y0, int x1, int y1, F&& visit) {
    const int dx = x1 - x0, dy = y1 - y0;
    const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    const int ax = std::abs(dx), ay = std::abs(dy);
    const bool xMajor = ax > ay;
    const int n = xMajor ? ax : ay;
    const int minor = xMajor ? ay : ax;
    const int eMinus = 2 * minor, ePlus = 2 * (minor - n);
    int e = 2 * minor - n;
    int x = x0, y = y0;
    for (int s = 0;; ++s) {
        visit(x, y);
        if (s == n) break;
        const bool minorStep = e >= 0;
        e += minorStep ? ePlus : eMinus;
        if (xMajor) {
            x += sx;
            if (minorStep) y += sy;
        } else {
            y += sy;
            if (minorStep) x += sx;
        }
    }
}

}  // namespace pzm
