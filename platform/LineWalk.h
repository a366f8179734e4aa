#pragma once
// The digital straight line: the points from (x0, y0) to (x1, y1), both ends
// included, one a step along the longer axis, the shorter axis following the
// error term. The cut draws its lines with it and slides follow it.
//
// A walk clipped to a rectangle visits the same points minus those outside.
// The line is monotonic along both axes, so the points inside are one run of
// its steps; the run's ends and the error term at its first step follow in
// constant time from a closed form, so a line that mostly lies far outside
// costs only its points inside.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace pzm {

namespace linewalk {

// n steps along the major axis, m <= n of them also along the minor one.
// Coordinates are such that x1 - x0 and y1 - y0 fit in an int.
struct TLine {
    int X0, Y0, Sx, Sy, N, M;
    bool XMajor;
};

inline TLine Shape(int x0, int y0, int x1, int y1) {
    const int dx = x1 - x0, dy = y1 - y0;
    const int ax = std::abs(dx), ay = std::abs(dy);
    const bool xMajor = ax > ay;
    return {x0, y0, dx > 0 ? 1 : -1, dy > 0 ? 1 : -1, xMajor ? ax : ay, xMajor ? ay : ax, xMajor};
}

// Minor steps among the first s (1 <= s <= n). The error term starts at
// 2m - n, gains 2m a step and loses 2n with each minor step, which is taken
// when the term is >= 0; so after s steps it is 2m(s + 1) - n - 2n k(s) and
// k(s) = floor((2ms + n) / 2n).
inline std::int64_t MinorSteps(const TLine& l, std::int64_t s) {
    return (2 * std::int64_t{l.M} * s + l.N) / (2 * std::int64_t{l.N});
}

// floor(a / b) for b > 0.
inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The steps s in [lo, hi] where c0 + dir * s lies in [0, size).
inline void StepsInside(std::int64_t c0, int dir, int size, std::int64_t& lo, std::int64_t& hi) {
    if (dir > 0) {
        lo = std::max(lo, -c0);
        hi = std::min(hi, size - 1 - c0);
    } else {
        lo = std::max(lo, c0 - size + 1);
        hi = std::min(hi, c0);
    }
}

// Visits the points of steps first..last (0 <= first <= last <= n) in order.
template <class F>
void WalkSteps(const TLine& l, int first, int last, F&& visit) {
    const std::int64_t k0 = first == 0 ? 0 : MinorSteps(l, first);
    const int eMinus = 2 * l.M, ePlus = 2 * (l.M - l.N);
    int e = static_cast<int>(2 * std::int64_t{l.M} * (first + 1) - l.N - 2 * std::int64_t{l.N} * k0);
    const int k = static_cast<int>(k0);
    // In locals: a visit that writes bytes could otherwise alias the line.
    const bool xMajor = l.XMajor;
    const int sx = l.Sx, sy = l.Sy;
    int x = l.X0 + sx * (xMajor ? first : k);
    int y = l.Y0 + sy * (xMajor ? k : first);
    for (int s = first;; ++s) {
        visit(x, y);
        if (s == last) break;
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

}  // namespace linewalk

// Calls visit(x, y) for each point of the line in order.
template <class F>
void WalkLine(int x0, int y0, int x1, int y1, F&& visit) {
    const linewalk::TLine l = linewalk::Shape(x0, y0, x1, y1);
    linewalk::WalkSteps(l, 0, l.N, visit);
}

// Calls visit(x, y) in order for each point of the line inside
// [0, width) x [0, height), and for no other.
template <class F>
void WalkLineClipped(int x0, int y0, int x1, int y1, int width, int height, F&& visit) {
    using namespace linewalk;
    const TLine l = Shape(x0, y0, x1, y1);
    std::int64_t sLo = 0, sHi = l.N;
    // Both ends inside, as nearly every line of a cut: so is every point, the
    // line keeping within their box.
    const unsigned w = width > 0 ? static_cast<unsigned>(width) : 0u;
    const unsigned h = height > 0 ? static_cast<unsigned>(height) : 0u;
    const bool inside = (static_cast<unsigned>(x0) < w) & (static_cast<unsigned>(x1) < w) &
                        (static_cast<unsigned>(y0) < h) & (static_cast<unsigned>(y1) < h);
    if (!inside) {
        // Steps whose major coordinate is inside.
        StepsInside(l.XMajor ? x0 : y0, l.XMajor ? l.Sx : l.Sy, l.XMajor ? width : height, sLo, sHi);
        // Minor step counts whose minor coordinate is inside.
        std::int64_t kLo = 0, kHi = l.M;
        StepsInside(l.XMajor ? y0 : x0, l.XMajor ? l.Sy : l.Sx, l.XMajor ? height : width, kLo, kHi);
        if (kLo > kHi) return;
        // k(s) is nondecreasing: k(s) >= K from s = ceil((2nK - n) / 2m) on,
        // and k(s) <= K up to s = floor((2nK + n - 1) / 2m).
        const std::int64_t n2 = 2 * std::int64_t{l.N}, m2 = 2 * std::int64_t{l.M};
        if (kLo > 0) sLo = std::max(sLo, -FloorDiv(l.N - n2 * kLo, m2));
        if (kHi < l.M) sHi = std::min(sHi, FloorDiv(n2 * kHi + l.N - 1, m2));
        if (sLo > sHi) return;
    }
    WalkSteps(l, static_cast<int>(sLo), static_cast<int>(sHi), visit);
}

}  // namespace pzm
