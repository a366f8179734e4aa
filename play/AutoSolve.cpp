// Auto-Solve!: the largest group is turned upright and centred, then a
// missing neighbour is fetched to it step by step, with pending events let
// through between two steps so that Stop and the speed bar work.

#include <algorithm>

#include "platform/Shell.h"
#include "play/Jigsaw.h"

namespace pzm {

void TJigsaw::MoveToCentre(TFormPiece& q) {
    RotateGroup(q, (4 - q.Rotation) % 4, false);
    TRect t = TRect::FromSize(BoardWidth / 2 - PuzzleWidth / 2 + q.HomeX, BoardHeight / 2 - PuzzleHeight / 2 + q.HomeY,
                              SlotWidth, SlotHeight);
    KeepOnBoard(t, BoardBounds());
    const TRect r = q.BoardRect();
    if (t.TopLeft() == r.TopLeft()) return;
    LiftGroup(q);
    const TPoint p0 = LiftTopLeft();
    Shell().PaintBoardNow();
    SlideTo(p0.x, p0.y, t.left + p0.x - r.left, t.top + p0.y - r.top, kFirstMoveMsPerStep, 1);
    Drop();
}

std::vector<TCheatPair> TJigsaw::AutoSolve() {
    std::vector<TCheatPair> steps;
    if (!Playing() || PieceItems.empty()) return steps;
    EndSelection();
    ++CheatCount;
    AutoSolveUsed = true;
    AutoSolveRunning = true;
    bool first = true;
    int shown = 0;
    // Goes on while the pieces are not one group: a full SolvedCount made of
    // several groups is not finished, and a one-piece puzzle is after one step.
    do {
        const int pct = SolvedCount * 100 / PieceCount;
        if (first || pct != shown) Shell().ShowSolveProgress(pct);
        shown = pct;

        const TLargestGroup g = LargestGroup();
        int k = Random.RandomBelow(g.Incomplete) + 1;
        TFormPiece* q = nullptr;
        // The flags are taken as they are; the step refreshes q's below.
        for (int i = 0; i < g.Size; ++i) {
            q = DrawList[g.Start + i];
            if (!q->Complete && --k <= 0) break;
        }
        if (first) {
            first = false;
            MoveToCentre(*q);
        }
        TCheatPair step{q->Index, -1};
        for (const TNeighbourSlot& s : NeighbourSlots(*q)) {
            if (!s.Piece || s.Piece->Stamp == q->Stamp) continue;
            step.Neighbour = s.Piece->Index;
            BringPiece(*q, *s.Piece, kFetchMsPerStep, std::clamp(Shell().SolveSpeed(), 1, kMaxSolveSpeed));
            break;
        }
        steps.push_back(step);
        // Not after the finishing step: the clock tick that congratulates
        // comes once the speed dialog has closed.
        if (AllOneStamp()) break;
        Shell().ProcessPendingEvents();
    } while (AutoSolveRunning && Playing() && !AllOneStamp());
    // Headless callers have no dialog whose close would clear it.
    AutoSolveRunning = false;
    return steps;
}

}  // namespace pzm
