#pragma once
// TMove: the board of the game object. Rendering of the board buffer, the
// lift image and its compositing, hit testing, the rubber band, dragging,
// snapping and joining, arrangement, the piece commands and the mouse.
// Everything here is headless; the shell paints the finished BoardImage.

#include <array>
#include <cstdint>
#include <limits>

#include "board/Band.h"
#include "board/Dirty.h"
#include "board/LiftBuffer.h"
#include "pieces/PieceBits.h"
#include "pieces/Pieces.h"
#include "platform/Clock.h"
#include "platform/Geometry.h"
#include "platform/Raster.h"

namespace pzm {

// What the left button is doing.
enum class TMouseState { Idle, SelectionShown, Banding, DraggingGroup, DraggingSelection };

enum class TMouseButton { Left, Right, Middle };

// Keys and buttons held during a mouse or key event: a set of these bits.
using TShiftState = unsigned;
enum TShiftFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};

// Enabled states of the piece pop-up menu's items, for the shell to apply.
struct TPiecePopupState {
    bool RotateRight = false;
    bool RotateLeft = false;
    bool Unlock = true;
    bool SendToBack = true;
    bool ShowNeighbor = false;
    bool FetchNeighbor = false;
    bool RightWayUp = false;
};

// One side of NeighbourSlots: the grid neighbour (nullptr where none) and the
// rectangle in which the piece's top-left must lie to join it.
struct TNeighbourSlot {
    TFormPiece* Piece = nullptr;
    TRect Target;
};
using TNeighbourSlots = std::array<TNeighbourSlot, 4>;  // top, right, bottom, left

// The longest run of equal stamps in DrawList.
struct TLargestGroup {
    int Start = 0;  // position in DrawList
    int Size = 1;
    int Incomplete = 1;  // pieces of the run whose Complete flag is clear
    std::int32_t Stamp = 0;
};

// TMove's methods, by file (tools/check-file-maps keeps this true):
//   board/Render.cpp         the board buffer, its redraws and paint, the lift image and its frames,
//                            placing and re-scaling: TMove, StartPlay, ResizeBoard, RedrawRegion,
//                            InvalidateBoardRect, PaintBoard, MakeLiftImage, DrawLift, ShowLiftAt,
//                            RescalePositions, KeepOnBoard, PlaceRelative, PlacePiece
//   board/HitTest.cpp        picking and the drawing order: PieceAt, MaskHit, NeighbourToward, SelectInBand,
//                            BringToFront, SortDrawList, PutBack
//   board/Drag.cpp           lifting, dragging, dropping, joining, and turning a group (a turn lifts and
//                            drops it like a drag): PickAt, LiftGroup, LiftSingle, CollectGroup, DragTo,
//                            KeepLiftOnBoard, SlideTo, Drop, NeighbourSlots, CheckJoins, Join, LargestGroup,
//                            UpdateLeaderRefs, RotateGroup
//   board/Arrange.cpp        arrangement: Scatter, Disarrange, ArrangeAtEdge, ArrangeInGrid, FinishArrangement
//   board/PieceCommands.cpp  the piece pop-up's commands: PiecePopupOpening, UnlockPiece, SendPieceToBack,
//                            CompactStamps
//   board/Mouse.cpp          the mouse and the keys: BoardMouseDown, BoardMouseMove, BoardMouseUp, MouseDown,
//                            MouseMove, MouseUp, KeyChange, UpdateMouseKeys, EndSelection
class TMove : public TPieces {
public:
    TMove(TShell& shell, THRTimer& timer);

    // --- state ---------------------------------------------------------------
    static constexpr int ModePlaying = 2;  // Mode while the puzzle is in play
    int Mode = 0;                          // 0 until the puzzle is built, then ModePlaying
    bool Ready = false;                    // the window's flag that the board takes input
    TPieceList LiftedPieces;               // not owning; the first is the grabbed piece
    TRect LiftRect;                        // where the lift image is shown now
    TPoint LiftOrigin;                     // LiftRect's top-left when the lift image was made
    TColorBitmap LiftImage;                // lifted pieces and shadow on black
    TMonoBitmap LiftMask;                  // black where the lift image covers the board
    int ShadowDepth = 2;                   // pixels, 2..10
    // Which of the lift's pixels LiftImage and LiftMask hold, and where: all
    // of a small lift; of a large one the part the board shows and
    // LiftWindowMargin around it, a ring buffer that frames move.
    TLiftBuffer LiftBuffer;
    int LiftWindowMargin = 256;
    TDirty Dirty;
    TPieceBits PieceBits;  // the redraws' copy of the mask and outline sheets
    TBand Band;
    TPoint GrabOffset;  // mouse minus LiftRect's top-left at the first drag move
    bool GrabPending = false;
    TFormPiece* KeepAnchor = nullptr;
    int SolvedCount = 0;  // pieces with Joined set
    bool SolveCheckPending = false;
    bool AutoSolveRunning = false;

    TMouseState MouseState = TMouseState::Idle;
    TPoint ClickPoint;
    TFormPiece* ClickedPiece = nullptr;
    TFormPiece* ClickedNeighbour = nullptr;
    bool NeighbourKey = false;
    bool RotateKey = false;
    bool AlternativeMouse = false;
    TShiftState LastShift = 0;

    THRTimer& HRTimer;

    // --- rendering -----------------------------------------------------------
    void StartPlay(int w, int h);
    void ResizeBoard(int w, int h);
    void RedrawRegion(const TRect& r);
    void InvalidateBoardRect(const TRect& r);
    // Brings BoardImage up to date for a paint; outlinesChecked is the
    // Outlines check mark, whose change takes effect here.
    void PaintBoard(bool outlinesChecked);
    void MakeLiftImage();
    // Draws what need (lift pixels) holds of the lift image and its mask that
    // is not drawn yet, moving the lift buffer's window to hold it; a lift is
    // drawn as far as the board shows it.
    // A frame's pixels still pending in Dirty read the lift image: settle
    // them first, unless the next frame replaces them (ShowLiftAt).
    void DrawLift(const TRect& need);
    // Where LiftImage and LiftMask hold the lift's pixel (x, y) of its drawn part.
    TPoint LiftPixelAt(int x, int y) const { return LiftBuffer.PixelAt(x, y); }
    void ShowLiftAt(int x, int y);
    void RescalePositions();
    // The highest NextStamp play runs with: Send to Back about doubles it,
    // so twice this still fits in 32 bits.
    static constexpr std::int32_t kStampLimit = std::numeric_limits<std::int32_t>::max() / 2;
    // Gives the stamps in use the numbers 0, 1, ... in drawing order.
    void CompactStamps();
    // Compacts the stamps first when handing out `more` new ones would take
    // NextStamp past kStampLimit.
    void ReserveStamps(std::int64_t more);
    bool KeepOnBoard(TRect& r, const TRect& bounds) const;
    static TPoint PlaceRelative(const TFormPiece& reference, const TFormPiece& piece);

    // --- hit testing and selection -------------------------------------------
    TFormPiece* PieceAt(int x, int y, bool useMask) const;
    bool MaskHit(const TFormPiece& p, int x, int y) const;
    TFormPiece* NeighbourToward(const TFormPiece& p, TPoint point) const;
    bool SelectInBand(const TRect& r);
    void BringToFront(const TPieceList& list);
    void PutBack();

    // --- dragging and joining ------------------------------------------------
    void LiftGroup(TFormPiece& p);
    void LiftSingle(TFormPiece& p);
    bool PickAt(int x, int y);
    void DragTo(int x, int y, bool keepOnBoard);
    // Brings LiftRect back as a drag move does: a group (or piece) keeps one
    // of its pieces on the board by KeepOnBoard's rule, a selection goes at
    // most half a slot past an edge.
    void KeepLiftOnBoard(bool group);
    void Drop();
    TNeighbourSlots NeighbourSlots(TFormPiece& q) const;
    void CheckJoins(const TPieceList& list, TRect& r);
    void Join(TFormPiece& q, TFormPiece& n, TRect& r);
    void RotateGroup(TFormPiece& p, int turns, bool checkJoins);
    void SlideTo(int x0, int y0, int x1, int y1, int msPerStep, int stepsPerFrame);
    TPoint LiftTopLeft() const { return LiftRect.TopLeft(); }
    TLargestGroup LargestGroup() const;
    void UpdateLeaderRefs(const TPieceList& list);

    // --- arrangement ---------------------------------------------------------
    void Scatter();
    void ArrangeInGrid(bool byShape, bool byColor);
    void ArrangeAtEdge(bool byShape, bool byColor);
    void Disarrange();

    // --- piece commands ------------------------------------------------------
    TPiecePopupState PiecePopupOpening();
    void SendPieceToBack();
    void UnlockPiece(TFormPiece& p);

    // --- the cheats the mouse and the piece menu call; the player fills them in
    virtual void FetchNeighbour() {}
    virtual void ShowNeighbour() {}
    virtual void RightWayUp() {}

    // --- the mouse -----------------------------------------------------------
    // Window entries: they apply the Ready flag and the both-buttons filter.
    void MouseDown(TMouseButton button, TShiftState state, int x, int y);
    void MouseMove(TShiftState state, int x, int y);
    void MouseUp(TMouseButton button, TShiftState state, int x, int y);
    void KeyChange(TShiftState state);

    void UpdateMouseKeys(TShiftState state);
    void BoardMouseDown(TMouseButton button, int x, int y);
    void BoardMouseMove(int x, int y);
    void BoardMouseUp(int x, int y);

    // Every play command checks this first.
    bool Playing() const { return Mode == ModePlaying; }

protected:
    bool BoardIsEmpty() const { return BoardWidth <= 0 || BoardHeight <= 0; }
    TRect BoardBounds() const { return {0, 0, BoardWidth, BoardHeight}; }
    // SetPosition, except on a zero-sized board, where RefX/RefY cannot be
    // computed and are kept.
    void PlacePiece(TFormPiece& p, int x, int y);
    // The piece and, when it is joined, the rest of its group in Index order.
    void CollectGroup(TFormPiece& p);
    void EndSelection();
    void FinishArrangement();
    // SortList (DrawList, SortDrawing) for a list that is mostly in order:
    // the order is total, so merging its ascending runs gives the same list
    // in a fraction of the time after a lift or a join.
    void SortDrawList();
};

}  // namespace pzm
