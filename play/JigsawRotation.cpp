// The rotation switch and the Right Way Up! commands of the game object.

#include "platform/Shell.h"
#include "play/Jigsaw.h"

namespace pzm {

namespace {

int TurnsToUpright(const TFormPiece& p) { return (4 - p.Rotation) % 4; }

}  // namespace

bool TJigsaw::SetRotation(bool enable, const std::string& question) {
    if (Playing()) {
        RotationEnabled = enable;
        if (enable) {
            switch (FShell.Ask("Would you like some pieces randomly rotated now?", TAskButtons::YesNoCancel)) {
                case TAnswer::Yes:
                    SetAllTurns(true);
                    SortList(DrawList, SortDrawing);
                    ResizeBoard(BoardWidth, BoardHeight);
                    InvalidateBoardRect(BoardBounds());
                    break;
                case TAnswer::No:
                    break;
                case TAnswer::Cancel:
                    enable = false;
                    break;
            }
        } else {
            bool turned = false;
            for (const TFormPiece* p : PieceItems) turned = turned || p->Rotation != 0;
            // Turned pieces stay turnable unless the user lets them be set upright.
            if (turned) {
                if (FShell.Ask(question, TAskButtons::YesNo) == TAnswer::Yes)
                    RightWayUpAll();
                else
                    enable = true;
            }
        }
    }
    FShell.EnableCommand(TCommand::RotateRightLeft, enable);
    RotationEnabled = enable;
    return enable;
}

void TJigsaw::RightWayUpAll() {
    if (!Playing()) return;
    ++CheatCount;
    for (TFormPiece* p : PieceItems) {
        if (p->Rotation == 0) continue;
        // A group turns upright about this piece; its other members are then upright.
        if (p->Joined)
            RotateGroup(*p, TurnsToUpright(*p), false);
        else
            p->PendingTurns = static_cast<std::uint8_t>(TurnsToUpright(*p));
    }
    RotatePieces(PieceItems, 0, true);
    ResizeBoard(BoardWidth, BoardHeight);
    InvalidateBoardRect(BoardBounds());
}

void TJigsaw::RightWayUp() {
    if (!Playing() || !ClickedPiece) return;
    ++CheatCount;
    RotateGroup(*ClickedPiece, TurnsToUpright(*ClickedPiece), true);
}

}  // namespace pzm
