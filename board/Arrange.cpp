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

// The frame of cells along the board's border that Arrange at Edge fills:
// rings walked clockwise from the top-left corner, sides 0 up, 1 right,
// 2 down, 3 left; the first side walked is 1 (along the top).
class TEdgeRing {
public:
    // nx x ny cells on the board; gx, gy: how deep the frame may grow
    // across the top and bottom bands and across the left and right bands.
    TEdgeRing(int nx, int ny, int gx, int gy) : FLength{ny, nx, ny, nx}, FDepthLeft{gx, gy, gx, gy} {
        FCellsLeft = CellsOnSide(FSide);
    }

    int Col() const { return FCol; }
    int Row() const { return FRow; }

    // Moves on to the next cell of the walk.
    void Advance() {
        if (--FCellsLeft > 0) {
            Step(1);
            return;
        }
        TurnCorner();
        if (FDepthLeft[FSide] > 0) {
            Step(1);
        } else {
            // This side's band is used up: jump along it to the next corner.
            Step(FCellsLeft);
            TurnCorner();
        }
    }

private:
    static constexpr std::array<int, 4> kDX{0, 1, 0, -1};
    static constexpr std::array<int, 4> kDY{-1, 0, 1, 0};
    static constexpr std::array<int, 4> kNext{1, 2, 3, 0};
    // Corners that the sides before it in the ring already took.
    static constexpr std::array<int, 4> kTaken{-2, 0, -1, -1};

    int CellsOnSide(int s) const { return FDepthLeft[kNext[s]] > 0 ? FLength[s] + kTaken[s] : FLength[s]; }
    void Step(int cells) {
        FCol += kDX[FSide] * cells;
        FRow += kDY[FSide] * cells;
    }
    void TurnCorner() {
        FSide = kNext[FSide];
        if (FSide == 1) {  // a ring is complete: the next lies inside it
            for (int i = 0; i < 4; ++i) {
                if (FDepthLeft[kNext[i]] > 0) FLength[i] -= 2;
                FDepthLeft[kNext[i]] -= 2;
            }
        }
        FCellsLeft = CellsOnSide(FSide);
    }

    std::array<int, 4> FLength;     // cells along each side of the present ring
    std::array<int, 4> FDepthLeft;  // how much deeper the frame may grow behind each side
    int FSide = 1;
    int FCellsLeft = 0;  // cells left on the present side, this one included
    int FCol = 0, FRow = 0;
};

}  // namespace

void TMove::FinishArrangement() {
    SortDrawList();
    ResizeBoard(BoardWidth, BoardHeight);
    InvalidateBoardRect(BoardBounds());
}

void TMove::Scatter() {
    const TRect board = BoardBounds();
    ReserveStamps(static_cast<std::int64_t>(PieceItems.size()));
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

        TEdgeRing ring(nx, ny, gx, gy);
        for (TFormPiece* p : DrawList) {
            if (!IsLoose(*p)) continue;
            PlacePiece(*p, ring.Col() * stepX, ring.Row() * stepY);
            ring.Advance();
        }
    }
    FinishArrangement();
}

}  // namespace pzm
