// The piece pop-up menu's states and the two piece commands of the board.

#include <algorithm>
#include <limits>

#include "board/Move.h"

namespace pzm {

TPiecePopupState TMove::PiecePopupOpening() {
    TPiecePopupState state;
    state.RotateRight = state.RotateLeft = RotationEnabled;
    if (!ClickedPiece) return state;
    ClickedNeighbour = NeighbourToward(*ClickedPiece, ClickPoint);
    const bool differs = ClickedNeighbour && ClickedNeighbour->Stamp != ClickedPiece->Stamp;
    state.ShowNeighbor = state.FetchNeighbor = CheatingAllowed && differs;
    state.RightWayUp = CheatingAllowed && ClickedPiece->Rotation != 0;
    return state;
}

void TMove::CompactStamps() {
    SortDrawList();
    std::int32_t next = 0;
    const TFormPiece* previous = nullptr;
    std::int32_t previousStamp = 0;
    for (TFormPiece* p : DrawList) {
        if (previous && p->Stamp == previousStamp) {
            p->Stamp = next - 1;
            continue;
        }
        previous = p;
        previousStamp = p->Stamp;
        p->Stamp = next++;
    }
    NextStamp = next;
}

void TMove::ReserveStamps(std::int64_t more) {
    if (static_cast<std::int64_t>(NextStamp) + more > kStampLimit) CompactStamps();
}

void TMove::SendPieceToBack() {
    if (!Playing()) return;
    // A piece still raised for the pop-up menu goes down first.
    PutBack();
    if (!PickAt(ClickPoint.x, ClickPoint.y)) return;
    // Every other stamp moves up by a + 1, which about doubles NextStamp:
    // renumber the stamps first when that would leave the 32-bit range.
    ReserveStamps(static_cast<std::int64_t>(LiftedPieces.front()->Stamp) + 1);
    const std::int32_t a = LiftedPieces.front()->Stamp;
    for (TFormPiece* p : PieceItems)
        if (p->Stamp != a) p->Stamp += a + 1;
    NextStamp += a + 1;
    Drop();
}

void TMove::UnlockPiece(TFormPiece& p) {
    if (!Playing()) return;
    if (p.Joined && SolvedCount > 0) --SolvedCount;
    p.Joined = false;
    p.Complete = false;
    ReserveStamps(1);
    p.Stamp = NextStamp++;
    NeighbourSlots(p);
    for (int side = 0; side < 4; ++side)
        if (TFormPiece* n = Neighbour(p, side)) n->Complete = false;
    SortDrawList();
}

}  // namespace pzm
