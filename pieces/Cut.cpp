// The cut: cut lines drawn into the byte raster CutMap, one label a cell.

#include <cstdint>
#include <vector>

#include "pieces/Bezier.h"
#include "pieces/Budget.h"
#include "pieces/Bytes16.h"
#include "pieces/CutMap.h"
#include "pieces/Pieces.h"
#include "platform/Shell.h"

namespace pzm {

namespace {

// A product taken as an unsigned 16-bit number.
constexpr int Mod16(int a) { return static_cast<std::uint16_t>(a); }

// The shape of one edge: shoulder bows a, f, tab control offsets c, e from
// the ends, tab depth and the third of the edge length.
struct TEdge {
    int a, c, e, f, depth, third;
};

void HorizontalEdge(TBezier& b, int x1, int y, int x2, const TEdge& s) {
    const TPoint c1[3] = {{x1, y}, {x1 + s.a, y - s.depth}, {x1 + s.third, y}};
    const TPoint c2[4] = {{x1 + s.third, y}, {x1 + s.c, y + s.depth}, {x2 - s.e, y + s.depth}, {x2 - s.third, y}};
    const TPoint c3[3] = {{x2 - s.third, y}, {x2 - s.f, y - s.depth}, {x2, y}};
    b.DrawCurve(c1, 3);
    b.DrawCurve(c2, 4);
    b.DrawCurve(c3, 3);
}

void VerticalEdge(TBezier& b, int x1, int y1, int x2, int y2, const TEdge& s) {
    const TPoint c1[3] = {{x1, y1}, {x1 + s.depth, y1 + s.a}, {x1, y1 + s.third}};
    const TPoint c2[4] = {{x1, y1 + s.third}, {x1 - s.depth, y1 + s.c}, {x2 - s.depth, y2 - s.e}, {x2, y2 - s.third}};
    const TPoint c3[3] = {{x2, y2 - s.third}, {x2 + s.depth, y2 - s.f}, {x2, y2}};
    b.DrawCurve(c1, 3);
    b.DrawCurve(c2, 4);
    b.DrawCurve(c3, 3);
}

}  // namespace

void TPieces::GenerateCut() {
    TBusyCursor busy(FShell);
    TProgressScope progress(FProgress);
    // The boxes are still those of the sheets held, if any: their copy is
    // counted here and again once the extraction has measured the new boxes.
    HeldCopyBytes = DrawingCopyBytes(*this);
    CheckBuildBudget(*this, 0, 0, HeldCopyBytes);  // the sheets' size is known only after the extraction
    CutMapSize = static_cast<std::size_t>(PuzzleWidth) * static_cast<std::size_t>(PuzzleHeight);
    CutMap.assign(CutMapSize, 0);
    TBezier bezier;
    bezier.Prepare(CutMap.data(), PuzzleWidth, PuzzleHeight, Columns, nullptr);
    DrawCutLines(bezier);
    CloseHoles();
}

void TPieces::DrawCutLines(TBezier& b) {
    const int irr = static_cast<std::int16_t>(Irregularity * 10);
    // Where each column line met the previous row's bottom line, by column 1..Columns.
    std::vector<int> column(static_cast<std::size_t>(Columns) + 1, 0);
    int prevY = 0;
    for (int i = 1; i <= Rows; ++i) {
        int y = static_cast<int>(static_cast<std::int64_t>(i) * PuzzleHeight / Rows);
        int t = (y - prevY + 1) / 3;
        if (i == Rows)
            y = PuzzleHeight - 1;
        else if (irr > 10)
            y = y + Random.RandomBelow(t) - (t >> 1);
        const int h = y - prevY + 1;
        const int h2 = h >> 1, h4 = h >> 2, h3 = h / 3;
        int dh = h >> 2;  // towards larger y; kept from cell to cell along the row
        int prevX = 0;
        for (int j = 1; j <= Columns; ++j) {
            int x = static_cast<int>(static_cast<std::int64_t>(j) * PuzzleWidth / Columns);
            if (j == Columns) {
                x = PuzzleWidth - 1;
            } else if (irr > 10) {
                t = Mod16((x - prevX + 1) * irr) / 200;
                x = x + Random.RandomBelow(t) - (t >> 1);
            }
            const int w = x - prevX + 1;
            const int w2 = w >> 1, w4 = w >> 2, w3 = w / 3;
            int dv = w >> 2;  // towards smaller x
            const int u = Mod16(w2 * irr) / 200;
            const int r1 = Random.RandomBelow(2 * u) - u;
            const int r2 = Random.RandomBelow(2 * u) - u;
            const int v = Mod16(h2 * irr) / 200;
            const int r3 = Random.RandomBelow(2 * v) - v;
            const int r4 = Random.RandomBelow(2 * v) - v;
            if (irr != 0) {
                if (Random.RandomBelow(2) == 0) dv = -dv;
                if (Random.RandomBelow(4) != 0) dh = -dh;
            }
            b.SetPen(CellLabel(i, j));
            if (i == 1) b.Line(prevX, prevY, x, prevY);
            if (i == Rows) b.Line(prevX, y, x, y);
            if (j == 1) b.Line(prevX, prevY, prevX, y);
            if (j == Columns) b.Line(x, prevY, x, y);
            if (i == 1) column[static_cast<std::size_t>(j)] = x;
            if (i < Rows) HorizontalEdge(b, prevX + 1, y, x, {w2 + r1, w4 - r1, w4 - r2, w2 + r2, dh, w3});
            if (j < Columns)
                VerticalEdge(b, column[static_cast<std::size_t>(j)], prevY, x, y,
                             {h2 + r3, h4 - r3, h4 - r4, h2 + r4, dv, h3});
            prevX = x;
            column[static_cast<std::size_t>(j)] = x;
            FProgress.ShowProgress((i - 1) * Columns + j, PieceCount, "Generating: ");
        }
        prevY = y;
    }
}

void TPieces::CloseHoles() {
    const std::size_t w = static_cast<std::size_t>(PuzzleWidth);
    // The rows above and below through pointers of their own: an index
    // reaching back from this row would form a pointer before its start.
    for (int y = 1; y < PuzzleHeight - 1; ++y) {
        const std::uint8_t* above = CutMap.data() + static_cast<std::size_t>(y - 1) * w;
        std::uint8_t* row = CutMap.data() + static_cast<std::size_t>(y) * w;
        const std::uint8_t* below = CutMap.data() + static_cast<std::size_t>(y + 1) * w;
        const auto close = [&](std::size_t from, std::size_t to) {
            for (std::size_t x = from; x < to; ++x)
                if (row[x] == 0 && row[x - 1] != 0 && row[x + 1] != 0 && above[x] != 0 && below[x] != 0)
                    row[x] = row[x - 1];
        };
        std::size_t x = 1;
#ifdef __SSE2__
        // Holes are rare: sixteen pixels are tested at once, and only a block
        // that holds one goes through the pass pixel by pixel. A block without
        // a hole in the map as it stands changes nothing, since a pixel can
        // only become a hole through a change of its own block.
        for (; x + 17 <= w; x += 16) {
            // A hole: 0 itself, none of its four neighbours 0.
            const unsigned holes = ZeroBytes16(row + x) & ~(ZeroBytes16(row + x - 1) | ZeroBytes16(row + x + 1) |
                                                            ZeroBytes16(above + x) | ZeroBytes16(below + x));
            if (holes != 0) close(x, x + 16);
        }
#endif
        if (w >= 2) close(x, w - 1);
    }
}

namespace {

// Four-connected fill of every pixel not of the border colour, from (x, y).
void FloodToBorder(TColorBitmap& canvas, int x, int y, TColor32 border, TColor32 fill) {
    if (!canvas.Bounds().Contains(x, y)) return;
    std::vector<TPoint> stack{{x, y}};
    while (!stack.empty()) {
        const TPoint p = stack.back();
        stack.pop_back();
        TColor32* row = canvas.Row(p.y);
        if (row[p.x] == border) continue;
        int l = p.x, r = p.x;
        while (l > 0 && row[l - 1] != border) --l;
        while (r + 1 < canvas.Width() && row[r + 1] != border) ++r;
        for (int i = l; i <= r; ++i) row[i] = fill;
        for (int ny : {p.y - 1, p.y + 1}) {
            if (ny < 0 || ny >= canvas.Height()) continue;
            const TColor32* other = canvas.Row(ny);
            for (int i = l; i <= r; ++i)
                if (other[i] != border && (i == l || other[i - 1] == border)) stack.push_back({i, ny});
        }
    }
}

}  // namespace

bool TPieces::DrawSizePreview(TColorBitmap& canvas, int scale) const {
    if (Columns <= 0 || Rows <= 0 || !PieceSizeInRange(scale)) return false;
    const int pw = static_cast<int>(static_cast<std::int64_t>(PictureWidth) * scale / 100) / Columns;
    const int ph = static_cast<int>(static_cast<std::int64_t>(PictureHeight) * scale / 100) / Rows;
    TBezier b;
    b.Prepare(nullptr, pw, ph, 1, &canvas);
    const int w2 = pw >> 1, w4 = pw >> 2, w3 = pw / 3, h2 = ph >> 1, h4 = ph >> 2, h3 = ph / 3;
    int x0 = w4, x1 = w4 + pw;
    const int y0 = h4, y1 = h4 + ph;
    b.PenColor = Rgb32(255, 0, 0);
    // No randomness: knobs on the left and bottom sides, sockets on the others.
    const TEdge across{w2, w4, w4, w2, h4, w3};
    const TEdge down{h2, h4, h4, h2, w4, h3};
    const auto sides = [&] {
        HorizontalEdge(b, x0, y0, x1, across);
        HorizontalEdge(b, x0, y1, x1, across);
        VerticalEdge(b, x0, y0, x0, y1, down);
        VerticalEdge(b, x1, y0, x1, y1, down);
    };
    sides();
    ++x0;
    ++x1;
    sides();  // a two-pixel outline
    FloodToBorder(canvas, x0 + 2, y0 + 2, b.PenColor, b.PenColor);
    return true;
}

}  // namespace pzm
