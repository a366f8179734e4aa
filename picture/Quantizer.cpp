#include "picture/Quantizer.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <limits>

namespace pzm {

namespace {

// Histogram cells: red and blue keep their top 5 bits, green its top 6.
constexpr int kRedShift = 3;
constexpr int kGreenShift = 2;
constexpr int kBlueShift = 3;
// Distances weigh green 3, red 2 and blue 1.
constexpr int kRedScale = 2;
constexpr int kGreenScale = 3;
constexpr int kBlueScale = 1;
constexpr std::uint32_t kMaxCount = 65535;  // a cell's count is held there

constexpr int Cell(int r, int g, int b) {
    return (r << 11) | (g << 5) | b;  // r, g, b in cells
}
constexpr int CellOf(int r, int g, int b) {  // r, g, b in 0 .. 255
    return Cell(r >> kRedShift, g >> kGreenShift, b >> kBlueShift);
}

// The nearest-colour map is filled a box of 4 x 8 x 4 cells (32 values along
// each axis) at a time; 8 x 8 x 8 boxes in all.
constexpr int kBoxRedCells = 4;
constexpr int kBoxGreenCells = 8;
constexpr int kBoxBlueCells = 4;
constexpr int kBoxCells = kBoxRedCells * kBoxGreenCells * kBoxBlueCells;
constexpr int kBoxesPerAxis = 8;
constexpr int kBoxValues = 32;  // values along each axis of a box

// The error added to a pixel is limited: 1:1 up to 16, 1:2 up to 48, then
// 32. The table takes the error times 16 before its rounding, so that the
// diffusion loop adds and looks up without a shift.
constexpr int kMaxError16 = 255 * 16;
constexpr int kErrorRounding = 8;
constexpr std::array<std::int8_t, 2 * kMaxError16 + 1> MakeErrorLimit() {
    std::array<std::int8_t, 2 * kMaxError16 + 1> table{};
    for (int e16 = -kMaxError16; e16 <= kMaxError16; ++e16) {
        const int e = (e16 + kErrorRounding) >> 4;  // rounds toward minus infinity
        const int a = e < 0 ? -e : e;
        const int limited = std::min({a, 8 + (a >> 1), 32});
        table[static_cast<std::size_t>(e16 + kMaxError16)] = static_cast<std::int8_t>(e < 0 ? -limited : limited);
    }
    return table;
}
constexpr std::array<std::int8_t, 2 * kMaxError16 + 1> kErrorLimit = MakeErrorLimit();

// A map entry: the palette index in the low byte, then its red, green, blue.
constexpr std::uint32_t MapEntry(int index, unsigned r, unsigned g, unsigned b) {
    return static_cast<std::uint32_t>(index) | (r << 8) | (g << 16) | (b << 24);
}

// One row of the diffusion, left to right (Dir 1) or right to left (-1):
// in, out and err point at the row's first pixel in that direction, err one
// entry of three before it.
template <int Dir>
void DiffuseRow(const std::uint8_t* in, std::uint8_t* out, std::int16_t* err, int width, const std::uint32_t* map) {
    const std::int8_t* limit = kErrorLimit.data() + kMaxError16;
    int curR = 0, curG = 0, curB = 0;  // 7/16 of the error (times 16), for the next pixel
    int belowR = 0, belowG = 0, belowB = 0;
    int prevR = 0, prevG = 0, prevB = 0;
    for (const std::uint8_t* end = out + Dir * width; out != end; in += 3 * Dir, out += Dir, err += 3 * Dir) {
        int r = std::clamp(limit[curR + err[3 * Dir + 0]] + in[0], 0, 255);
        int g = std::clamp(limit[curG + err[3 * Dir + 1]] + in[1], 0, 255);
        int b = std::clamp(limit[curB + err[3 * Dir + 2]] + in[2], 0, 255);
        const std::uint32_t entry = map[CellOf(r, g, b)];
        *out = static_cast<std::uint8_t>(entry);
        r -= static_cast<int>((entry >> 8) & 0xFF);
        g -= static_cast<int>((entry >> 16) & 0xFF);
        b -= static_cast<int>(entry >> 24);
        err[0] = static_cast<std::int16_t>(prevR + r * 3);
        err[1] = static_cast<std::int16_t>(prevG + g * 3);
        err[2] = static_cast<std::int16_t>(prevB + b * 3);
        prevR = belowR + r * 5;
        prevG = belowG + g * 5;
        prevB = belowB + b * 5;
        belowR = r;
        belowG = g;
        belowB = b;
        curR = r * 7;
        curG = g * 7;
        curB = b * 7;
    }
    err[0] = static_cast<std::int16_t>(prevR);
    err[1] = static_cast<std::int16_t>(prevG);
    err[2] = static_cast<std::int16_t>(prevB);
}

}  // namespace

struct TColorQuantizer::TBox {
    int r0, r1, g0, g1, b0, b1;  // inclusive bounds, in cells
    std::int64_t Volume;         // the squared diagonal, in weighted values
    long Colours;                // cells with a count
};

TColorQuantizer::TColorQuantizer(int desiredColors) : FDesired(desiredColors), FCounts(kCells, 0) {
    assert(desiredColors >= kMinColors && desiredColors <= kMaxColors);
}

void TColorQuantizer::Count(const std::uint8_t* rgb, std::size_t pixels) {
    std::uint32_t* counts = FCounts.data();
    for (std::size_t i = 0; i < pixels; ++i, rgb += 3) ++counts[CellOf(rgb[0], rgb[1], rgb[2])];
}

void TColorQuantizer::UpdateBox(TBox& box) const {
    const auto filled = [this](int r, int g, int b) { return FCounts[static_cast<std::size_t>(Cell(r, g, b))] != 0; };
    // Shrinks each bound in turn to the first plane holding a count, as the
    // box's later bounds see the earlier ones already shrunk.
    const auto anyIn = [&](int r0, int r1, int g0, int g1, int b0, int b1) {
        for (int r = r0; r <= r1; ++r)
            for (int g = g0; g <= g1; ++g)
                for (int b = b0; b <= b1; ++b)
                    if (filled(r, g, b)) return true;
        return false;
    };
    if (box.r1 > box.r0) {
        while (!anyIn(box.r0, box.r0, box.g0, box.g1, box.b0, box.b1)) ++box.r0;
        while (box.r1 > box.r0 && !anyIn(box.r1, box.r1, box.g0, box.g1, box.b0, box.b1)) --box.r1;
    }
    if (box.g1 > box.g0) {
        while (!anyIn(box.r0, box.r1, box.g0, box.g0, box.b0, box.b1)) ++box.g0;
        while (box.g1 > box.g0 && !anyIn(box.r0, box.r1, box.g1, box.g1, box.b0, box.b1)) --box.g1;
    }
    if (box.b1 > box.b0) {
        while (!anyIn(box.r0, box.r1, box.g0, box.g1, box.b0, box.b0)) ++box.b0;
        while (box.b1 > box.b0 && !anyIn(box.r0, box.r1, box.g0, box.g1, box.b1, box.b1)) --box.b1;
    }
    const std::int64_t dr = ((box.r1 - box.r0) << kRedShift) * kRedScale;
    const std::int64_t dg = ((box.g1 - box.g0) << kGreenShift) * kGreenScale;
    const std::int64_t db = ((box.b1 - box.b0) << kBlueShift) * kBlueScale;
    box.Volume = dr * dr + dg * dg + db * db;
    long colours = 0;
    for (int r = box.r0; r <= box.r1; ++r)
        for (int g = box.g0; g <= box.g1; ++g)
            for (int b = box.b0; b <= box.b1; ++b) colours += filled(r, g, b);
    box.Colours = colours;
}

int TColorQuantizer::MedianCut(std::vector<TBox>& boxes) const {
    int count = 1;
    while (count < FDesired) {
        // The most populous splittable box for the first half, then the largest.
        TBox* split = nullptr;
        if (count * 2 <= FDesired) {
            long most = 0;
            for (int i = 0; i < count; ++i)
                if (boxes[i].Colours > most && boxes[i].Volume > 0) {
                    split = &boxes[i];
                    most = boxes[i].Colours;
                }
        } else {
            std::int64_t largest = 0;
            for (int i = 0; i < count; ++i)
                if (boxes[i].Volume > largest) {
                    split = &boxes[i];
                    largest = boxes[i].Volume;
                }
        }
        if (!split) break;
        TBox& other = boxes[static_cast<std::size_t>(count)];
        other = *split;
        // Along the longest weighted axis, ties going to green, then red.
        const int dr = ((split->r1 - split->r0) << kRedShift) * kRedScale;
        const int dg = ((split->g1 - split->g0) << kGreenShift) * kGreenScale;
        const int db = ((split->b1 - split->b0) << kBlueShift) * kBlueScale;
        int axis = 1;
        int longest = dg;
        if (dr > longest) {
            longest = dr;
            axis = 0;
        }
        if (db > longest) axis = 2;
        switch (axis) {
            case 0:
                split->r1 = (split->r0 + split->r1) / 2;
                other.r0 = split->r1 + 1;
                break;
            case 1:
                split->g1 = (split->g0 + split->g1) / 2;
                other.g0 = split->g1 + 1;
                break;
            default:
                split->b1 = (split->b0 + split->b1) / 2;
                other.b0 = split->b1 + 1;
                break;
        }
        UpdateBox(*split);
        UpdateBox(other);
        ++count;
    }
    return count;
}

void TColorQuantizer::ComputeColor(const TBox& box, int index) {
    long total = 0;
    long rs = 0;
    long gs = 0;
    long bs = 0;
    for (int r = box.r0; r <= box.r1; ++r)
        for (int g = box.g0; g <= box.g1; ++g)
            for (int b = box.b0; b <= box.b1; ++b) {
                const long n = FCounts[static_cast<std::size_t>(Cell(r, g, b))];
                if (n == 0) continue;
                total += n;
                rs += ((r << kRedShift) + ((1 << kRedShift) >> 1)) * n;
                gs += ((g << kGreenShift) + ((1 << kGreenShift) >> 1)) * n;
                bs += ((b << kBlueShift) + ((1 << kBlueShift) >> 1)) * n;
            }
    const auto mean = [total](long sum) { return static_cast<std::uint8_t>((sum + (total >> 1)) / total); };
    const auto i = static_cast<std::size_t>(index);
    FComponents[i] = mean(rs);
    FComponents[kMaxColors + i] = mean(gs);
    FComponents[2 * kMaxColors + i] = mean(bs);
    FPalette[i] = Rgb32(FComponents[i], FComponents[kMaxColors + i], FComponents[2 * kMaxColors + i]);
}

void TColorQuantizer::SelectColors() {
    for (std::uint32_t& n : FCounts) n = std::min(n, kMaxCount);
    std::vector<TBox> boxes(static_cast<std::size_t>(FDesired));
    boxes[0] = {0, kRedCells - 1, 0, kGreenCells - 1, 0, kBlueCells - 1, 0, 0};
    UpdateBox(boxes[0]);
    const int count = MedianCut(boxes);
    FPalette.assign(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) ComputeColor(boxes[static_cast<std::size_t>(i)], i);
    FillReachableMap();
}

// The nearest palette entry for every cell of one box: only entries that may
// be nearest to some cell of the box are tried (none is farther from all of
// it than the nearest entry's farthest point), then distances are stepped
// from cell to cell.
void TColorQuantizer::FillMapBox(int boxR, int boxG, int boxB) {
    // Centres of the box's first and last cells, in values.
    const int minR = boxR * kBoxValues + ((1 << kRedShift) >> 1);
    const int minG = boxG * kBoxValues + ((1 << kGreenShift) >> 1);
    const int minB = boxB * kBoxValues + ((1 << kBlueShift) >> 1);
    const int maxR = minR + kBoxValues - (1 << kRedShift);
    const int maxG = minG + kBoxValues - (1 << kGreenShift);
    const int maxB = minB + kBoxValues - (1 << kBlueShift);
    const int midR = (minR + maxR) >> 1;
    const int midG = (minG + maxG) >> 1;
    const int midB = (minB + maxB) >> 1;
    const auto axis = [](int x, int lo, int hi, int mid, int scale, std::int64_t& near, std::int64_t& far) {
        std::int64_t t;
        if (x < lo) {
            t = (x - lo) * scale;
            near += t * t;
            t = (x - hi) * scale;
            far += t * t;
        } else if (x > hi) {
            t = (x - hi) * scale;
            near += t * t;
            t = (x - lo) * scale;
            far += t * t;
        } else {
            t = (x <= mid ? x - hi : x - lo) * scale;
            far += t * t;
        }
    };
    const int colours = static_cast<int>(FPalette.size());
    const std::uint8_t* red = FComponents.data();
    const std::uint8_t* green = red + kMaxColors;
    const std::uint8_t* blue = green + kMaxColors;
    std::array<std::int64_t, kMaxColors> nearest{};
    std::int64_t bound = std::numeric_limits<std::int32_t>::max();
    for (int i = 0; i < colours; ++i) {
        std::int64_t near = 0;
        std::int64_t far = 0;
        axis(red[i], minR, maxR, midR, kRedScale, near, far);
        axis(green[i], minG, maxG, midG, kGreenScale, near, far);
        axis(blue[i], minB, maxB, midB, kBlueScale, near, far);
        nearest[static_cast<std::size_t>(i)] = near;
        bound = std::min(bound, far);
    }

    constexpr int stepR = (1 << kRedShift) * kRedScale;
    constexpr int stepG = (1 << kGreenShift) * kGreenScale;
    constexpr int stepB = (1 << kBlueShift) * kBlueScale;
    std::array<std::int32_t, kBoxCells> best;
    best.fill(std::numeric_limits<std::int32_t>::max());
    std::array<std::uint8_t, kBoxCells> chosen{};
    for (int i = 0; i < colours; ++i) {
        if (nearest[static_cast<std::size_t>(i)] > bound) continue;
        int incR = (minR - red[i]) * kRedScale;
        int incG = (minG - green[i]) * kGreenScale;
        int incB = (minB - blue[i]) * kBlueScale;
        int dist0 = incR * incR + incG * incG + incB * incB;
        incR = incR * 2 * stepR + stepR * stepR;
        incG = incG * 2 * stepG + stepG * stepG;
        incB = incB * 2 * stepB + stepB * stepB;
        std::size_t k = 0;
        int xr = incR;
        for (int r = 0; r < kBoxRedCells; ++r) {
            int dist1 = dist0;
            int xg = incG;
            for (int g = 0; g < kBoxGreenCells; ++g) {
                int dist2 = dist1;
                int xb = incB;
                for (int b = 0; b < kBoxBlueCells; ++b, ++k) {
                    if (dist2 < best[k]) {
                        best[k] = dist2;
                        chosen[k] = static_cast<std::uint8_t>(i);
                    }
                    dist2 += xb;
                    xb += 2 * stepB * stepB;
                }
                dist1 += xg;
                xg += 2 * stepG * stepG;
            }
            dist0 += xr;
            xr += 2 * stepR * stepR;
        }
    }
    std::size_t k = 0;
    for (int r = 0; r < kBoxRedCells; ++r)
        for (int g = 0; g < kBoxGreenCells; ++g)
            for (int b = 0; b < kBoxBlueCells; ++b, ++k)
                FMap[static_cast<std::size_t>(
                    Cell(boxR * kBoxRedCells + r, boxG * kBoxGreenCells + g, boxB * kBoxBlueCells + b))] =
                    MapEntry(chosen[k], red[chosen[k]], green[chosen[k]], blue[chosen[k]]);
}

// The diffusion moves a pixel by at most 32 along each axis, so it reaches
// the boxes of the counted pixels and their neighbours, never farther.
void TColorQuantizer::FillReachableMap() {
    constexpr int n = kBoxesPerAxis;
    std::array<bool, n * n * n> used{};
    for (int c = 0; c < kCells; ++c) {
        if (FCounts[static_cast<std::size_t>(c)] == 0) continue;
        const int r = (c >> 11) / kBoxRedCells;
        const int g = ((c >> 5) & (kGreenCells - 1)) / kBoxGreenCells;
        const int b = (c & (kBlueCells - 1)) / kBoxBlueCells;
        used[static_cast<std::size_t>((r * n + g) * n + b)] = true;
    }
    std::array<bool, n * n * n> reach{};
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b) {
                if (!used[static_cast<std::size_t>((r * n + g) * n + b)]) continue;
                for (int rr = std::max(r - 1, 0); rr <= std::min(r + 1, n - 1); ++rr)
                    for (int gg = std::max(g - 1, 0); gg <= std::min(g + 1, n - 1); ++gg)
                        for (int bb = std::max(b - 1, 0); bb <= std::min(b + 1, n - 1); ++bb)
                            reach[static_cast<std::size_t>((rr * n + gg) * n + bb)] = true;
            }
    FMap.assign(kCells, 0);
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b)
                if (reach[static_cast<std::size_t>((r * n + g) * n + b)]) FillMapBox(r, g, b);
}

void TColorQuantizer::DitherRows(const std::uint8_t* rgb, int rows, TIndexedBitmap& target) {
    assert(!FMap.empty());
    const int width = target.Width();
    const auto rowBytes = static_cast<std::size_t>(width) * 3;
    if (FNextRow == 0) FErrors.assign(static_cast<std::size_t>(width + 2) * 3, 0);
    for (int i = 0; i < rows; ++i, ++FNextRow, rgb += rowBytes) {
        assert(FNextRow < target.Height());
        if (FNextRow & 1)  // odd rows run right to left
            DiffuseRow<-1>(rgb + rowBytes - 3, target.Row(FNextRow) + width - 1,
                           FErrors.data() + static_cast<std::size_t>(width + 1) * 3, width, FMap.data());
        else
            DiffuseRow<1>(rgb, target.Row(FNextRow), FErrors.data(), width, FMap.data());
    }
}

}  // namespace pzm
