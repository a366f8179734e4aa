// Which piece lies under a point, which neighbour lies toward it, and the
// box selection with its stacking and put-back.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "board/Move.h"

namespace pzm {

// Resolves points and selection boxes to pieces and keeps the stacking order, both resting on
// Stamp, where a higher value lies further in front. BringToFront hands out new stamps without
// touching DrawList, so SortDrawList has to run before the list matches them again, as it does in
// PutBack. SelectInBand starts a lift by filling LiftedPieces and LiftRect, and PutBack ends one
// without moving its pieces.
TFormPiece* TMove::PieceAt(int x, int y, bool useMask) const {
    TFormPiece* best = nullptr;
    std::int32_t bestStamp = -1;
    for (TFormPiece* p : PieceItems) {
        if (!p->BoardRect().Contains(x, y)) continue;
        if (useMask && !MaskHit(*p, x, y)) continue;
        if (p->Stamp > bestStamp) {
            best = p;
            bestStamp = p->Stamp;
        }
    }
    return best;
}

bool TMove::MaskHit(const TFormPiece& p, int x, int y) const {
    // Maps the board point into the mask sheet: with PosX 200 and SheetX 64, x 210 reads column
    // 74.
    const int sx = p.SheetX + x - p.PosX;
    const int sy = p.SheetY + y - p.PosY;
    if (!MaskSheet.Bounds().Contains(sx, sy)) return false;
    return !MaskSheet.Bit(sx, sy);  // a white (1) bit is outside the piece
}

TFormPiece* TMove::NeighbourToward(const TFormPiece& p, TPoint point) const {
    const int cx = point.x - p.PosX - p.Width / 2;
    const int cy = point.y - p.PosY - p.Height / 2;
    int side;
    if (std::abs(cx) >= std::abs(cy))
        side = cx >= 0 ? 1 : 3;
    else
        side = cy < 0 ? 0 : 2;
    // The side on the screen, turned back into the picture's orientation.
    side = (side - p.Rotation + 4) % 4;
    // Adding 4 keeps the remainder from going negative: side 0 at rotation 1 becomes 3, and side 1
    // becomes 0.
    return Neighbour(p, side);
}

bool TMove::SelectInBand(const TRect& r) {
    if (!Playing()) return false;
    LiftedPieces.clear();
    LiftRect = {};
    for (TFormPiece* p : PieceItems) {
        if (p->Joined) continue;
        const TRect box = p->BoardRect();
        // The union equals r only when box lies wholly inside it, so a piece partly covered is not
        // selected.
        if (r.Union(box) == r) {
            LiftedPieces.push_back(p);
            LiftRect = LiftRect.Union(box);
        }
    }
    if (LiftedPieces.empty()) return false;
    // Must precede BringToFront, which numbers the pieces in list order.
    SortList(LiftedPieces, SortDrawing);
    BringToFront(LiftedPieces);
    MakeLiftImage();
    return true;
}

void TMove::BringToFront(const TPieceList& list) {
    if (list.empty()) return;
    ReserveStamps(static_cast<std::int64_t>(list.size()) + 1);
    std::int32_t s = list.front()->Stamp;
    for (TFormPiece* p : list) {
        // s holds the old stamp of the current run, so groups stay together if their pieces are
        // adjacent: old stamps 4, 4, 7 with NextStamp 20 become 20, 20, 21, and NextStamp ends at
        // 22.
        if (p->Stamp == s) {
            p->Stamp = NextStamp;
        } else {
            s = p->Stamp;
            ++NextStamp;
            p->Stamp = NextStamp;
        }
    }
    ++NextStamp;
}

void TMove::SortDrawList() {
    const auto before = [](const TFormPiece* a, const TFormPiece* b) {
        return a->Stamp != b->Stamp ? a->Stamp < b->Stamp : a->Index < b->Index;
    };
    const auto first = DrawList.begin();
    // Holds the start of each run already in order, then the list's size. Stamps 1, 4, 9, 2, 3
    // give 0, 3, 5 and need a single merge; an empty or sorted list needs none.
    std::vector<std::size_t> runs{0};
    for (std::size_t i = 1; i < DrawList.size(); ++i)
        if (before(DrawList[i], DrawList[i - 1])) runs.push_back(i);
    runs.push_back(DrawList.size());
    while (runs.size() > 2) {
        std::vector<std::size_t> merged;
        std::size_t j = 0;
        for (; j + 2 < runs.size(); j += 2) {
            std::inplace_merge(first + runs[j], first + runs[j + 1], first + runs[j + 2], before);
            merged.push_back(runs[j]);
        }
        // An odd run at the end has no partner and goes on to the next pass unchanged.
        if (j + 1 < runs.size()) merged.push_back(runs[j]);
        merged.push_back(DrawList.size());
        runs = std::move(merged);
    }
}

void TMove::PutBack() {
    if (LiftedPieces.empty()) return;
    SetLifted(LiftedPieces, false);
    SortDrawList();
    RedrawRegion(LiftRect);
    InvalidateBoardRect(LiftRect);
    LiftedPieces.clear();
}

}  // namespace pzm
