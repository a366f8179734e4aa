#include "board/OpaqueBands.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace pzm::test {
namespace {

// A mask from rows of text: '#' is a lift pixel (a 0 bit), '.' is not.
TMonoBitmap MaskOf(const std::vector<std::string>& rows) {
    TMonoBitmap m(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x)
            m.SetBit(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '#');
    return m;
}

struct TBandsCase {
    const char* name;
    std::vector<std::string> mask;
    TRect area;
    TPoint offset;
    int blockRows;
    std::vector<TRect> bands;
};

class OpaqueBandsCases : public ::testing::TestWithParam<TBandsCase> {};

TEST_P(OpaqueBandsCases, GivesTheBandedRectangles) {
    const TBandsCase& c = GetParam();
    std::vector<TRect> out{{1, 2, 3, 4}};  // cleared first
    OpaqueBands(MaskOf(c.mask), c.area, c.offset, c.blockRows, out);
    EXPECT_EQ(out, c.bands);
}

const std::vector<std::string> kRing = {
    "##....##",
    "##....##",
    "#......#",
};

INSTANTIATE_TEST_SUITE_P(
    Cases, OpaqueBandsCases,
    ::testing::Values(TBandsCase{"Solid", {"####", "####"}, {0, 0, 4, 2}, {0, 0}, 1, {{0, 0, 4, 2}}},
                      TBandsCase{"NoneOpaque", {"....", "...."}, {0, 0, 4, 2}, {0, 0}, 1, {}},
                      // Rows with the same runs make one band; a hole splits its rows' runs.
                      TBandsCase{"Hole",
                                 {"#####", "##.##", "##.##", "#####"},
                                 {0, 0, 5, 4},
                                 {0, 0},
                                 1,
                                 {{0, 0, 5, 1}, {0, 1, 2, 3}, {3, 1, 5, 3}, {0, 3, 5, 4}}},
                      // In blocks of two rows only what both rows hold stays.
                      TBandsCase{"RaggedInBlocks",
                                 {".####", "#####", "###..", "####.", "#####"},
                                 {0, 0, 5, 5},
                                 {0, 0},
                                 2,
                                 {{1, 0, 5, 2}, {0, 2, 3, 4}, {0, 4, 5, 5}}},
                      // Board pixels (10, 20)... read the mask from (-10, -20) on.
                      TBandsCase{"Offset", {"..##", "..##"}, {10, 20, 14, 22}, {-10, -20}, 1, {{12, 20, 14, 22}}},
                      // Columns past the mask's right edge wrap round to its left: the
                      // runs on either side of the seam are one.
                      TBandsCase{"WrapsAcrossTheSeam", kRing, {0, 0, 8, 3}, {6, 0}, 1, {{0, 0, 4, 2}, {1, 2, 3, 3}}},
                      // And rows past its bottom to its top.
                      TBandsCase{"WrapsRows", kRing, {0, 0, 2, 2}, {0, 2}, 1, {{0, 0, 1, 1}, {0, 1, 2, 2}}},
                      TBandsCase{"EmptyArea", {"##"}, {1, 0, 1, 1}, {0, 0}, 1, {}}),
    [](const auto& param) { return std::string(param.param.name); });

// Against a pixel-by-pixel reading of random masks wider than a 64-bit word
// and not a multiple of it, at offsets that wrap: the rectangles cover
// exactly the pixels opaque in every row of their block, and they are banded.
TEST(OpaqueBands, MatchesAPixelByPixelReading) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const int w = 70 + static_cast<int>(random() % 90), h = 5 + static_cast<int>(random() % 20);
        TMonoBitmap mask(w, h);
        // Long runs of each kind, as a lift's rows have.
        for (int y = 0; y < h; ++y) {
            bool clear = random() % 2 == 0;
            for (int x = 0; x < w; ++x) {
                if (random() % 23 == 0) clear = !clear;
                mask.SetBit(x, y, !clear);
            }
        }
        const int blockRows = 1 + static_cast<int>(random() % 4);
        const TPoint offset{static_cast<int>(random() % 200) - 100, static_cast<int>(random() % 50) - 25};
        const int aw = 1 + static_cast<int>(random() % static_cast<unsigned>(w));
        const int ah = 1 + static_cast<int>(random() % static_cast<unsigned>(h));
        const TRect area = TRect::FromSize(5, 3, aw, ah);
        std::vector<TRect> bands;
        OpaqueBands(mask, area, offset, blockRows, bands);

        std::vector<int> cover(static_cast<std::size_t>(aw * ah), 0);
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const TRect& b = bands[i];
            ASSERT_FALSE(b.IsEmpty());
            ASSERT_EQ(b.Intersect(area), b);
            if (i > 0) {
                const TRect& a = bands[i - 1];
                // Banded: a band shares top and bottom and its rectangles do
                // not touch; the next band starts at or below its bottom.
                if (a.top == b.top) {
                    ASSERT_EQ(a.bottom, b.bottom);
                    ASSERT_LT(a.right, b.left);
                } else {
                    ASSERT_LE(a.bottom, b.top);
                }
            }
            for (int y = b.top; y < b.bottom; ++y)
                for (int x = b.left; x < b.right; ++x) ++cover[static_cast<std::size_t>((y - 3) * aw + x - 5)];
        }
        for (int y = area.top; y < area.bottom; ++y) {
            const int blockTop = area.top + (y - area.top) / blockRows * blockRows;
            const int blockBottom = std::min(area.bottom, blockTop + blockRows);
            for (int x = area.left; x < area.right; ++x) {
                bool opaque = true;
                for (int k = blockTop; k < blockBottom; ++k)
                    opaque = opaque && !mask.Bit(RingIndex(x + offset.x, w), RingIndex(k + offset.y, h));
                ASSERT_EQ(cover[static_cast<std::size_t>((y - 3) * aw + x - 5)], opaque ? 1 : 0)
                    << "round " << round << " at (" << x << ", " << y << ")";
            }
        }
    }
}

}  // namespace
}  // namespace pzm::test
