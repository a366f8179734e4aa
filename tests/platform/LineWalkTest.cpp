#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "platform/LineWalk.h"

using namespace pzm;

namespace {

using TPoints = std::vector<std::pair<int, int>>;

struct TSegment {
    int X0, Y0, X1, Y1;
};

// The plain walk with the points outside the target dropped.
TPoints Filtered(const TSegment& s, int w, int h) {
    TPoints p;
    WalkLine(s.X0, s.Y0, s.X1, s.Y1, [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < w && y < h) p.emplace_back(x, y);
    });
    return p;
}

TPoints Clipped(const TSegment& s, int w, int h) {
    TPoints p;
    WalkLineClipped(s.X0, s.Y0, s.X1, s.Y1, w, h, [&](int x, int y) { p.emplace_back(x, y); });
    return p;
}

// The segment in both directions and mirrored about both axes of the
// target, so that each case meets every octant and both walking directions.
std::vector<TSegment> Variants(const TSegment& s, int w, int h) {
    std::vector<TSegment> v;
    for (const TSegment& d : {s, TSegment{s.X1, s.Y1, s.X0, s.Y0}})
        for (int mx = 0; mx < 2; ++mx)
            for (int my = 0; my < 2; ++my)
                v.push_back({mx ? w - 1 - d.X0 : d.X0, my ? h - 1 - d.Y0 : d.Y0, mx ? w - 1 - d.X1 : d.X1,
                             my ? h - 1 - d.Y1 : d.Y1});
    return v;
}

}  // namespace

TEST(LineWalk, ClippedWalkVisitsThePlainWalksPointsInside) {
    constexpr int kW = 9, kH = 6;
    const std::vector<TSegment> cases{
        {1, 1, 7, 4},             // inside
        {2, 0, 3, 5},             // steep
        {0, 2, 8, 3},             // flat
        {0, 0, 5, 5},             // diagonal
        {-4, -4, 12, 12},         // diagonal through corners
        {0, 0, 4, 2},             // ties: the error term hits 0
        {-6, 1, 10, 4},           // ties, entering and leaving
        {-3, 0, 13, 8},           // ties, through two sides
        {4, 3, 4, 3},             // zero length inside
        {-1, 3, -1, 3},           // zero length outside
        {12, 2, 12, 2},           // zero length beyond the far side
        {-40, -3, -2, 20},        // wholly left
        {3, -50, 70, -1},         // wholly above
        {kW, -9, kW + 30, 40},    // wholly right, starting on the edge
        {-20, kH, 40, kH + 7},    // wholly below, starting on the edge
        {-30, -1, 60, 10},        // flat, far out both ends
        {-1, -300, 9, 400},       // steep, far out both ends
        {-2, 7, 11, -1},          // only near a corner
        {-5, -1, 1, 12},          // cuts a corner
        {3, 2, 65535, 1},         // a wrapped 16-bit end
        {65534, 65533, 2, 4},     // wrapped start
        {65535, 3, 65530, 2},     // wrapped both, beyond
        {60000, 65535, -3, -2},   // long, crossing everything
        {kW - 1, 0, kW, kH},      // along the last column out
        {0, kH - 1, kW, kH - 1},  // along the last row
    };
    for (const int w : {kW, 1, 0})
        for (const int h : {kH, 1})
            for (const TSegment& c : cases)
                for (const TSegment& s : Variants(c, w, h))
                    EXPECT_EQ(Clipped(s, w, h), Filtered(s, w, h))
                        << s.X0 << "," << s.Y0 << " -> " << s.X1 << "," << s.Y1 << " in " << w << "x" << h;
}

TEST(LineWalk, ClippedWalkMatchesOnRandomSegments) {
    std::mt19937 random(24);
    const auto near = [&](int w) { return std::uniform_int_distribution<int>(-w, 2 * w)(random); };
    const auto far = [&] { return std::uniform_int_distribution<int>(-70000, 70000)(random); };
    int failures = 0;
    for (int i = 0; i < 40000 && failures < 10; ++i) {
        const int w = 1 + i % 17, h = 1 + i / 17 % 13;
        // Mostly short segments about the target, some reaching far away.
        const bool long1 = i % 100 == 0, long2 = i % 7 == 0;
        const TSegment s{long1 ? far() : near(w), near(h), long2 ? near(w) * 40 : near(w), long1 ? far() : near(h)};
        const TPoints got = Clipped(s, w, h), want = Filtered(s, w, h);
        if (got != want) ++failures;
        EXPECT_EQ(got, want) << s.X0 << "," << s.Y0 << " -> " << s.X1 << "," << s.Y1 << " in " << w << "x" << h;
    }
}
