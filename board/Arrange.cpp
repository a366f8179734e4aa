// Laying out the loose pieces: a random scatter, a grid from the top-left
// corner, or a frame of cells along the board's border.

#include <algorithm>
#include <array>

#include "board/Move.h"
#include "platform/Shell.h"

namespace pzm {

namespace {

int ArrangeOrder(bool byShape, bool byColor) {
    if (byShape) return byColor ? SortShapeColor : SortShape;
    return byColor ? SortColor : SortRandom;
}

bool IsLoose(const TFormPiece& p) { return !p.IsSettled(); }

}  // namespace

void TMove::FinishArrangement() {
    SortDrawList();
    ResizeBoard(BoardWidth, BoardHeight);
    InvalidateBoardRect(BoardBounds());
}

void TMove::Scatter() {
    const TRect board = BoardBounds();
    for (TFormPiece* p : PieceItems) {
        if (p->Joined) continue;
        p->Stamp = NextStamp++;
        if (RotationEnabled) p->PendingTurns = static_cast<std::uint8_t>(Random.RandomBelow(4));
        const int x = Random.RandomBelow(BoardWidth);
        const int y = Random.RandomBelow(BoardHeight);
        TRect box = TRect::FromSize(x, y, p->Width, p->Height);
        KeepOnBoard(box, board);
        PlacePiece(*p, box.left, box.top);
        p->Placed = false;
        p->RandomKey = static_cast<std::uint16_t>(Random.RandomBelow(65535));
    }
    for (TFormPiece* p : PieceItems) p->Shape = ShapeOf(p->Index);
    RotatePieces(PieceItems, 0, RotationEnabled);
}

void TMove::Disarrange() {
    if (!Playing()) return;
    Scatter();
    FinishArrangement();
}

void TMove::ArrangeInGrid(bool byShape, bool byColor) {
    if (!Playing()) return;
    SortList(DrawList, ArrangeOrder(byShape, byColor));
    const int loose = static_cast<int>(
        std::count_if(DrawList.begin(), DrawList.end(), [](const TFormPiece* p) { return IsLoose(*p); }));
    if (loose > 0 && !BoardIsEmpty()) {
        // The largest cell up to one and a half slots that holds them all,
        // a last partial row counted as a fraction.
        int c = std::max((3 * SlotWidth) / 2, 1);
        int cols = BoardWidth / c;
        while (!(loose <= (cols * BoardHeight) / c || c == 1)) {
            --c;
            cols = BoardWidth / c;
        }
        int k = 0;
        for (TFormPiece* p : DrawList) {
            if (!IsLoose(*p)) continue;
            PlacePiece(*p, c * (k % cols), c * (k / cols));
            ++k;
        }
    }
    FinishArrangement();
}

void TMove::ArrangeAtEdge(bool byShape, bool byColor) {
    if (!Playing()) return;
    SortList(DrawList, ArrangeOrder(byShape, byColor));
    const int loose = static_cast<int>(
        std::count_if(DrawList.begin(), DrawList.end(), [](const TFormPiece* p) { return IsLoose(*p); }));
    if (loose > 0 && !BoardIsEmpty()) {
        const int w = BoardWidth, h = BoardHeight;
        const int pw = PuzzleWidth, ph = PuzzleHeight;
        const int c0 = std::max((5 * SlotWidth) / 4, 1);
        const int cMin = (3 * SlotWidth) / 4;
        int nx = 0, ny = 0, gx = 0, gy = 0;
        for (int c = c0; c >= 1; --c) {
            nx = w / c;
            ny = h / c;
            if (c >= cMin) {
                gx = (w - c - pw) / c;
                gy = (h - c - ph) / c;
            } else {
                gx = (w - (c * pw) / c0) / c;
                gy = (h - (c * ph) / c0) / c;
            }
            gx = std::max(gx & ~1, 2);
            gy = std::max(gy & ~1, 2);
            const int capacity = (ny - gy) * gx + gy * nx;
            // A cell larger than the board gives no pitch: never stop there.
            if ((capacity >= loose && nx > 0 && ny > 0) || c == 1) break;
        }
        const int stepX = w / nx, stepY = h / ny;

        constexpr std::array<int, 4> kDX{0, 1, 0, -1};
        constexpr std::array<int, 4> kDY{-1, 0, 1, 0};
        constexpr std::array<int, 4> kNext{1, 2, 3, 0};
        constexpr std::array<int, 4> kAdj{-2, 0, -1, -1};
        std::array<int, 4> a{ny, nx, ny, nx};  // side lengths
        std::array<int, 4> b{gx, gy, gx, gy};  // remaining depths
        // Cells of a side, less the corners earlier sides of the ring took.
        const auto sideCount = [&](int s) { return b[kNext[s]] > 0 ? a[s] + kAdj[s] : a[s]; };
        const auto turnCorner = [&](int s) {
            const int t = kNext[s];
            if (t == 1) {  // a ring is complete
                for (int i = 0; i < 4; ++i) {
                    if (b[kNext[i]] > 0) a[i] -= 2;
                    b[kNext[i]] -= 2;
                }
            }
            return t;
        };

        int col = 0, row = 0, side = 1;
        int remaining = sideCount(side);
        for (TFormPiece* p : DrawList) {
            if (!IsLoose(*p)) continue;
            PlacePiece(*p, col * stepX, row * stepY);
            if (--remaining > 0) {
                col += kDX[side];
                row += kDY[side];
                continue;
            }
            side = turnCorner(side);
            remaining = sideCount(side);
            if (b[side] > 0) {
                col += kDX[side];
                row += kDY[side];
            } else {
                // This side's band is used up: jump along it to the next corner.
                col += kDX[side] * remaining;
                row += kDY[side] * remaining;
                side = turnCorner(side);
                remaining = sideCount(side);
            }
        }
    }
    FinishArrangement();
}

}  // namespace pzm
