#include "pieces/Bezier.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/LineWalk.h"

namespace pzm {

double TBezier::Bernstein(int k, int n, double t) {
    int factN = 1, factK = 1, factNK = 1;
    for (int i = 2; i <= n; ++i) factN *= i;
    for (int i = 2; i <= k; ++i) factK *= i;
    for (int i = 2; i <= n - k; ++i) factNK *= i;
    // The integer division is exact: for n = 3, k = 1 it is 6 / (2 * 1) = 3.
    double b = factN / (factNK * factK);
    for (int i = 0; i < k; ++i) b *= t;
    for (int i = 0; i < n - k; ++i) b *= 1 - t;
    return b;
}

void TBezier::Prepare(std::uint8_t* map, int width, int height, int columns, TColorBitmap* canvas) {
    Map = map;
    MapWidth = width;
    MapHeight = height;
    Canvas = canvas;
    if (Map) std::memset(Map, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // A cell narrower than 3 pixels would give no segment at all.
    Steps = std::clamp(columns > 0 ? width / columns / 3 : 1, 1, kMaxSteps);
    for (int n = 1; n <= 4; ++n)
        for (int k = 0; k <= n; ++k)
            for (int q = 0; q <= Steps; ++q) Basis[k][n][q] = Bernstein(k, n, static_cast<double>(q) / Steps);
}

void TBezier::LineTo(int x2, int y2) {
    // Only the points inside the target are walked: wrapped control points
    // put whole curves tens of thousands of pixels away.
    if (Map) {
        // In locals: the byte writes could otherwise alias this object's fields.
        std::uint8_t* const map = Map;
        const std::size_t stride = static_cast<std::size_t>(MapWidth);
        const std::uint8_t pen = Pen;
        WalkLineClipped(PenX, PenY, x2, y2, MapWidth, MapHeight, [map, stride, pen](int x, int y) {
            map[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] = pen;
        });
    } else if (Canvas) {
        WalkLineClipped(PenX, PenY, x2, y2, Canvas->Width(), Canvas->Height(),
                        [this](int x, int y) { Canvas->SetPixel(x, y, PenColor); });
    }
    PenX = x2;
    PenY = y2;
}

void TBezier::DrawCurve(const TPoint* points, int count) {
    const int n = count - 1;
    // At q = 0 only the first point has weight and at q = Steps only the last, so curves sharing
    // an end point meet exactly. A coordinate of -1 counts as 65535.
    for (int q = 0; q <= Steps; ++q) {
        double x = 0, y = 0;
        for (int k = 0; k <= n; ++k) {
            // Control points are 16-bit unsigned coordinates.
            x += Basis[k][n][q] * static_cast<std::uint16_t>(points[k].x);
            y += Basis[k][n][q] * static_cast<std::uint16_t>(points[k].y);
        }
        // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
        const int px = static_cast<int>(std::nearbyint(x));
        const int py = static_cast<int>(std::nearbyint(y));
        if (q == 0)
            MoveTo(px, py);
        else
            LineTo(px, py);
    }
}

}  // namespace pzm
