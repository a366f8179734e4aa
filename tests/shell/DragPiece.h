#pragma once
// Drags on the board through Qt Test's mouse events, for the shell tests.

namespace pzm {

class TMainForm;

// Drags a piece onto a neighbour through mouse events on the board; the two
// pieces' indices, and whether they locked (false when no pair could be
// dragged).
bool DragPieceOntoNeighbour(TMainForm& form, int& moved, int& target);

}  // namespace pzm
