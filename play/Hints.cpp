// Hint!, Show Neighbor!, Fetch Neighbor! and the animated fetch they share
// with the auto-solve. Flashes and slides run to their end on the
// millisecond clock and handle no events meanwhile.

#include "platform/Shell.h"
#include "play/Jigsaw.h"

namespace pzm {

bool TJigsaw::AllOneStamp() const {
    for (const TFormPiece* p : PieceItems)
        if (p->Stamp != PieceItems.front()->Stamp) return false;
    return true;
}

void TJigsaw::WaitUntil(std::int64_t t) const {
    while (HRTimer.Now() < t) {
    }
}

void TJigsaw::FlashFor(TFormPiece& p, int phaseMs) {
    std::int64_t t = HRTimer.Now();
    LiftSingle(p);
    Shell().PaintBoardNow();
    WaitUntil(t + phaseMs);
    t = HRTimer.Now();
    PutBack();
    Shell().PaintBoardNow();
    WaitUntil(t + phaseMs);
}

void TJigsaw::FlashPiece(TFormPiece& p) { FlashFor(p, kHintPhaseMs); }

std::optional<TCheatPair> TJigsaw::GiveHint() {
    // Finished means one group; a full SolvedCount of several groups still
    // has joins to show.
    if (!Playing() || AllOneStamp()) return std::nullopt;
    ++CheatCount;
    // A shown selection goes down first: the flashes reuse the lift.
    EndSelection();
    const TLargestGroup g = LargestGroup();
    int k = Random.RandomBelow(g.Incomplete) + 1;
    TFormPiece* q = nullptr;
    TNeighbourSlots slots;
    for (int i = 0; i < g.Size; ++i) {
        q = DrawList[g.Start + i];
        slots = NeighbourSlots(*q);
        if (!q->Complete && --k <= 0) break;
    }
    TCheatPair pair{q->Index, -1};
    for (const TNeighbourSlot& s : slots) {
        if (!s.Piece || s.Piece->Stamp == q->Stamp) continue;
        pair.Neighbour = s.Piece->Index;
        for (int round = 0; round < kFlashRounds; ++round) {
            FlashPiece(*q);
            FlashPiece(*s.Piece);
        }
        break;
    }
    return pair;
}

void TJigsaw::ShowNeighbour() {
    if (!Playing() || !ClickedPiece || !ClickedNeighbour) return;
    ++CheatCount;
    // A piece still raised for the pop-up menu goes down first.
    PutBack();
    for (int round = 0; round < kFlashRounds; ++round) FlashFor(*ClickedNeighbour, kShowPhaseMs);
}

void TJigsaw::FetchNeighbour() {
    if (!Playing() || !ClickedPiece || !ClickedNeighbour || ClickedNeighbour->Stamp == ClickedPiece->Stamp) return;
    ++CheatCount;
    PutBack();
    BringPiece(*ClickedPiece, *ClickedNeighbour, kFetchMsPerStep, kFetchStepsPerFrame);
}

void TJigsaw::BringPiece(TFormPiece& a, TFormPiece& b, int msPerStep, int stepsPerFrame) {
    if (!Playing()) return;
    if (b.Rotation != a.Rotation) RotateGroup(b, (a.Rotation - b.Rotation + 4) % 4, false);
    LiftGroup(b);
    const TPoint p0 = LiftTopLeft();
    const TRect r = b.BoardRect();
    // Where the lift image lies when b is in its place next to a; no
    // keep-on-board rule: near an edge the group may end partly outside.
    const TPoint place = PlaceRelative(a, b);
    const TPoint dest{place.x + p0.x - r.left, place.y + p0.y - r.top};
    Shell().PaintBoardNow();
    SlideTo(p0.x, p0.y, dest.x, dest.y, msPerStep, stepsPerFrame);
    Drop();
}

}  // namespace pzm
