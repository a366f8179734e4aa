/*
 * Paints a lakeside picture into a bitmap strictly back to front, so each layer covers what lies
 * behind it: sky, sun, clouds, hills, trees, water, boat, shore, lettering. The shapes are given
 * in real-valued coordinates and go through a canvas that clips them to the bitmap and mixes them
 * into the pixels already there. Positions follow the width and height, while the sizes of most
 * objects follow one common scale. A single seeded generator supplies the scatter, so adding,
 * dropping or moving a draw changes everything random that is painted after it.
 */
#include "tools/giftpack/SampleScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace giftpack {

namespace {

using pzm::TColor32;
using pzm::TColorBitmap;

struct TRgb {
    double R, G, B;
};

// Does not clamp t: a value slightly outside 0..1 extrapolates, and Pack later cuts the channels
// back to range.
TRgb Mix(TRgb a, TRgb b, double t) { return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t}; }

// Rounds before clamping, so 254.6 becomes 255 and -0.4 becomes 0.
TColor32 Pack(TRgb c) {
    auto ch = [](double v) { return static_cast<unsigned>(std::clamp(std::lround(v), 0L, 255L)); };
    return pzm::Rgb32(ch(c.R), ch(c.G), ch(c.B));
}

TRgb Unpack(TColor32 c) {
    return {static_cast<double>(pzm::Red32(c)), static_cast<double>(pzm::Green32(c)),
            static_cast<double>(pzm::Blue32(c))};
}

// A small deterministic generator of its own, independent of the game's.
class TDice {
public:
    explicit TDice(std::uint32_t seed) : FState(seed) {}
    // A linear congruential step that wraps modulo 2^32. The top 24 bits divided by 2^24 give a
    // value from 0 up to, but not including, 1; callers that turn it into an array index rely on
    // that upper bound.
    double Next() {
        FState = FState * 1664525u + 1013904223u;
        return static_cast<double>(FState >> 8) / 16777216.0;
    }
    double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }

private:
    std::uint32_t FState;
};

// Holds a reference to the bitmap and copies its size, so the bitmap must outlive the canvas and
// keep its dimensions.
class TCanvas {
public:
    explicit TCanvas(TColorBitmap& b) : FB(b), W(b.Width()), H(b.Height()) {}

    // The drawing methods all end here, and pixels outside the bitmap are dropped. The new colour
    // is mixed with the current pixel, so the order of overlapping calls matters.
    void Blend(int x, int y, TRgb c, double alpha) {
        if (x < 0 || y < 0 || x >= W || y >= H || alpha <= 0) return;
        TColor32& p = FB.Row(y)[x];
        p = Pack(Mix(Unpack(p), c, std::min(alpha, 1.0)));
    }
    void Set(int x, int y, TRgb c) { Blend(x, y, c, 1); }

    // A disc with a one-pixel soft edge.
    void Disc(double cx, double cy, double r, TRgb c, double alpha = 1) {
        const int x0 = static_cast<int>(std::floor(cx - r - 1));
        const int x1 = static_cast<int>(std::ceil(cx + r + 1));
        const int y0 = static_cast<int>(std::floor(cy - r - 1));
        const int y1 = static_cast<int>(std::ceil(cy + r + 1));
        for (int y = std::max(y0, 0); y <= std::min(y1, H - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, W - 1); ++x) {
                // Distance is taken from the pixel's centre. With r = 40, coverage is 1 up to d =
                // 39.5, one half at d = 40 and 0 from d = 40.5.
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                Blend(x, y, c, alpha * std::clamp(r - d + 0.5, 0.0, 1.0));
            }
    }
    // A filled triangle (pixel centres inside).
    void Triangle(double ax, double ay, double bx, double by, double qx, double qy, TRgb c) {
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({ax, bx, qx}))));
        const int x1 = std::min(W - 1, static_cast<int>(std::ceil(std::max({ax, bx, qx}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({ay, by, qy}))));
        const int y1 = std::min(H - 1, static_cast<int>(std::ceil(std::max({ay, by, qy}))));
        // Twice the signed area of the triangle formed by an edge and the point: its sign tells
        // the side, and 0 means on the line.
        auto edge = [](double px, double py, double ex, double ey, double fx, double fy) {
            return (fx - ex) * (py - ey) - (fy - ey) * (px - ex);
        };
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const double e0 = edge(px, py, ax, ay, bx, by);
                const double e1 = edge(px, py, bx, by, qx, qy);
                const double e2 = edge(px, py, qx, qy, ax, ay);
                // Accepting all signs positive or all negative lets callers give the corners in
                // either winding order. Points on an edge count as inside, so triangles sharing an
                // edge leave no gap.
                if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) Set(x, y, c);
            }
    }
    // Any pixel touched is painted whole: x from 2.3 to 4.1 fills columns 2, 3 and 4. Integer
    // bounds are half-open, so 2 to 4 fills columns 2 and 3.
    void Box(double x0, double y0, double x1, double y1, TRgb c) {
        for (int y = std::max(0, static_cast<int>(y0)); y < std::min(H, static_cast<int>(std::ceil(y1))); ++y)
            for (int x = std::max(0, static_cast<int>(x0)); x < std::min(W, static_cast<int>(std::ceil(x1))); ++x)
                Set(x, y, c);
    }

    TColorBitmap& FB;
    const int W;
    const int H;
};

// 5 x 7 capitals, digits and a little punctuation; bit 4 is the left column.
struct TGlyph {
    char Ch;
    std::array<std::uint8_t, 7> Rows;
};

// The size must match the number of entries; a larger size would leave trailing glyphs with a zero
// character. Each glyph lists its rows from top to bottom.
constexpr std::array<TGlyph, 41> kFont = {{
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
    {'.', {0, 0, 0, 0, 0, 0x0C, 0x0C}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0, 0x04}},
    {',', {0, 0, 0, 0, 0x0C, 0x04, 0x08}},
    {'-', {0, 0, 0, 0x1F, 0, 0, 0}},
}};

// Returns a pointer into the constant table, or null for a character it lacks, lower-case letters
// among them.
const TGlyph* FindGlyph(char c) {
    for (const auto& g : kFont)
        if (g.Ch == c) return &g;
    return nullptr;
}

// Text width in pixels: 6 cells a character (one blank column).
int TextWidth(std::string_view text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

// x and y are the top left corner of the first character. Column 0 is tested with 0x10 and column
// 4 with 0x01, each set bit becoming a square of scale pixels. An unknown character draws nothing
// but still advances, which keeps TextWidth right.
void DrawText(TCanvas& c, std::string_view text, int x, int y, int scale, TRgb colour) {
    for (char ch : text) {
        if (const TGlyph* g = FindGlyph(ch))
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->Rows[static_cast<std::size_t>(row)] & (0x10 >> col))
                        c.Box(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, colour);
        x += 6 * scale;
    }
}

void DrawPine(TCanvas& c, double x, double baseY, double height, TRgb leaf) {
    const double trunkW = std::max(1.0, height * 0.08);
    c.Box(x - trunkW / 2, baseY - height * 0.2, x + trunkW / 2, baseY, {95, 60, 30});
    for (int layer = 0; layer < 3; ++layer) {
        const double top = baseY - height * (1.0 - layer * 0.22);
        const double bottom = baseY - height * (0.15 + (2 - layer) * 0.18);
        const double half = height * (0.18 + layer * 0.07);
        const TRgb shade = Mix(leaf, {10, 40, 15}, layer * 0.15);
        c.Triangle(x, top, x - half, bottom, x + half, bottom, shade);
    }
}

// The crown is seven discs scattered around a point at 0.65 of the height. Each takes four values
// from the shared dice, so a round tree moves the sequence on by 28.
void DrawRoundTree(TCanvas& c, double x, double baseY, double height, TDice& dice) {
    const double trunkW = std::max(1.0, height * 0.1);
    c.Box(x - trunkW / 2, baseY - height * 0.45, x + trunkW / 2, baseY, {110, 70, 35});
    const double r = height * 0.3;
    for (int k = 0; k < 7; ++k) {
        const double dx = dice.Range(-r * 0.6, r * 0.6);
        const double dy = dice.Range(-r * 0.5, r * 0.4);
        c.Disc(x + dx, baseY - height * 0.65 + dy, r * dice.Range(0.55, 0.8),
               Mix({40, 120, 40}, {120, 180, 60}, dice.Next()));
    }
}

}  // namespace

pzm::TColorBitmap DrawSampleScene(int width, int height) {
    TColorBitmap bitmap(width, height);
    TCanvas c(bitmap);
    const double W = width, H = height;
    // The smaller ratio wins, so objects keep their proportions when the picture's shape changes:
    // 1888 x 719 still gives 1.
    const double u = std::min(W / kSampleWidth, H / kSampleHeight);  // 1 at the default size
    const double horizon = H * 0.56;
    const double shore = H * 0.86;
    TDice dice(20050816);

    // Sky: deep blue above, warm near the horizon.
    for (int y = 0; y < static_cast<int>(horizon) + 1 && y < height; ++y) {
        // The exponent holds the blue longer: halfway down, 0.5^1.6 is about 0.33 of the way to
        // the warm colour.
        const TRgb row = Mix({35, 85, 175}, {250, 205, 160}, std::pow(y / horizon, 1.6));
        c.Box(0, y, W, y + 1, row);
    }
    // Sun with its glow.
    const double sunX = W * 0.74, sunY = H * 0.2, sunR = 40 * u;
    for (int y = 0; y < static_cast<int>(horizon); ++y)
        for (int x = 0; x < width; ++x) {
            // Distance in sun radii. The glow starts at 0.55 just outside the disc, falls to about
            // 0.22 at two radii and is cut off at six; the factor (d > 1) leaves the disc itself
            // out.
            const double d = std::hypot(x - sunX, y - sunY) / sunR;
            if (d < 6) c.Blend(x, y, {255, 235, 180}, 0.55 * std::exp(-(d - 1) * 0.9) * (d > 1));
        }
    c.Disc(sunX, sunY, sunR, {255, 244, 190});
    // Clouds: clusters of soft discs.
    for (int k = 0; k < 6; ++k) {
        // Centres stay in the upper part of the sky. Nine puffs at 0.75 opacity overlap, so a
        // cloud is densest where they pile up.
        const double cx = dice.Range(0.05, 0.95) * W;
        const double cy = dice.Range(0.08, 0.35) * H;
        const double s = dice.Range(18, 34) * u;
        for (int b = 0; b < 9; ++b)
            c.Disc(cx + dice.Range(-2.5, 2.5) * s, cy + dice.Range(-0.5, 0.5) * s, s * dice.Range(0.6, 1.1),
                   {255, 255, 255}, 0.75);
    }
    // Far hills in the haze, then the near green hills.
    auto farRidge = [&](double x) {
        // Ridges return a y coordinate, smaller being higher. The two sines keep this one between
        // 0.035 and 0.145 of the height above the horizon, never below it.
        return horizon - H * (0.09 + 0.035 * std::sin(x / W * 9.0 + 1.0) + 0.02 * std::sin(x / W * 23.0));
    };
    auto nearRidge = [&](double x) {
        const double t = x / W;
        // A bell-shaped dip centred at 0.6 of the width, where the hill's height is cut to a
        // fifth.
        const double valley = 1 - 0.8 * std::exp(-std::pow((t - 0.6) / 0.14, 2));
        return horizon - H * (0.02 + 0.12 * std::pow(std::cos(t * 3.4), 2) * valley);
    };
    for (int x = 0; x < width; ++x) {
        // Each column is filled from the ridge to the horizon; the + 1 in the divisor keeps it
        // above zero.
        for (int y = static_cast<int>(farRidge(x)); y < static_cast<int>(horizon); ++y)
            c.Set(x, y, Mix({115, 145, 165}, {90, 130, 120}, (y - farRidge(x)) / (horizon - farRidge(x) + 1)));
        for (int y = static_cast<int>(nearRidge(x)); y < static_cast<int>(horizon); ++y)
            c.Set(x, y, Mix({85, 160, 70}, {40, 105, 45}, (y - nearRidge(x)) / (horizon - nearRidge(x) + 1)));
    }
    // Trees along the near hills.
    for (int k = 0; k < 46; ++k) {
        const double x = dice.Range(0, 1) * W;
        // The minimum keeps trunks from standing below the horizon. Trees within 5 units of it are
        // drawn at 0.7 of their height.
        const double base = std::min(horizon, nearRidge(x) + dice.Range(4, 30) * u);
        const double treeH = dice.Range(28, 60) * u * (base < horizon - 5 * u ? 1.0 : 0.7);
        if (dice.Next() < 0.7)
            DrawPine(c, x, base, treeH, Mix({25, 85, 35}, {45, 110, 40}, dice.Next()));
        else
            DrawRoundTree(c, x, base, treeH, dice);
    }
    // Water: a gradient, the sun's reflection and ripple lines.
    for (int y = static_cast<int>(horizon); y < static_cast<int>(shore) && y < height; ++y) {
        // Starts at the truncated horizon row, which the sky also painted, so no row is left bare
        // between them.
        const double t = (y - horizon) / (shore - horizon);
        c.Box(0, y, W, y + 1, Mix({95, 150, 200}, {25, 70, 130}, t));
    }
    for (int k = 0; k < 260; ++k) {
        // The exponent crowds the glints towards the horizon, while the spread below widens them
        // downwards: at the default size from 20 pixels either side of the sun to about 95 at the
        // shore.
        const double y = horizon + std::pow(dice.Next(), 1.3) * (shore - horizon);
        const double spread = (20 + (y - horizon) * 0.35) * u;
        const double x = sunX + dice.Range(-1, 1) * spread;
        const double len = dice.Range(6, 26) * u;
        c.Box(x - len / 2, y, x + len / 2, y + std::max(1.0, u), {255, 235, 170});
    }
    // The step is at least 3 rows, so small pictures do not fill up with ripples. The sine passes
    // 0.82 for about a fifth of its period, giving dashes, and the y term shifts them from row to
    // row.
    for (int y = static_cast<int>(horizon) + 3; y < static_cast<int>(shore); y += std::max(3, static_cast<int>(5 * u)))
        for (int x = 0; x < width; ++x)
            if (std::sin(x * 0.09 / u + y * 1.7) > 0.82) c.Blend(x, y, {200, 225, 245}, 0.5);
    // A sailing boat.
    const double boatX = W * 0.3, boatY = horizon + (shore - horizon) * 0.42;
    // Two triangles sharing a diagonal form the hull, 68 units wide at the top and 48 at the
    // bottom. The mast and both sails stand on its upper edge.
    c.Triangle(boatX - 34 * u, boatY, boatX + 34 * u, boatY, boatX + 24 * u, boatY + 12 * u, {120, 60, 30});
    c.Triangle(boatX - 34 * u, boatY, boatX - 24 * u, boatY + 12 * u, boatX + 24 * u, boatY + 12 * u, {120, 60, 30});
    c.Box(boatX - 1.5 * u, boatY - 62 * u, boatX + 1.5 * u, boatY, {70, 45, 25});
    c.Triangle(boatX + 3 * u, boatY - 60 * u, boatX + 3 * u, boatY - 5 * u, boatX + 36 * u, boatY - 5 * u,
               {250, 250, 245});
    c.Triangle(boatX - 3 * u, boatY - 50 * u, boatX - 3 * u, boatY - 5 * u, boatX - 26 * u, boatY - 5 * u,
               {220, 70, 60});
    // The shore: grass and flowers.
    for (int y = static_cast<int>(shore); y < height; ++y) {
        const double t = (y - shore) / (H - shore + 1);
        c.Box(0, y, W, y + 1, Mix({110, 170, 70}, {60, 120, 40}, t));
    }
    const std::array<TRgb, 5> petals = {
        {{230, 40, 50}, {250, 220, 40}, {250, 250, 250}, {160, 80, 200}, {250, 140, 40}}};
    // One flower for every 60 pixels of shore, 1583 at the default size; the count grows with the
    // area.
    const int flowers = static_cast<int>(W * (H - shore) / 60);
    for (int k = 0; k < flowers; ++k) {
        const double x = dice.Range(0, W);
        const double y = dice.Range(shore + 2 * u, H);
        c.Box(x, y, x + std::max(1.0, u), y + 4 * u, {40, 100, 30});
        // The head goes over the top of its stem. The dice stay below 1, so the index is at most
        // 4.
        c.Disc(x, y, dice.Range(1.2, 2.6) * u, petals[static_cast<std::size_t>(dice.Next() * petals.size())]);
    }
    // Lettering: the title in the sky, a small signature on the shore.
    const std::string_view title = "SUMMER BY THE LAKE";
    // At least 1, since a scale of 0 would make the letters vanish.
    const int big = std::max(1, static_cast<int>(std::lround(5 * u)));
    const int tx = static_cast<int>(W * 0.06);
    const int ty = static_cast<int>(H * 0.06);
    // The shadow, one font cell right and down, must come before the light text that covers it.
    DrawText(c, title, tx + big, ty + big, big, {30, 50, 100});
    DrawText(c, title, tx, ty, big, {255, 250, 235});
    const std::string_view signature = "PAZZELMOOR GIFT - A DAY AT THE LAKE, 2026";
    const int small = std::max(1, static_cast<int>(std::lround(2 * u)));
    // Right-aligned through TextWidth: 41 characters at scale 2 take 490 pixels, so at the default
    // size the text starts at x = 442 and leaves a margin of 12.
    DrawText(c, signature, width - TextWidth(signature, small) - static_cast<int>(12 * u),
             height - 7 * small - static_cast<int>(10 * u), small, {250, 250, 240});
    return bitmap;
}

}  // namespace giftpack
