#pragma once
// TPieces: the grid, the pieces and their two lists, the cut and the three
// sheets of piece images. First class of the game object's chain
// TPieces -> TMove -> TJigsaw.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pieces/FormPiece.h"
#include "pieces/Random.h"
#include "platform/Progress.h"
#include "platform/Raster.h"

namespace pzm {

class TShell;
class TRotate;
class TBezier;
struct TTurnScratch;

// A list of pieces that does not own them.
using TPieceList = std::vector<TFormPiece*>;

// The piece lists hold at most this many pieces ("List index out of bounds").
constexpr int kMaxPieces = 16380;

// Sort orders of SortList.
enum TSortOrder : int {
    SortDrawing = 0,  // Stamp, then Index
    SortShape = 1,
    SortColor = 2,
    SortShapeColor = 3,
    SortRandom = 4,
};

// TPieces's methods, by file (tools/check-file-maps keeps this true):
//   pieces/Pieces.cpp        the pieces, their lists and positions, the grid, the build's steps and the piece
//                            size: CreatePieces, FreePieces, SortList, SetPosition, Neighbour, ShapeOf,
//                            ChooseGrid, BuildPieces, BuildCut, BuildImages, PieceSizeInRange,
//                            ChangePieceSize, FreePuzzle
//   pieces/Cut.cpp           the cut lines: GenerateCut, DrawCutLines, CloseHoles, DrawSizePreview
//   pieces/Extract.cpp       the masks: ExtractPieces, FloodPieces, BuildMaskSheets, BuildPieceMask
//   pieces/Sheets.cpp        the piece images, colour keys and drawing pieces: DrawPieceImages, SortColors,
//                            AverageColors, DrawPiece, DrawPieceAt, DrawPieceList, DrawPiecesInRect,
//                            AndPieceMasks, SetLifted
//   pieces/Rotate.cpp        quarter turns: RotatePiece, RotatePieces, SetAllTurns
class TPieces {
public:
    explicit TPieces(TShell& shell);
    virtual ~TPieces();
    TPieces(const TPieces&) = delete;
    TPieces& operator=(const TPieces&) = delete;

    // --- the grid and the cut ---------------------------------------------
    int SheetBytes = 0;        // byte size of the mask block (both planes)
    int PieceCountWanted = 0;  // from the gift
    int PieceCount = 0;        // Columns * Rows
    int Columns = 0;
    int Rows = 0;
    int PictureBits = 24;
    int Irregularity = 0;      // from the gift, in tens of per cent
    std::int32_t CutSeed = 0;  // from the gift
    std::int32_t NextStamp = 0;
    int PictureWidth = 0, PictureHeight = 0;  // decoded picture
    int PuzzleWidth = 0, PuzzleHeight = 0;    // the cut: picture * PieceScale / 100
    int SlotWidth = 0, SlotHeight = 0;
    int SheetWidth = 0, SheetHeight = 0;
    int PieceScale = 100;  // per cent, 10..300
    // Threads of the per-piece construction work, the caller's included; 0:
    // one per core. Any count gives the same bytes.
    int WorkerThreads = 0;

    // --- options and board size (kept in step by the shell) --------------
    bool ShowOutlines = true;
    bool ShowShadows = true;
    bool RotationEnabled = false;
    bool CheatingAllowed = true;
    bool SoundOn = true;
    int BoardWidth = 0, BoardHeight = 0;  // board pixels
    TColor32 BoardColor = kWhite32;       // the board background

    // --- pieces --------------------------------------------------------------
    std::vector<std::unique_ptr<TFormPiece>> PieceList;  // Index order; owns
    std::vector<TFormPiece*> PieceItems;                 // PieceItems[k] has Index k
    TPieceList DrawList;                                 // back to front

    // --- bitmaps -------------------------------------------------------------
    TIndexedBitmap Picture;  // decoded picture at puzzle size
    // The unscaled picture, the source of every size change, once Picture has
    // been stretched: until the first size change Picture is itself unscaled
    // and this stays empty, so that a large picture is held once.
    TIndexedBitmap OverlayPicture;
    const TIndexedBitmap& UnscaledPicture() const { return OverlayPicture.Width() == 0 ? Picture : OverlayPicture; }
    // Every piece's palette indices (Picture's palette) in its slot; only the
    // pixels of the piece's mask count, ImageColors gives the sheet as colours.
    TIndexedBitmap ImageSheet;
    TMonoBitmap OutlineSheet;     // every piece's own edge pixels (0 bits)
    TMonoBitmap MaskSheet;        // every piece's shape (0 bits)
    TColorBitmap BoardImage;      // the board back buffer
    TIndexedBitmap ScratchImage;  // one slot; rotation work area
    TMonoBitmap ScratchMask;
    std::unique_ptr<TRotate> Rotator;
    // Changes with every new set of sheets (copies made from them are out of date).
    std::uint32_t SheetGeneration = 0;

    // --- construction working memory -----------------------------------------
    std::vector<std::uint8_t> CutMap;  // one byte per puzzle pixel, while cutting
    std::size_t CutMapSize = 0;
    std::vector<std::uint8_t> MaskBlock;  // outline plane, then mask plane
    std::size_t MaskBlockSize = 0;
    // The drawing copy of the sheets held while a cut is made, as the cut's
    // budget check took it from the earlier boxes, for the extraction's check.
    std::uint64_t HeldCopyBytes = 0;

    TRandom Random;  // the game's one generator

    // --- piece operations ----------------------------------------------------
    void SetPosition(TFormPiece& p, int x, int y);  // also recomputes RefX/RefY
    void PositionFromRef(TFormPiece& p);            // PosX/PosY from RefX/RefY
    static void MoveListBy(const TPieceList& list, int dx, int dy);
    // Grid neighbours: up, right, down, left; nullptr where none.
    TFormPiece* Neighbour(const TFormPiece& p, int side) const;
    std::uint8_t ShapeOf(int index) const;

    // --- lists -----------------------------------------------------------------
    void CreatePieces();
    void FreePieces();
    static void SortList(TPieceList& list, int order);

    // --- construction (in the order the build runs it) ------------------------
    // Grid, cut, pieces, masks, images and colour keys for the decoded Picture
    // (unscaled, OverlayPicture empty); the caller places the pieces.
    void BuildPieces();
    // Its two halves: the cut and the masks, which need only the picture's
    // size, and the piece images and colour keys, which need its pixels.
    // The cut's threads as WorkerThreads counts them.
    void BuildCut(int pictureWidth, int pictureHeight, int threads);
    void BuildImages();
    // Returns Columns * Rows; a grid without pieces raises EError.
    int ChooseGrid(int wanted, int width, int height);
    void GenerateCut();
    // Gives every empty pixel whose four neighbours are lines its left neighbour's label.
    void CloseHoles();
    void ExtractPieces();  // on WorkerThreads
    void ExtractPieces(int threads);
    void DrawPieceImages();
    // Each piece's average colour (red in the low byte), in Index order.
    std::vector<std::int32_t> AverageColors() const;
    void SortColors();
    // Cell sizes, in picture pixels, that a piece size change may give.
    static constexpr int kMinCellSize = 4;
    static constexpr int kMaxCellSize = 640;
    // True when cells at scale per cent stay within kMinCellSize..kMaxCellSize
    // (or when there is no cut to measure yet).
    bool PieceSizeInRange(int scale) const;
    // Re-cuts the same grid at another piece size (board re-placing is the
    // caller's). A size out of PieceSizeInRange raises EError.
    void ChangePieceSize(int scale);
    // The piece size preview on a small canvas; false when the size is out of range.
    bool DrawSizePreview(TColorBitmap& canvas, int scale) const;
    void FreePuzzle();

    // --- drawing primitives --------------------------------------------------
    void FillRectColor(TColorBitmap& target, const TRect& r, TColor32 color);
    void DrawPieceList(const TPieceList& list, TColorBitmap& target);
    void DrawPiecesInRect(const TPieceList& list, TColorBitmap& target, const TRect& r);
    void AndPieceMasks(const TPieceList& list, TMonoBitmap& target);
    void DrawPiece(const TFormPiece& p, TColorBitmap& target);
    // The same with the piece's top-left at (x, y) of target: a band of the board.
    void DrawPieceAt(const TFormPiece& p, TColorBitmap& target, int x, int y) const;
    // The image sheet in colours: each piece's pixels in its slot, black around.
    TColorBitmap ImageColors() const;
    static void SetLifted(const TPieceList& list, bool value);

    // --- quarter turns -----------------------------------------------------------
    // Turns every listed piece by its PendingTurns plus turns.
    void RotatePieces(const TPieceList& list, int turns, bool showProgress);
    void SetAllTurns(bool random);

    TShell& Shell() const { return FShell; }
    TProgress& Progress() { return FProgress; }

protected:
    TShell& FShell;
    TProgress FProgress;

private:
    void DrawCutLines(TBezier& bezier);
    std::int32_t AverageColor(const TFormPiece& p) const;
    // Floods every cell of raster, sets boxes and slot and sheet sizes;
    // returns the byte size of one mask plane.
    std::size_t FloodPieces(std::vector<std::uint8_t>& raster, int threads);
    void BuildMaskSheets(const std::vector<std::uint8_t>& edges, const std::vector<std::uint8_t>& filled, int threads);
    void BuildPieceMask(const TFormPiece& p, const std::vector<std::uint8_t>& source, std::uint8_t* plane);
    void RotatePiece(TFormPiece& p, int turns, TTurnScratch& scratch);
};

}  // namespace pzm
