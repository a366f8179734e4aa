/*
 * Checks rectangle arithmetic and the drawing operations of the colour, one-bit and indexed
 * bitmaps on small targets. The expected results come from another route than the operation under
 * test: literal pixels, strings, a loop over single pixels, or a chain of simpler operations.
 * Masks are written as text through MaskFrom and read back through MaskRow. Several tests sweep
 * the offsets, because the ends of a one-bit blit can fall anywhere within a byte, and they also
 * compare pixels outside the blit, where a stray write would show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "platform/Raster.h"

using namespace pzm;

namespace {

// Mask from rows of '#' (0 bit, black) and '.' (1 bit, white).
TMonoBitmap MaskFrom(std::initializer_list<const char*> rows) {
    const int h = static_cast<int>(rows.size());
    // The first row sets the width, so there must be at least one row, and the others must be as
    // long: the loop below reads this many characters from each.
    const int w = static_cast<int>(std::string(*rows.begin()).size());
    TMonoBitmap m(w, h);
    int y = 0;
    for (const char* r : rows) {
        for (int x = 0; x < w; ++x) m.SetBit(x, y, r[x] != '#');
        ++y;
    }
    return m;
}

// The inverse of MaskFrom for one row, so that rows compare as strings and a failure prints the
// pixels.
std::string MaskRow(const TMonoBitmap& m, int y) {
    std::string s;
    for (int x = 0; x < m.Width(); ++x) s += m.Bit(x, y) ? '.' : '#';
    return s;
}

}  // namespace

// Right and bottom edges are exclusive: x = 10 belongs to b and not to a. The intersection of a
// and c runs from the larger left and top, 5, to the smaller right and bottom, 10.
TEST(Geometry, RectAlgebra) {
    const TRect a{0, 0, 10, 10}, b{10, 0, 20, 10}, c{5, 5, 15, 15};
    EXPECT_FALSE(a.Intersects(b));  // touching only
    EXPECT_TRUE(a.Intersects(c));
    EXPECT_EQ(a.Intersect(c), (TRect{5, 5, 10, 10}));
    EXPECT_EQ(a.Union(TRect{}), a);  // a union ignores empty rectangles
    EXPECT_EQ(TRect{}.Union(c), c);
    EXPECT_TRUE(a.Contains(9, 9));
    EXPECT_FALSE(a.Contains(10, 9));
}

// Every pixel of a rectangle no larger than the ring lands in exactly one
// part, at its own position modulo the ring's size.
TEST(Geometry, RingPartsCoverARectangleOnceAtItsRingPixels) {
    constexpr int kW = 7, kH = 5;
    const std::vector<TRect> cases{{0, 0, 7, 5},   {3, 2, 10, 7}, {6, 4, 8, 6}, {14, 10, 15, 11},
                                   {-3, -1, 2, 3}, {5, 0, 12, 1}, {2, 3, 4, 8}, {1, 1, 1, 4}};
    for (const TRect& r : cases) {
        // A rectangle that crosses both ring edges needs all four parts: {6, 4, 8, 6} on the 7 by
        // 5 ring falls into the single pixels (6, 4), (0, 4), (6, 0) and (0, 0).
        std::array<TRingPart, 4> parts{};
        const int n = RingParts(r, kW, kH, parts);
        std::vector<int> seen(static_cast<std::size_t>(r.Width() * r.Height()), 0);
        for (int i = 0; i < n; ++i) {
            // A part's rectangle is in ring coordinates, and adding its offset leads back to the
            // position in r.
            const TRect& p = parts[static_cast<std::size_t>(i)].Rect;
            EXPECT_FALSE(p.IsEmpty());
            EXPECT_EQ(p.Intersect({0, 0, kW, kH}), p);
            for (int y = p.top; y < p.bottom; ++y)
                for (int x = p.left; x < p.right; ++x) {
                    const TPoint at{x + parts[static_cast<std::size_t>(i)].Offset.x,
                                    y + parts[static_cast<std::size_t>(i)].Offset.y};
                    ASSERT_TRUE(r.Contains(at)) << r.left << "," << r.top;
                    // The remainder keeps the sign of a negative number, so the size is added and
                    // a second remainder taken: x = -3 gives -3, then 4.
                    EXPECT_EQ(((at.x % kW) + kW) % kW, x);
                    EXPECT_EQ(((at.y % kH) + kH) % kH, y);
                    ++seen[static_cast<std::size_t>((at.y - r.top) * r.Width() + at.x - r.left)];
                }
        }
        // Counting the ones catches both faults at once, since a missed pixel stays 0 and a
        // doubled one reaches 2.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<std::ptrdiff_t>(seen.size()))
            << r.left << "," << r.top;
    }
    std::array<TRingPart, 4> parts{};
    // An empty rectangle gives no parts, and neither does a ring of width 0, for which no
    // remainder could be taken.
    EXPECT_EQ(RingParts({2, 2, 2, 4}, kW, kH, parts), 0);
    EXPECT_EQ(RingParts({0, 0, 3, 3}, 0, kH, parts), 0);
}

TEST(Raster, ColorOpsClipToTargetSourceAndClip) {
    TColorBitmap src(4, 4), dst(6, 6);
    // Each source pixel carries its own x and y as colour channels, so a target pixel tells where
    // it was read from.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src.SetPixel(x, y, Rgb32(x, y, 1));
    dst.Fill(dst.Bounds(), kWhite32);
    // Partly off the target's left and top edges.
    dst.Copy(src, src.Bounds(), -1, -2);
    // With the source's corner at (-1, -2), target (0, 0) takes source (1, 2) and (2, 1) takes the
    // last pixel, (3, 3). Column 3 would need source column 4, so it stays white.
    EXPECT_EQ(dst.Pixel(0, 0), Rgb32(1, 2, 1));
    EXPECT_EQ(dst.Pixel(2, 1), Rgb32(3, 3, 1));
    EXPECT_EQ(dst.Pixel(3, 0), kWhite32);
    // A clip rectangle limits every operation.
    dst.SetClip({4, 4, 5, 5});
    dst.Fill(dst.Bounds(), kBlack32);
    EXPECT_EQ(dst.Pixel(4, 4), kBlack32);
    EXPECT_EQ(dst.Pixel(5, 5), kWhite32);
    EXPECT_EQ(dst.Pixel(3, 4), kWhite32);
    // The clip stays with the bitmap from call to call; left in place, the fill and copy below
    // would reach only pixel (4, 4).
    dst.ResetClip();
    // Partly off the target's right and bottom edges: only the part inside lands.
    dst.Fill(dst.Bounds(), kWhite32);
    dst.Copy(src, src.Bounds(), 4, 3);
    // Source columns 0 and 1 and rows 0 to 2 fit, so the target's last pixel, (5, 5), takes source
    // (1, 2).
    EXPECT_EQ(dst.Pixel(4, 3), Rgb32(0, 0, 1));
    EXPECT_EQ(dst.Pixel(5, 5), Rgb32(1, 2, 1));
    EXPECT_EQ(dst.Pixel(3, 5), kWhite32);
    // A source rectangle past the source's right and bottom edges is cut at them.
    dst.Fill(dst.Bounds(), kWhite32);
    dst.Copy(src, {2, 2, 9, 9}, 0, 0);
    // The source rectangle shrinks to the 2 by 2 pixels from (2, 2) to (3, 3), so column 2 and row
    // 2 of the target stay white.
    EXPECT_EQ(dst.Pixel(1, 1), Rgb32(3, 3, 1));
    EXPECT_EQ(dst.Pixel(2, 0), kWhite32);
    EXPECT_EQ(dst.Pixel(0, 2), kWhite32);
}

// A copy within one bitmap, the rectangles overlapping in every direction,
// gives what a copy through a separate bitmap gives.
TEST(Raster, SelfCopyWithOverlapEqualsACopyThroughAnotherBitmap) {
    const int moves[][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {2, 3}, {-3, -2}, {3, -1}, {-1, 2}};
    for (const auto& m : moves) {
        TColorBitmap c(8, 7);
        TMonoBitmap k(20, 7);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 8; ++x) c.SetPixel(x, y, Rgb32(x, y, 9));
            for (int x = 0; x < 20; ++x) k.SetBit(x, y, ((x * 3 + y * 5) % 7) < 3);
        }
        TColorBitmap cWant = c;
        // The snapshot is taken before either copy and is never written, so the reference result
        // cannot read pixels that were already overwritten.
        const TColorBitmap cSrc = c;
        cWant.Copy(cSrc, {1, 1, 6, 5}, 1 + m[0], 1 + m[1]);
        // For the shift {0, 1} a copy from the top row down would read rows it had just written,
        // so the direction has to depend on the shift. Some shifts also push the rectangle over an
        // edge: {-3, -2} puts its corner at (-2, -1).
        c.Copy(c, {1, 1, 6, 5}, 1 + m[0], 1 + m[1]);
        TMonoBitmap kWant = k;
        const TMonoBitmap kSrc = k;
        kWant.Copy(kSrc, {2, 1, 17, 5}, 2 + m[0], 1 + m[1]);
        k.Copy(k, {2, 1, 17, 5}, 2 + m[0], 1 + m[1]);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 8; ++x) ASSERT_EQ(c.Pixel(x, y), cWant.Pixel(x, y)) << m[0] << "," << m[1];
            ASSERT_EQ(MaskRow(k, y), MaskRow(kWant, y)) << m[0] << "," << m[1] << " row " << y;
        }
    }
}

TEST(Raster, MaskOpsAtEveryBitAlignment) {
    const TMonoBitmap m = MaskFrom({"#.##..#.#.###..#.#", ".#..##.#.#...##.#."});
    // Eight start columns put the blit's first bit at each position within a mask byte, and the
    // target column shifts it further.
    for (int sx = 0; sx < 8; ++sx) {
        for (int dx = 0; dx < 3; ++dx) {
            TColorBitmap anded(24, 2), merged(24, 2);
            anded.Fill(anded.Bounds(), Rgb32(0x12, 0x34, 0x56));
            merged.Fill(merged.Bounds(), Rgb32(0x12, 0x34, 0x56));
            const TRect src{sx, 0, m.Width(), 2};
            anded.AndMask(m, src, dx, 0);
            merged.MergePaintMask(m, src, dx, 0);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 24; ++x) {
                    // The way back from a target column to its mask column: x = 5 with dx = 2 and
                    // sx = 3 reads mask column 6.
                    const int mx = x - dx + sx;
                    const bool inside = x >= dx && mx < m.Width();
                    // Pixels the blit does not reach count as white, because a white mask bit
                    // leaves the target as it was in both operations.
                    const bool white = inside ? m.Bit(mx, y) : true;
                    EXPECT_EQ(anded.Pixel(x, y), white ? Rgb32(0x12, 0x34, 0x56) : kBlack32)
                        << sx << "," << dx << "," << x;
                    EXPECT_EQ(merged.Pixel(x, y), white ? Rgb32(0x12, 0x34, 0x56) : kWhite32)
                        << sx << "," << dx << "," << x;
                }
        }
    }
}

// Compose gives in one pass what Copy from the base, AndMask and Or leave,
// at every bit alignment of the mask and with the target's clip; the long
// black runs take the path that reads only the image (the second mask's
// runs of several blocks, ending at the row's end or before a mixed block).
TEST(Raster, ComposeEqualsCopyAndMaskThenOr) {
    for (const TMonoBitmap& m : {MaskFrom({"#.##..#.#.###..#.#", ".#..##.#.#...##.#.", ".#############.##."}),
                                 MaskFrom({"##################################.#.###################",
                                           "#########################################################",
                                           ".########################.##########################....."})}) {
        // Wider than the mask by more than the largest dx, so that there are target pixels to the
        // right of the blit in each case.
        const int w = m.Width() + 6;
        TColorBitmap image(m.Width(), 3), base(w, 3);
        // The factor is at least 1 and differs between neighbours, so no image pixel is black and
        // a read one column off changes the result.
        for (int x = 0; x < m.Width(); ++x)
            for (int y = 0; y < 3; ++y)
                image.SetPixel(x, y, Opaque32(static_cast<TColor32>(0x010203 * (x + 3 * y + 1))));
        base.Fill(base.Bounds(), Rgb32(0x7F, 0x5A, 0x3C));
        for (const TRect clip : {TRect{0, 0, w, 3}, TRect{3, 1, 15, 3}})
            for (int sx = 0; sx < 8; ++sx)
                for (int dx = 0; dx < 3; ++dx) {
                    TColorBitmap expected(w, 3), actual(w, 3);
                    // Both targets start with the same colour, and whole bitmaps are compared, so
                    // a write outside the blit or the clip shows as a difference.
                    expected.Fill(expected.Bounds(), 0x123456);
                    actual.Fill(actual.Bounds(), 0x123456);
                    expected.SetClip(clip);
                    actual.SetClip(clip);
                    const TRect src{sx, 0, m.Width(), 3};
                    // The base is read at the position it lands on, in the target's own
                    // coordinates, while the mask and the image share src.
                    expected.Copy(base, TRect::FromSize(dx, 0, src.Width(), 3), dx, 0);
                    // At a 0 bit this leaves black, so the Or gives the image alone; at a 1 bit
                    // the result is base OR image. Base 0x7F5A3C with image 0x010203 gives
                    // 0x7F5A3F there.
                    expected.AndMask(m, src, dx, 0);
                    expected.Or(image, src, dx, 0);
                    actual.Compose(base, image, m, src, dx, 0);
                    EXPECT_EQ(actual, expected) << m.Width() << ": " << sx << "," << dx;
                }
    }
}

TEST(Raster, MonoCopyAndInvert) {
    const TMonoBitmap m = MaskFrom({"#.##..#.#.###..#.#"});
    for (int sx = 0; sx < 5; ++sx)
        for (int dx = 0; dx < 10; ++dx) {
            TMonoBitmap d(30, 1);
            d.Copy(m, {sx, 0, m.Width(), 1}, dx, 0);
            // The columns around the blit are expected white, which is how a new mask starts. For
            // sx = 4 and dx = 9 the row is 9 white, 14 copied and 7 white columns, 30 in all.
            const std::string want = std::string(static_cast<std::size_t>(dx), '.') + MaskRow(m, 0).substr(sx) +
                                     std::string(static_cast<std::size_t>(30 - dx - (m.Width() - sx)), '.');
            EXPECT_EQ(MaskRow(d, 0), want) << sx << "," << dx;
            TMonoBitmap a(30, 1);
            a.Fill(a.Bounds(), false);
            a.And(m, {sx, 0, m.Width(), 1}, dx, 0);
            // A black target stays black whatever the mask holds, since 0 AND any bit is 0.
            EXPECT_EQ(MaskRow(a, 0), std::string(30, '#'));
        }
    TMonoBitmap inv = MaskFrom({"#.##..#.#.###..#.#"});
    // Columns 3 to 16 flip; 0 to 2 and 17 lie outside and keep their bits.
    inv.Invert({3, 0, 17, 1});
    EXPECT_EQ(MaskRow(inv, 0), "#.#.##.#.#...##.##");
}

// Copy and And against the same blit done a pixel at a time, over random
// bits, rectangles, offsets and clips: partial target bytes at both ends of
// a row keep their bits outside the blit.
TEST(Raster, MonoCopyAndAndMatchABitByBitBlit) {
    // The fixed seed repeats the same cases with a given standard library, so the printed case
    // number leads back to a failure.
    std::mt19937 random(11);
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int i = 0; i < 4000; ++i) {
        TMonoBitmap s(1 + below(40), 1 + below(3)), d(1 + below(40), 1 + below(3));
        for (TMonoBitmap* m : {&s, &d})
            for (int y = 0; y < m->Height(); ++y)
                for (int x = 0; x < m->Width(); ++x) m->SetBit(x, y, below(2) != 0);
        // The ranges overshoot on purpose of coverage: l runs from -2 to one past the source's
        // width and dx from -10 to one past the target's, so blits hang over either side or miss
        // altogether. The rectangle and the clip may also come out empty.
        const int l = below(s.Width() + 4) - 2, t = below(s.Height()), dx = below(d.Width() + 12) - 10;
        const TRect src{l, t, l + below(s.Width() + 4), t + 1 + below(3)};
        const TRect clip{below(4), 0, d.Width() - below(4), d.Height()};
        const bool isAnd = i % 2 != 0;
        TMonoBitmap want = d;
        for (int y = 0; y < d.Height(); ++y)
            for (int x = 0; x < d.Width(); ++x) {
                // The blit is at target row 0, so only the source's top enters the row; the column
                // also takes off dx.
                const int sx = x - dx + src.left, sy = y + src.top;
                if (!clip.Contains(x, y) || !src.Contains(sx, sy) || !s.Bounds().Contains(sx, sy)) continue;
                // This reads the target's old bits, so the real blit on d may only run after this
                // loop.
                want.SetBit(x, y, isAnd ? d.Bit(x, y) && s.Bit(sx, sy) : s.Bit(sx, sy));
            }
        d.SetClip(clip);
        if (isAnd)
            d.And(s, src, dx, 0);
        else
            d.Copy(s, src, dx, 0);
        for (int y = 0; y < d.Height(); ++y)
            ASSERT_EQ(MaskRow(d, y), MaskRow(want, y))
                << (isAnd ? "And" : "Copy") << " case " << i << " row " << y << " dx " << dx;
    }
}

// A palette entry without the top byte comes out opaque.
TEST(Raster, IndexedCopyLooksUpThePalette) {
    TIndexedBitmap p;
    p.SetSize(2, 1);
    p.Palette = {0x010203, Rgb32(4, 5, 6)};
    // The indices are stored in reverse, so the first pixel must show entry 1; a copy that took
    // the entries in order would fail.
    p.Row(0)[0] = 1;
    p.Row(0)[1] = 0;
    TColorBitmap d(2, 1);
    d.CopyIndexed(p, p.Bounds(), 0, 0);
    EXPECT_EQ(d.Pixel(0, 0), 0xFF040506u);
    EXPECT_EQ(d.Pixel(1, 0), 0xFF010203u);
}

TEST(Raster, MonoFillKeepsBitsOutsideTheRectangle) {
    // Equal edges give an empty rectangle, which must change nothing. The others cover both edges
    // in one byte, in neighbouring bytes and with whole bytes between: 3 to 12 clears the last
    // five bits of the first byte and the first four of the second.
    for (int left = 0; left < 10; ++left)
        for (int right = left; right < 30; ++right) {
            TMonoBitmap m(32, 1);
            m.Fill({left, 0, right, 1}, false);
            for (int x = 0; x < 32; ++x) EXPECT_EQ(m.Bit(x, 0), !(x >= left && x < right)) << left << "," << right;
        }
}
