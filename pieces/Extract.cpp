// Extraction: every cell flooded from its centre, the boxes measured, one
// slot size chosen and the outline and mask planes written.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "pieces/Budget.h"
#include "pieces/Bytes16.h"
#include "pieces/CutMap.h"
#include "pieces/Pieces.h"
#include "pieces/Workers.h"
#include "platform/Shell.h"

namespace pzm {

namespace {

constexpr int kMinFloodMargin = 8;  // pixels around a seed in its flood window, at least

// The byte with its bits in the opposite order: a mask byte holds its
// leftmost pixel in the top bit.
constexpr std::array<std::uint8_t, 256> kReversedBits = [] {
    std::array<std::uint8_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = 0;
        for (unsigned b = 0; b < 8; ++b)
            if (i & (1u << b)) r |= 0x80u >> b;
        t[i] = static_cast<std::uint8_t>(r);
    }
    return t;
}();

// Clears, in the mask row d, the bit of every pixel c in [c0, c1) with
// s[c] == label (pixel c is bit 0x80 >> (c & 7) of byte c >> 3).
void ClearLabelBits(const std::uint8_t* s, std::uint8_t* d, int c0, int c1, std::uint8_t label) {
    int c = c0;
    const auto one = [&](int x) {
        if (s[x] == label) d[x >> 3] = static_cast<std::uint8_t>(d[x >> 3] & ~(0x80u >> (x & 7)));
    };
    for (; c < c1 && (c & 7) != 0; ++c) one(c);
#ifdef __SSE2__
    // Sixteen pixels, two whole mask bytes, at a time.
    for (; c + 16 <= c1; c += 16) {
        const unsigned hits = EqualBytes16(s + c, label);
        d[c >> 3] = static_cast<std::uint8_t>(d[c >> 3] & ~kReversedBits[hits & 0xFF]);
        d[(c >> 3) + 1] = static_cast<std::uint8_t>(d[(c >> 3) + 1] & ~kReversedBits[hits >> 8]);
    }
#endif
    for (; c < c1; ++c) one(c);
}

// The first i in [from, to) with row[i] != 0; to when there is none.
int FirstNonZero(const std::uint8_t* row, int from, int to) {
    int i = from;
#ifdef __SSE2__
    for (; i + 16 <= to; i += 16) {
        const unsigned set = ZeroBytes16(row + i) ^ kAllBytes16;
        if (set != 0) return i + __builtin_ctz(set);
    }
#endif
    for (; i < to && row[i] == 0; ++i) {
    }
    return i;
}

// The last i in [0, from] with row[i] != 0; -1 when there is none.
int LastNonZero(const std::uint8_t* row, int from) {
    int i = from;
#ifdef __SSE2__
    for (; i >= 15; i -= 16) {
        const unsigned set = ZeroBytes16(row + i - 15) ^ kAllBytes16;
        if (set != 0) return i - 15 + 31 - __builtin_clz(set);
    }
#endif
    for (; i >= 0 && row[i] == 0; --i) {
    }
    return i;
}

// The four-connected scan-line fill of the 0 pixels of a byte raster. It
// fills the pixels a recursive fill from the seed fills (an explicit stack
// instead of the recursion) and grows the box: left, top, and the largest x
// and y filled so far.
struct TRegionFill {
    std::uint8_t* map;
    int width, height;
    std::uint8_t label;
    int& left;
    int& top;
    int& right;
    int& bottom;
    std::vector<TPoint>& stack;

    // One run through (x, y); returns its ends (l > r when nothing was set).
    void Run(int x, int y, int& l, int& r) {
        std::uint8_t* row = map + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // Leftwards from x and rightwards from x + 1, each up to the first line.
        l = LastNonZero(row, x) + 1;
        const int end = FirstNonZero(row, x + 1, width);
        std::fill(row + l, row + x + 1, label);
        std::fill(row + x + 1, row + end, label);
        r = std::max(x, end - 1);
        left = std::min(left, l);
        right = std::max(right, r);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }

    // Queues the start of every 0 run of row y between l and r.
    void Queue(int l, int r, int y) {
        const std::uint8_t* row = map + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        if (l > r) return;
        if (row[l] == 0) stack.push_back({l, y});
        int i = l + 1;
#ifdef __SSE2__
        // A start: 0 after a non-zero pixel; sixteen pixels at a time, in order.
        for (; i + 15 <= r; i += 16) {
            for (unsigned starts = ZeroBytes16(row + i) & ~ZeroBytes16(row + i - 1); starts != 0; starts &= starts - 1)
                stack.push_back({i + __builtin_ctz(starts), y});
        }
#endif
        for (; i <= r; ++i)
            if (row[i] == 0 && row[i - 1] != 0) stack.push_back({i, y});
    }

    void Fill(int x, int y) {
        int l = 0, r = 0;
        Run(x, y, l, r);
        stack.clear();
        // Rows below are queued first so that rows above are filled first, as
        // the recursion does; the filled set does not depend on it.
        if (y < height - 1) Queue(l, r, y + 1);
        if (y > 0) Queue(l, r, y - 1);
        while (!stack.empty()) {
            const TPoint p = stack.back();
            stack.pop_back();
            if (map[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(p.x)] !=
                0)
                continue;
            Run(p.x, p.y, l, r);
            if (p.y < height - 1) Queue(l, r, p.y + 1);
            if (p.y > 0) Queue(l, r, p.y - 1);
        }
    }
};

}  // namespace

void TPieces::ExtractPieces() { ExtractPieces(WorkerThreads); }

void TPieces::ExtractPieces(int threads) {
    TBusyCursor busy(FShell);
    TProgressScope progress(FProgress);
    std::vector<std::uint8_t> filled(CutMap.begin(), CutMap.begin() + static_cast<std::ptrdiff_t>(CutMapSize));
    const std::size_t plane = FloodPieces(filled, threads);
    SheetBytes = static_cast<int>(2 * plane);
    MaskBlockSize = 2 * plane;
    std::vector<std::uint8_t>().swap(MaskBlock);
    MaskBlock.assign(MaskBlockSize, 255);
    BuildMaskSheets(CutMap, filled, threads);
    std::vector<std::uint8_t>().swap(filled);
    std::vector<std::uint8_t>().swap(CutMap);
    CutMapSize = 0;
}

namespace {

// A piece's flood, first in a window of the raster around its cell: a copy
// of the cut lines a little larger than the cell, so that pieces flood side
// by side without touching the shared raster. The window's result is the
// whole-raster result when the region stays clear of the window's edges
// and holds no other piece's start; otherwise the piece is flooded again on
// the whole raster, in Index order, after the others.
struct TWindowFlood {
    const std::uint8_t* cut;  // the cut lines, read only
    int width, height;
    const std::vector<int>& seedX;  // by column, 0-based
    const std::vector<int>& seedY;  // by row
    int marginX, marginY;
    std::vector<std::uint8_t> window;
    std::vector<TPoint> stack;

    // Where the fill of a seed sets its first pixel: the seed, or the pixel
    // on its right when the seed lies on a line; false when neither is empty.
    bool Start(int x, int y, TPoint& start) const {
        const std::uint8_t* row = cut + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        if (row[x] == 0)
            start = {x, y};
        else if (x + 1 < width && row[x + 1] == 0)
            start = {x + 1, y};
        else
            return false;
        return true;
    }

    // Floods piece (row, col) in its window; false when it must be flooded
    // again on the whole raster. On success the region is written into
    // raster with label and the box ends (whole-raster pixels) are set.
    bool Flood(int row, int col, std::uint8_t label, std::uint8_t* raster, int& left, int& top, int& right,
               int& bottom) {
        const int sx = seedX[static_cast<std::size_t>(col)], sy = seedY[static_cast<std::size_t>(row)];
        const int x0 = std::max(0, sx - marginX), x1 = std::min(width, sx + marginX + 2);
        const int y0 = std::max(0, sy - marginY), y1 = std::min(height, sy + marginY + 1);
        const int w = x1 - x0, h = y1 - y0;
        window.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            std::copy_n(
                cut + static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x0),
                w, window.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w));
        int l = w, t = h, r = 0, b = 0;
        TRegionFill fill{window.data(), w, h, label, l, t, r, b, stack};
        fill.Fill(sx - x0, sy - y0);
        if ((l == 0 && x0 > 0) || (r == w - 1 && x1 < width) || (t == 0 && y0 > 0) || (b == h - 1 && y1 < height))
            return false;
        // Another piece starting inside the region would have shared it.
        const auto firstIn = [](const std::vector<int>& v, int a) {
            return static_cast<int>(std::lower_bound(v.begin(), v.end(), a) - v.begin());
        };
        const int i0 = firstIn(seedY, y0), i1 = firstIn(seedY, y1);
        const int j0 = firstIn(seedX, x0 - 1), j1 = firstIn(seedX, x1);
        for (int i = i0; i < i1; ++i)
            for (int j = j0; j < j1; ++j) {
                TPoint start{};
                if ((i == row && j == col) ||
                    !Start(seedX[static_cast<std::size_t>(j)], seedY[static_cast<std::size_t>(i)], start))
                    continue;
                if (start.x < x0 || start.x >= x1) continue;
                if (window[static_cast<std::size_t>(start.y - y0) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(start.x - x0)] != 0)
                    return false;
            }
        for (int y = t; y <= b; ++y) {
            const std::size_t at =
                static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x0);
            const std::uint8_t* from = window.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            const std::uint8_t* lines = cut + at;
            std::uint8_t* to = raster + at;
            int x = l;
#ifdef __SSE2__
            // Sixteen pixels at a time where the region covers them all; only
            // this piece's pixels are written, as other pieces fill theirs at
            // the same time.
            for (; x + 15 <= r; x += 16) {
                const unsigned mine = ~ZeroBytes16(from + x) & ZeroBytes16(lines + x);
                if (mine == kAllBytes16)
                    std::fill_n(to + x, 16, label);
                else
                    for (unsigned m = mine; m != 0; m &= m - 1) to[x + __builtin_ctz(m)] = label;
            }
#endif
            for (; x <= r; ++x)
                if (from[x] != 0 && lines[x] == 0) to[x] = label;
        }
        left = l + x0;
        right = r + x0;
        top = t + y0;
        bottom = b + y0;
        return true;
    }
};

}  // namespace

std::size_t TPieces::FloodPieces(std::vector<std::uint8_t>& raster, int threads) {
    SlotWidth = 0;
    SlotHeight = 0;
    const int halfW = (PuzzleWidth / Columns) >> 1;
    const int halfH = (PuzzleHeight / Rows) >> 1;
    // The cell's centre before any line was displaced; kept inside the
    // raster for cells under 2 pixels.
    std::vector<int> seedX(static_cast<std::size_t>(Columns)), seedY(static_cast<std::size_t>(Rows));
    for (int j = 1; j <= Columns; ++j)
        seedX[static_cast<std::size_t>(j - 1)] = std::clamp(
            static_cast<int>(static_cast<std::int64_t>(j) * PuzzleWidth / Columns) - halfW, 0, PuzzleWidth - 1);
    for (int i = 1; i <= Rows; ++i)
        seedY[static_cast<std::size_t>(i - 1)] = std::clamp(
            static_cast<int>(static_cast<std::int64_t>(i) * PuzzleHeight / Rows) - halfH, 0, PuzzleHeight - 1);
    // A piece reaches about half a cell past its cell's centre and a tab further.
    const int marginX = std::max(kMinFloodMargin, PuzzleWidth / Columns),
              marginY = std::max(kMinFloodMargin, PuzzleHeight / Rows);
    const auto boxFrom = [](TFormPiece& p) {
        p.HomeX -= 1;
        p.HomeY -= 1;
        p.Width = p.Width - p.HomeX + 2;
        p.Height = p.Height - p.HomeY + 2;
    };
    std::vector<std::uint8_t> again(static_cast<std::size_t>(PieceCount), 0);
    TWorkers(threads).For(
        PieceCount, static_cast<std::int64_t>(PuzzleWidth) * PuzzleHeight * 4,
        [&](int begin, int end) {
            TWindowFlood flood{CutMap.data(), PuzzleWidth, PuzzleHeight, seedX, seedY, marginX, marginY, {}, {}};
            for (int k = begin; k < end; ++k) {
                TFormPiece& p = *PieceItems[static_cast<std::size_t>(k)];
                const int row = k / Columns, col = k % Columns;
                if (flood.Flood(row, col, CellLabel(row + 1, col + 1), raster.data(), p.HomeX, p.HomeY, p.Width,
                                p.Height))
                    boxFrom(p);
                else
                    again[static_cast<std::size_t>(k)] = 1;
            }
        },
        [&](int done) { FProgress.ShowProgress(done, 3 * PieceCount, "Extracting: "); });
    std::vector<TPoint> stack;
    for (int k = 0; k < PieceCount; ++k) {
        TFormPiece& p = *PieceItems[static_cast<std::size_t>(k)];
        if (again[static_cast<std::size_t>(k)]) {
            const int row = k / Columns, col = k % Columns;
            p.HomeX = PuzzleWidth;
            p.HomeY = PuzzleHeight;
            p.Width = 0;
            p.Height = 0;
            TRegionFill fill{raster.data(), PuzzleWidth, PuzzleHeight, CellLabel(row + 1, col + 1), p.HomeX, p.HomeY,
                             p.Width,       p.Height,    stack};
            fill.Fill(seedX[static_cast<std::size_t>(col)], seedY[static_cast<std::size_t>(row)]);
            boxFrom(p);
        }
        SlotWidth = std::max(SlotWidth, p.Width);
        SlotHeight = std::max(SlotHeight, p.Height);
    }
    SlotWidth = SlotHeight = std::max(SlotWidth, SlotHeight);
    SlotWidth = (SlotWidth + 7) & ~7;
    const long long sheetWidth = (static_cast<long long>(SlotWidth) * Columns + 15) & ~15LL;
    const long long sheetHeight = static_cast<long long>(SlotHeight) * Rows;
    CheckBuildBudget(*this, sheetWidth, sheetHeight, HeldCopyBytes);  // before the sheets exist
    SheetWidth = static_cast<int>(sheetWidth);
    SheetHeight = static_cast<int>(sheetHeight);
    return static_cast<std::size_t>(SheetWidth / 8) * static_cast<std::size_t>(SheetHeight);
}

void TPieces::BuildMaskSheets(const std::vector<std::uint8_t>& edges, const std::vector<std::uint8_t>& filled,
                              int threads) {
    const TWorkers workers(threads);
    std::uint8_t* planes[2] = {MaskBlock.data(), MaskBlock.data() + MaskBlockSize / 2};
    const std::vector<std::uint8_t>* sources[2] = {&edges, &filled};
    for (int plane = 0; plane < 2; ++plane)
        workers.For(
            PieceCount, static_cast<std::int64_t>(PieceCount) * SlotWidth * SlotHeight,
            [&](int begin, int end) {
                for (int k = begin; k < end; ++k)
                    BuildPieceMask(*PieceItems[static_cast<std::size_t>(k)], *sources[plane], planes[plane]);
            },
            [&](int done) { FProgress.ShowProgress((plane + 1) * PieceCount + done, 3 * PieceCount, "Extracting: "); });
    FProgress.ClearProgress();
}

void TPieces::BuildPieceMask(const TFormPiece& p, const std::vector<std::uint8_t>& source, std::uint8_t* plane) {
    const int col = p.Index % Columns, row = p.Index / Columns;
    const std::uint8_t label = CellLabel(row + 1, col + 1);
    const std::size_t stride = static_cast<std::size_t>(SheetWidth / 8);
    // A box may reach one pixel past the raster only around a degenerate
    // seed; those pixels hold nothing.
    const int c0 = std::max(0, -p.HomeX), c1 = std::min(p.Width, PuzzleWidth - p.HomeX);
    const int r0 = std::max(0, -p.HomeY), r1 = std::min(p.Height, PuzzleHeight - p.HomeY);
    for (int r = r0; r < r1; ++r) {
        const std::uint8_t* s = source.data() +
                                static_cast<std::size_t>(p.HomeY + r) * static_cast<std::size_t>(PuzzleWidth) +
                                static_cast<std::size_t>(p.HomeX);
        std::uint8_t* d = plane + static_cast<std::size_t>(row * SlotHeight + r) * stride +
                          static_cast<std::size_t>(col * SlotWidth / 8);
        ClearLabelBits(s, d, c0, c1, label);
    }
}

}  // namespace pzm
