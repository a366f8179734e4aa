// The mouse and the Shift and Ctrl keys on the board.

#include <algorithm>

#include "board/Move.h"
#include "platform/Shell.h"

namespace pzm {

// A press while both buttons are held is dropped, so a second button cannot start an action in the
// middle of the first one's drag.
void TMove::MouseDown(TMouseButton button, TShiftState state, int x, int y) {
    if (!Ready || ((state & ssLeft) && (state & ssRight))) return;
    BoardMouseDown(button, x, y);
}

void TMove::MouseMove(TShiftState state, int x, int y) {
    if (Ready) BoardMouseMove(x, y);
    // Compared with the last state so that the status text is not rewritten on every mouse move.
    if (Ready && state != LastShift) UpdateMouseKeys(state);
    LastShift = state;
}

void TMove::MouseUp(TMouseButton button, TShiftState, int x, int y) {
    if (button == TMouseButton::Left && Ready) BoardMouseUp(x, y);
}

void TMove::KeyChange(TShiftState state) {
    if (Ready) UpdateMouseKeys(state);
}

void TMove::UpdateMouseKeys(TShiftState state) {
    if (!Playing()) return;
    // The comparison is exact: Shift and Ctrl together, or either with a mouse button in the
    // state, set neither key.
    NeighbourKey = state == ssShift;
    RotateKey = state == ssCtrl;
    const char* text = "";
    if (NeighbourKey) {
        text = CheatingAllowed ? "Mouse: Left=Fetch neighbor, Right=Show neighbor" : "Cheating is currently disabled";
    } else if (RotateKey) {
        if (AlternativeMouse)
            text = RotationEnabled ? "Mouse: Left=Rotate left, Right=Popup menu" : "Mouse: Right=Popup menu";
        else
            text = RotationEnabled ? "Mouse: Left=Rotate left, Right=Rotate right" : "Rotation is currently disabled";
    }
    Shell().SetStatusText(text);
    // Cleared only after the text was chosen, so Shift can still report that cheating is disabled.
    // RotateKey stays set; BoardMouseDown tests RotationEnabled itself.
    NeighbourKey = NeighbourKey && CheatingAllowed;
}

// A drag or a band in progress is left alone; just a resting selection is lowered.
void TMove::EndSelection() {
    if (MouseState != TMouseState::SelectionShown) return;
    PutBack();
    MouseState = TMouseState::Idle;
}

void TMove::BoardMouseDown(TMouseButton button, int x, int y) {
    if (!Playing()) return;
    bool rotateMode = RotateKey && RotationEnabled;
    // With the alternative mouse, Ctrl works the other way round for the right button: plain right
    // rotates, Ctrl and right falls through to the menu.
    if (button == TMouseButton::Right && AlternativeMouse) rotateMode = !RotateKey && RotationEnabled;

    if (NeighbourKey) {
        EndSelection();
        ClickPoint = {x, y};
        ClickedPiece = PieceAt(x, y, false);
        if (!ClickedPiece) return;
        ClickedNeighbour = NeighbourToward(*ClickedPiece, ClickPoint);
        // An equal stamp means the two are already in one group, so there is nothing to fetch or
        // show.
        if (!ClickedNeighbour || ClickedNeighbour->Stamp == ClickedPiece->Stamp) return;
        if (button == TMouseButton::Left)
            FetchNeighbour();
        else if (button == TMouseButton::Right)
            ShowNeighbour();
    } else if (rotateMode) {
        EndSelection();
        ClickPoint = {x, y};
        ClickedPiece = PieceAt(x, y, true);
        if (!ClickedPiece) return;
        if (button == TMouseButton::Left)
            RotateGroup(*ClickedPiece, 3, true);  // a quarter turn counter-clockwise
        else if (button == TMouseButton::Right)
            RotateGroup(*ClickedPiece, 1, true);
    } else if (button == TMouseButton::Right) {
        EndSelection();
        ClickPoint = {x, y};
        ClickedPiece = PieceAt(x, y, true);
        if (MouseState == TMouseState::Idle && ClickedPiece) {
            // Raised with its shadow while the menu is open.
            LiftSingle(*ClickedPiece);
            Shell().OpenPopup(TPopup::Piece, ClickPoint);
            // If a menu command has already lowered the piece, the list is empty and this does
            // nothing.
            PutBack();
        } else {
            Shell().OpenPopup(TPopup::Play, ClickPoint);
        }
    } else if (button == TMouseButton::Left && !AutoSolveRunning) {
        if (MouseState == TMouseState::SelectionShown) {
            TFormPiece* p = PieceAt(x, y, true);
            // A press on a selected piece starts the drag; any other press just dissolves the
            // selection, and a new band or drag takes another press.
            if (p && std::find(LiftedPieces.begin(), LiftedPieces.end(), p) != LiftedPieces.end()) {
                MouseState = TMouseState::DraggingSelection;
                Shell().SetCursor(TCursorKind::Drag);
            } else {
                PutBack();
                MouseState = TMouseState::Idle;
                Shell().SetCursor(TCursorKind::Normal);
            }
        } else if (MouseState == TMouseState::Idle) {
            if (PickAt(x, y)) {
                MouseState = TMouseState::DraggingGroup;
                Shell().SetCursor(TCursorKind::Drag);
            } else {
                Band.Start(Shell(), x, y);
                MouseState = TMouseState::Banding;
            }
        }
    }
}

void TMove::BoardMouseMove(int x, int y) {
    if (!Playing()) return;
    switch (MouseState) {
        case TMouseState::Banding:
            Band.Move(x, y);
            break;
        case TMouseState::DraggingGroup:
            DragTo(x, y, true);
            break;
        case TMouseState::DraggingSelection:
            DragTo(x, y, false);
            break;
        default:
            break;
    }
}

// The release point is not used: Drop and Finish work from the last point BoardMouseMove gave
// them.
void TMove::BoardMouseUp(int, int) {
    if (!Playing()) return;
    switch (MouseState) {
        case TMouseState::Banding:
            // A click without movement leaves a band of no size, which encloses no piece, so the
            // state returns to Idle.
            MouseState = SelectInBand(Band.Finish()) ? TMouseState::SelectionShown : TMouseState::Idle;
            break;
        case TMouseState::DraggingGroup:
        case TMouseState::DraggingSelection:
            Drop();
            MouseState = TMouseState::Idle;
            Shell().SetCursor(TCursorKind::Normal);
            break;
        default:
            break;
    }
}

}  // namespace pzm
