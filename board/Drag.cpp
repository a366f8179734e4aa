// Lifting a piece with its group, following the mouse, dropping, the join
// test against the grid neighbours, turning a group and sliding a lift.

#include <cstdlib>
#include <optional>

#include "board/Move.h"
#include "platform/LineWalk.h"
#include "platform/Shell.h"

namespace pzm {

// Moves pieces by way of a lift: LiftedPieces holds the pieces and LiftRect the area they cover,
// while the pieces keep their old positions during the drag. A lift method fills both and ends
// with MakeLiftImage, DragTo shifts only LiftRect, and Drop applies the whole displacement to the
// pieces before it tests for joins and redraws. Stamp ties it together: pieces of one group share
// it, Join copies it from one side to the other, and the draw list is sorted by it, so a join must
// be followed by SortDrawList.
void TMove::CollectGroup(TFormPiece& p) {
    LiftedPieces.assign(1, &p);
    LiftRect = p.BoardRect();
    if (!p.Joined) return;
    for (TFormPiece* q : PieceItems) {
        if (q != &p && q->Stamp == p.Stamp) {
            LiftedPieces.push_back(q);
            LiftRect = LiftRect.Union(q->BoardRect());
        }
    }
}

void TMove::LiftGroup(TFormPiece& p) {
    if (!Playing()) return;
    KeepAnchor = nullptr;
    CollectGroup(p);
    std::optional<TBusyCursor> busy;
    if (LiftedPieces.size() > 1) busy.emplace(Shell());
    BringToFront(LiftedPieces);
    MakeLiftImage();
}

void TMove::LiftSingle(TFormPiece& p) {
    if (!Playing()) return;
    LiftedPieces.assign(1, &p);
    LiftRect = p.BoardRect();
    MakeLiftImage();
}

bool TMove::PickAt(int x, int y) {
    if (!Playing()) return false;
    TFormPiece* p = PieceAt(x, y, true);
    if (p) LiftGroup(*p);
    return p != nullptr;
}

void TMove::DragTo(int x, int y, bool keepOnBoard) {
    if (!Playing() || LiftedPieces.empty()) return;
    // The first call of a drag records where inside LiftRect the mouse holds it. With
    // LiftRect.left at 100 and x at 130 the offset is 30, so a later x of 150 puts the left edge
    // at 120.
    if (GrabPending) {
        GrabPending = false;
        GrabOffset = {x - LiftRect.left, y - LiftRect.top};
    }
    LiftRect = LiftRect.MovedTo(x - GrabOffset.x, y - GrabOffset.y);
    KeepLiftOnBoard(keepOnBoard);
    ShowLiftAt(LiftRect.left, LiftRect.top);
}

void TMove::KeepLiftOnBoard(bool group) {
    const int hw = SlotWidth / 2;
    const int hh = SlotHeight / 2;
    if (group) {
        // The board in the coordinates the lifted pieces still have.
        const TRect b = BoardBounds().Offset(LiftOrigin.x - LiftRect.left, LiftOrigin.y - LiftRect.top);
        // A piece counts as on the board only if it reaches more than half a slot inside the edge.
        const TRect inner{b.left + hw, b.top + hh, b.right - hw, b.bottom - hh};
        TFormPiece* found = nullptr;
        const int c = static_cast<int>(LiftedPieces.size());
        // Searches from both ends towards the middle; rounding up includes the middle piece of an
        // odd count, so 5 pieces are tried as 0 and 4, 1 and 3, then 2.
        for (int i = 0; i < (c + 1) / 2 && !found; ++i) {
            if (LiftedPieces[i]->BoardRect().Intersects(inner))
                found = LiftedPieces[i];
            else if (LiftedPieces[c - 1 - i]->BoardRect().Intersects(inner))
                found = LiftedPieces[c - 1 - i];
        }
        if (found) {
            KeepAnchor = found;
        } else if (KeepAnchor) {
            // No piece is far enough inside any more, so the last one that was is held on the
            // board, and the whole lift shifts by the same correction.
            TRect a = KeepAnchor->BoardRect();
            const TRect before = a;
            KeepOnBoard(a, b);
            LiftRect = LiftRect.Offset(a.left - before.left, a.top - before.top);
        } else {
            KeepOnBoard(LiftRect, BoardBounds());
        }
    } else {
        // A selection may go half a slot past any edge; the right and
        // bottom rules win over the left and top ones.
        int dx = 0, dy = 0;
        if (LiftRect.left < -hw) dx = -hw - LiftRect.left;
        if (LiftRect.top < -hh) dy = -hh - LiftRect.top;
        if (LiftRect.right > BoardWidth + hw) dx = BoardWidth + hw - LiftRect.right;
        if (LiftRect.bottom > BoardHeight + hh) dy = BoardHeight + hh - LiftRect.bottom;
        LiftRect = LiftRect.Offset(dx, dy);
    }
}

void TMove::Drop() {
    if (!Playing() || LiftedPieces.empty()) return;
    SetLifted(LiftedPieces, false);
    // The pieces must stand at their new places before CheckJoins, which compares PosX and PosY. A
    // LiftOrigin of (100, 50) and a LiftRect at (130, 45) move them by (30, -5).
    MoveListBy(LiftedPieces, LiftRect.left - LiftOrigin.x, LiftRect.top - LiftOrigin.y);
    // LiftRect goes in by reference and grows over the places that joining pieces leave and reach,
    // so the redraw below covers them too.
    CheckJoins(LiftedPieces, LiftRect);
    SortDrawList();
    UpdateLeaderRefs(DrawList);
    // Also wipes the last frame and its shadow, which lie inside LiftRect.
    RedrawRegion(LiftRect);
    InvalidateBoardRect(LiftRect);
    LiftedPieces.clear();
}

TNeighbourSlots TMove::NeighbourSlots(TFormPiece& q) const {
    TNeighbourSlots slots;
    const int t = SlotHeight / 4;
    q.Complete = true;
    for (int side = 0; side < 4; ++side) {
        TFormPiece* n = Neighbour(q, side);
        if (!n) continue;
        if (n->Stamp != q.Stamp) q.Complete = false;
        const TPoint pos = PlaceRelative(*n, q);
        // The target is a box around the spot q would take beside n, a quarter of SlotHeight to
        // each side: 20 pixels for a slot 80 high.
        slots[side] = {n, {pos.x - t, pos.y - t, pos.x + t, pos.y + t}};
    }
    return slots;
}

void TMove::CheckJoins(const TPieceList& list, TRect& r) {
    for (TFormPiece* q : list) {
        q->Placed = true;
        // Taken once: q's own joins may move it or change its group.
        const std::int32_t s = q->Stamp;
        const int rotation = q->Rotation;
        const TPoint at{q->PosX, q->PosY};
        const TNeighbourSlots slots = NeighbourSlots(*q);
        for (const TNeighbourSlot& slot : slots) {
            TFormPiece* n = slot.Piece;
            // An earlier slot may have given q the stamp of its neighbour's group, so the current
            // stamp is tested as well as s; two neighbours of one group are then joined only once.
            if (n && n->Stamp != s && n->Stamp != q->Stamp && n->Rotation == rotation && slot.Target.Contains(at))
                Join(*q, *n, r);
        }
    }
}

void TMove::Join(TFormPiece& q, TFormPiece& n, TRect& r) {
    const TPoint pos = PlaceRelative(n, q);
    const int dx = pos.x - q.PosX;
    const int dy = pos.y - q.PosY;
    // Copied because the loop below restamps q itself, after which q.Stamp would no longer match
    // the rest of its old group.
    const std::int32_t s = q.Stamp;
    // SolvedCount counts joined pieces: a loose q becomes joined together with n and adds 2, while
    // a q already in a group was counted before.
    if (!n.Joined) {
        // A loose neighbour moves onto the moving piece.
        SolvedCount += q.Joined ? 1 : 2;
        n.Stamp = q.Stamp;
        q.Joined = true;
        n.Joined = true;
        r = r.Union(n.BoardRect());
        // The neighbour takes the opposite of q's correction: if q stands at 100 and belongs at
        // 104, n moves by -4. r takes in n's rectangle before and after.
        n.MoveBy(-dx, -dy);
        r = r.Union(n.BoardRect());
    } else {
        // The moving piece's group moves onto the neighbour's group.
        for (TFormPiece* p : PieceItems) {
            if (p->Stamp != s) continue;
            p->Joined = true;
            p->Stamp = n.Stamp;
            r = r.Union(p->BoardRect());
            p->MoveBy(dx, dy);
            r = r.Union(p->BoardRect());
        }
        SolvedCount = 0;
        for (const TFormPiece* p : PieceItems)
            if (p->Joined) ++SolvedCount;
    }
    if (SolvedCount < PieceCount) {
        if (SoundOn) Shell().PlaySound(TSound::Join);
    } else {
        // All pieces being joined does not yet mean one single group, so this only requests a
        // check.
        SolveCheckPending = true;
    }
}

void TMove::RotateGroup(TFormPiece& p, int turns, bool checkJoins) {
    if (!Playing()) return;
    Shell().ProcessPendingEvents();
    // A piece still raised for the pop-up menu goes down first.
    PutBack();
    CollectGroup(p);
    SetLifted(LiftedPieces, true);
    // LiftRect still spans the group as it stood before the turn; it is rebuilt below, so the old
    // area has to be redrawn now.
    RedrawRegion(LiftRect);
    InvalidateBoardRect(LiftRect);
    RotatePieces(LiftedPieces, turns, false);
    // The group turns about the clicked piece.
    LiftRect = p.BoardRect();
    // The other pieces are placed afresh from p's position after the turn, so p itself must stay
    // out of the loop.
    for (TFormPiece* m : LiftedPieces) {
        if (m == &p) continue;
        const TPoint q = PlaceRelative(p, *m);
        m->PosX = q.x;
        m->PosY = q.y;
        LiftRect = LiftRect.Union(m->BoardRect());
    }
    if (checkJoins) {
        CheckJoins(LiftedPieces, LiftRect);
        SortDrawList();
        UpdateLeaderRefs(DrawList);
    }
    PutBack();
}

void TMove::SlideTo(int x0, int y0, int x1, int y1, int msPerStep, int stepsPerFrame) {
    if (!Playing() || LiftedPieces.empty()) return;
    ShowLiftAt(x0, y0);
    // The deadline advances with each point, shown or not. With 2 per step and 5 steps a frame,
    // the fifth point is shown only if less than 10 has passed since the start.
    std::int64_t deadline = HRTimer.Now() + msPerStep;
    int k = 0;
    WalkLine(x0, y0, x1, y1, [&](int x, int y) {
        if (++k >= stepsPerFrame) {
            k = 0;
            // Frames are dropped while the motion is behind its schedule.
            if (HRTimer.Now() < deadline) ShowLiftAt(x, y);
        }
        deadline += msPerStep;
    });
    // Shown unconditionally, as the last frames of the walk may have been dropped.
    ShowLiftAt(x1, y1);
}

TLargestGroup TMove::LargestGroup() const {
    TLargestGroup best;
    const int count = static_cast<int>(DrawList.size());
    for (int i = 0; i < count;) {
        int j = i;
        int incomplete = 0;
        // Relies on DrawList being sorted, so that a group is one run: stamps 3, 3, 5, 5, 5, 9
        // give runs of 2, 3 and 1. On a tie the earlier run stays.
        while (j < count && DrawList[j]->Stamp == DrawList[i]->Stamp) {
            if (!DrawList[j]->Complete) ++incomplete;
            ++j;
        }
        if (j - i > best.Size) best = {i, j - i, incomplete, DrawList[i]->Stamp};
        i = j;
    }
    return best;
}

void TMove::UpdateLeaderRefs(const TPieceList& list) {
    if (BoardIsEmpty()) return;
    const TFormPiece* leader = nullptr;
    for (TFormPiece* p : list) {
        // Only the first piece of each run of equal stamps gets SetPosition, so a group's pieces
        // must be adjacent in list.
        if (leader && p->Stamp == leader->Stamp) continue;
        leader = p;
        SetPosition(*p, p->PosX, p->PosY);
    }
}

}  // namespace pzm
