#pragma once
// Board geometry: pixels, origin top-left, y downward. Rectangles exclude
// their right and bottom edges.

#include <algorithm>
#include <array>
#include <cstdint>

namespace pzm {

struct TPoint {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend constexpr bool operator==(const TRect&, const TRect&) = default;

    static constexpr TRect FromSize(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr TPoint TopLeft() const { return {left, top}; }
    constexpr bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
    constexpr bool Contains(TPoint p) const { return Contains(p.x, p.y); }

    constexpr TRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    constexpr TRect MovedTo(int x, int y) const { return {x, y, x + Width(), y + Height()}; }

    // Rectangles that only touch do not intersect.
    constexpr bool Intersects(const TRect& o) const {
        return !IsEmpty() && !o.IsEmpty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    constexpr TRect Intersect(const TRect& o) const {
        TRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        return r.IsEmpty() ? TRect{} : r;
    }
    // A union ignores empty rectangles.
    constexpr TRect Union(const TRect& o) const {
        if (o.IsEmpty()) return *this;
        if (IsEmpty()) return o;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
};

// The parts of a that lie outside b, which lies within a or is empty (then
// all of a): up to four bands, the empty ones left out.
constexpr int OutsideParts(const TRect& a, const TRect& b, std::array<TRect, 4>& parts) {
    int n = 0;
    const auto add = [&](const TRect& r) {
        if (!r.IsEmpty()) parts[n++] = r;
    };
    if (b.IsEmpty()) {
        add(a);
        return n;
    }
    add({a.left, a.top, a.right, b.top});
    add({a.left, b.bottom, a.right, a.bottom});
    add({a.left, b.top, b.left, b.bottom});
    add({b.right, b.top, a.right, b.bottom});
    return n;
}

// Where a ring of m holds position a: a mod m, also for a negative a.
constexpr int RingIndex(int a, int m) { return (a % m + m) % m; }

// A part of a rectangle held in a ring buffer (below): Rect in the buffer's
// pixels, and Offset, which added to them gives the rectangle's own.
struct TRingPart {
    TRect Rect;
    TPoint Offset;
};

// The parts of r in a ring buffer of w x h pixels, which holds pixel (x, y) at
// (x mod w, y mod h), so that a window of its size moves over a larger plane
// without its pixels being copied: up to four, split where the buffer wraps.
// r is at most w x h; an empty r, or an empty buffer, has none.
constexpr int RingParts(const TRect& r, int w, int h, std::array<TRingPart, 4>& parts) {
    if (r.IsEmpty() || w <= 0 || h <= 0) return 0;
    struct TSpan {
        int begin, end, offset;
    };
    // The one or two spans of [a, a + n) in a ring of m.
    const auto split = [](int a, int n, int m, std::array<TSpan, 2>& spans) {
        const int start = RingIndex(a, m);
        n = std::min(n, m);
        spans[0] = {start, std::min(start + n, m), a - start};
        if (start + n <= m) return 1;
        spans[1] = {0, start + n - m, a - start + m};
        return 2;
    };
    std::array<TSpan, 2> xs{}, ys{};
    const int nx = split(r.left, r.Width(), w, xs);
    const int ny = split(r.top, r.Height(), h, ys);
    int n = 0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            parts[n++] = {{xs[i].begin, ys[j].begin, xs[i].end, ys[j].end}, {xs[i].offset, ys[j].offset}};
    return n;
}

}  // namespace pzm
