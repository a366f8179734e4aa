#pragma once
// TBezier: the cut's curve engine. Evaluates quadratic and cubic Bezier
// curves from a precomputed Bernstein table and draws them as pixel lines,
// either into a byte raster (the cut map, one label a line pixel) or onto a
// colour bitmap (the piece size preview). Every write is clipped to the
// target, so lines that wander off it are cut short, never drawn outside.

#include <cstdint>

#include "platform/Geometry.h"
#include "platform/Raster.h"

namespace pzm {

class TBezier {
public:
    static constexpr int kMaxSteps = 40;

    std::uint8_t* Map = nullptr;     // width * height bytes, row stride = MapWidth; not owned
    TColorBitmap* Canvas = nullptr;  // not owned
    int MapWidth = 0;
    int MapHeight = 0;
    int PenX = 0;
    int PenY = 0;
    int Steps = 1;                           // line segments per curve, 1..40
    std::uint8_t Pen = 0;                    // value raster lines write
    TColor32 PenColor = 0;                   // colour canvas lines write
    double Basis[5][5][kMaxSteps + 1] = {};  // [control point k][degree n][step q]

    // Zeroes the map (when given), sets Steps from the nominal cell width
    // and fills the Bernstein table for those steps (the curves read no other).
    void Prepare(std::uint8_t* map, int width, int height, int columns, TColorBitmap* canvas);
    void SetPen(std::uint8_t value) { Pen = value; }
    void MoveTo(int x, int y) {
        PenX = x;
        PenY = y;
    }
    // Both end pixels are written; a zero-length line writes one pixel.
    void LineTo(int x, int y);
    void Line(int x1, int y1, int x2, int y2) {
        MoveTo(x1, y1);
        LineTo(x2, y2);
    }
    // Degree 2 (three points) or 3 (four points), into the map or onto the canvas.
    void DrawCurve(const TPoint* points, int count);

    // Binomial coefficient times t^k times (1 - t)^(n - k), multiplied in that order.
    static double Bernstein(int k, int n, double t);
};

}  // namespace pzm
