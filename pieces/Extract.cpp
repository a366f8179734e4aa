// Extraction: every cell flooded from its centre, the boxes measured, one
// slot size chosen and the outline and mask planes written.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pieces/Budget.h"
#include "pieces/CutMap.h"
#include "pieces/Pieces.h"
#include "platform/Shell.h"

namespace pzm {

namespace {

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
        l = x + 1;
        for (int i = x; i >= 0 && row[i] == 0; --i) {
            row[i] = label;
            l = i;
        }
        r = x;
        for (int i = x + 1; i < width && row[i] == 0; ++i) {
            row[i] = label;
            r = i;
        }
        left = std::min(left, l);
        right = std::max(right, r);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }

    // Queues the start of every 0 run of row y between l and r.
    void Queue(int l, int r, int y) {
        const std::uint8_t* row = map + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int i = l; i <= r; ++i)
            if (row[i] == 0 && (i == l || row[i - 1] != 0)) stack.push_back({i, y});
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

void TPieces::ExtractPieces() {
    TBusyCursor busy(FShell);
    TProgressScope progress(FProgress);
    std::vector<std::uint8_t> filled(CutMap.begin(), CutMap.begin() + static_cast<std::ptrdiff_t>(CutMapSize));
    const std::size_t plane = FloodPieces(filled);
    SheetBytes = static_cast<int>(2 * plane);
    MaskBlockSize = 2 * plane;
    std::vector<std::uint8_t>().swap(MaskBlock);
    MaskBlock.assign(MaskBlockSize, 255);
    BuildMaskSheets(CutMap, filled);
    std::vector<std::uint8_t>().swap(filled);
    std::vector<std::uint8_t>().swap(CutMap);
    CutMapSize = 0;
}

std::size_t TPieces::FloodPieces(std::vector<std::uint8_t>& raster) {
    SlotWidth = 0;
    SlotHeight = 0;
    const int halfW = (PuzzleWidth / Columns) >> 1;
    const int halfH = (PuzzleHeight / Rows) >> 1;
    std::vector<TPoint> stack;
    for (int i = 1; i <= Rows; ++i) {
        for (int j = 1; j <= Columns; ++j) {
            TFormPiece& p = *PieceItems[static_cast<std::size_t>((i - 1) * Columns + j - 1)];
            p.HomeX = PuzzleWidth;
            p.HomeY = PuzzleHeight;
            p.Width = 0;
            p.Height = 0;
            // The cell's centre before any line was displaced; kept inside the
            // raster for cells under 2 pixels.
            const int sx = std::clamp(static_cast<int>(static_cast<std::int64_t>(j) * PuzzleWidth / Columns) - halfW, 0,
                                      PuzzleWidth - 1);
            const int sy = std::clamp(static_cast<int>(static_cast<std::int64_t>(i) * PuzzleHeight / Rows) - halfH, 0,
                                      PuzzleHeight - 1);
            TRegionFill fill{raster.data(), PuzzleWidth, PuzzleHeight, CellLabel(i, j), p.HomeX, p.HomeY,
                             p.Width,       p.Height,    stack};
            fill.Fill(sx, sy);
            p.HomeX -= 1;
            p.HomeY -= 1;
            p.Width = p.Width - p.HomeX + 2;
            p.Height = p.Height - p.HomeY + 2;
            SlotWidth = std::max(SlotWidth, p.Width);
            SlotHeight = std::max(SlotHeight, p.Height);
            FProgress.ShowProgress((i - 1) * Columns + j, 3 * PieceCount, "Extracting: ");
        }
    }
    SlotWidth = SlotHeight = std::max(SlotWidth, SlotHeight);
    SlotWidth = (SlotWidth + 7) & ~7;
    const long long sheetWidth = (static_cast<long long>(SlotWidth) * Columns + 15) & ~15LL;
    const long long sheetHeight = static_cast<long long>(SlotHeight) * Rows;
    CheckBuildBudget(*this, sheetWidth, sheetHeight);  // before the sheets exist
    SheetWidth = static_cast<int>(sheetWidth);
    SheetHeight = static_cast<int>(sheetHeight);
    return static_cast<std::size_t>(SheetWidth / 8) * static_cast<std::size_t>(SheetHeight);
}

void TPieces::BuildMaskSheets(const std::vector<std::uint8_t>& edges, const std::vector<std::uint8_t>& filled) {
    std::uint8_t* outline = MaskBlock.data();
    std::uint8_t* mask = MaskBlock.data() + MaskBlockSize / 2;
    for (int k = 0; k < PieceCount; ++k) {
        BuildPieceMask(*PieceItems[static_cast<std::size_t>(k)], edges, outline);
        FProgress.ShowProgress(PieceCount + k + 1, 3 * PieceCount, "Extracting: ");
    }
    for (int k = 0; k < PieceCount; ++k) {
        BuildPieceMask(*PieceItems[static_cast<std::size_t>(k)], filled, mask);
        FProgress.ShowProgress(2 * PieceCount + k + 1, 3 * PieceCount, "Extracting: ");
    }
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
        for (int c = c0; c < c1; ++c)
            if (s[c] == label) d[c >> 3] = static_cast<std::uint8_t>(d[c >> 3] & ~(0x80u >> (c & 7)));
    }
}

}  // namespace pzm
