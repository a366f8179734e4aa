/*
 * Keeps the puzzle's grid, its pieces and their lists, and runs the steps of a build in order.
 * BuildCut chooses the grid, seeds the generator, makes the cut, creates the pieces and extracts
 * their masks; BuildImages follows, once the picture's pixels are there. ChangePieceSize repeats
 * the cut from the same seed on the same grid and then stretches the picture to fit. PieceList
 * owns the pieces while PieceItems and DrawList point into it, so the three are filled and emptied
 * together. Positions are held in board pixels and in picture units, which lets them be worked out
 * again for another board size.
 */
#include "pieces/Pieces.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "pieces/Budget.h"
#include "pieces/Rotate.h"
#include "platform/Errors.h"
#include "platform/Shell.h"

namespace pzm {

TPieces::TPieces(TShell& shell) : Rotator(std::make_unique<TRotate>()), FShell(shell), FProgress(shell) {}

// Defined here because the header only declares TRotate, and deleting Rotator needs the complete
// type.
TPieces::~TPieces() = default;

// --- piece operations ---------------------------------------------------------

void TPieces::SetPosition(TFormPiece& p, int x, int y) {
    p.PosX = x;
    p.PosY = y;
    // A board not laid out yet keeps the last picture-unit position.
    if (BoardWidth != 0) p.RefX = static_cast<double>(static_cast<std::int32_t>(p.PosX * PictureWidth)) / BoardWidth;
    if (BoardHeight != 0) p.RefY = static_cast<double>(static_cast<std::int32_t>(p.PosY * PictureHeight)) / BoardHeight;
}

// Undoes SetPosition for the present board: with a picture 800 wide, RefX 200 gives PosX 300 on a
// board of 1200 and 150 on one of 600. RefX and RefY are left alone, so rounding does not pile up
// over repeated board changes.
void TPieces::PositionFromRef(TFormPiece& p) {
    if (PictureWidth != 0) p.PosX = static_cast<int>(std::nearbyint(p.RefX * BoardWidth / PictureWidth));
    if (PictureHeight != 0) p.PosY = static_cast<int>(std::nearbyint(p.RefY * BoardHeight / PictureHeight));
}

// Changes PosX and PosY only; RefX and RefY stay behind until SetPosition is called for the piece.
void TPieces::MoveListBy(const TPieceList& list, int dx, int dy) {
    for (TFormPiece* p : list) p->MoveBy(dx, dy);
}

// Relies on PieceItems being in Index order, so that list must not be sorted. In a grid of 4
// columns and 12 pieces, cell 7 has no right neighbour (7 % 4 is 3) and is the last with one below
// (12 - 4 - 1).
TFormPiece* TPieces::Neighbour(const TFormPiece& p, int side) const {
    const int k = p.Index;
    switch (side) {
        case 0:
            return k >= Columns ? PieceItems[k - Columns] : nullptr;
        case 1:
            return k % Columns != Columns - 1 ? PieceItems[k + 1] : nullptr;
        case 2:
            return k <= PieceCount - Columns - 1 ? PieceItems[k + Columns] : nullptr;
        case 3:
            return k % Columns != 0 ? PieceItems[k - 1] : nullptr;
        default:
            return nullptr;
    }
}

std::uint8_t TPieces::ShapeOf(int k) const {
    const int c = Columns, n = PieceCount;
    // Corners are tested first because they also pass the edge tests below.
    if (k == 0 || k == c - 1 || k == n - 1 || k == n - c) return ShapeCorner;
    if (k < c) return ShapeTop;
    if (k % c == c - 1) return ShapeRight;
    if (k >= n - c) return ShapeBottom;
    if (k % c == 0) return ShapeLeft;
    return ShapeInterior;
}

// --- lists ----------------------------------------------------------------------

void TPieces::CreatePieces() {
    // Checked before FreePieces, so a refused count leaves the present pieces in place.
    if (PieceCount > kMaxPieces) throw EListError();
    FreePieces();
    PieceList.reserve(static_cast<std::size_t>(PieceCount));
    PieceItems.reserve(static_cast<std::size_t>(PieceCount));
    for (int k = 0; k < PieceCount; ++k) {
        PieceList.push_back(std::make_unique<TFormPiece>());
        PieceList.back()->Index = k;
        PieceItems.push_back(PieceList.back().get());
    }
    DrawList = PieceItems;
}

void TPieces::FreePieces() {
    // The lists that only point go first, so none is left pointing at a deleted piece.
    DrawList.clear();
    PieceItems.clear();
    PieceList.clear();
}

namespace {

template <class T>
int Cmp(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Only SortDrawing breaks ties by Index; the other orders can return 0 for different pieces, whose
// final order then depends on the exact steps of QuickSort.
int Compare(const TFormPiece* a, const TFormPiece* b, int order) {
    switch (order) {
        case SortDrawing: {
            const int c = Cmp(a->Stamp, b->Stamp);
            return c != 0 ? c : Cmp(a->Index, b->Index);
        }
        case SortShape:
            return Cmp(a->Shape, b->Shape);
        case SortColor:
            return Cmp(a->ColorKey, b->ColorKey);
        case SortShapeColor: {
            const int c = Cmp(a->Shape, b->Shape);
            return c != 0 ? c : Cmp(a->ColorKey, b->ColorKey);
        }
        default:
            return Cmp(a->RandomKey, b->RandomKey);
    }
}

// The quicksort whose tie order the arrangement relies on. I is shared with
// the recursive call: after sorting (L, J) the caller goes on from the I the
// call left behind.
void QuickSort(TFormPiece** item, int l, int r, int& i, int order) {
    i = l;
    while (l < r) {
        int j = r;
        int p = (l + r) / 2;  // the pivot is tracked by position
        while (i < j) {
            while (Compare(item[i], item[p], order) < 0) ++i;
            while (Compare(item[p], item[j], order) < 0) --j;
            if (i < j) {
                std::swap(item[i], item[j]);
                // The pivot is known by its position, so when the swap moves it p has to follow,
                // or later comparisons would use another piece.
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
            }
            // Also steps when i equals j and nothing was swapped; without that the loop would not
            // end.
            if (i <= j) {
                ++i;
                --j;
            }
        }
        // The call leaves i at j or j + 1, and the loop goes on from there, possibly over a piece
        // already in place. Giving each call its own i would change the order of ties.
        if (l < j) QuickSort(item, l, j, i, order);
        l = i;
    }
}

}  // namespace

void TPieces::SortList(TPieceList& list, int order) {
    // An unknown order leaves the list as it is.
    if (order < SortDrawing || order > SortRandom || list.size() < 2) return;
    int i = 0;
    QuickSort(list.data(), 0, static_cast<int>(list.size()) - 1, i, order);
}

// --- grid -------------------------------------------------------------------------

int TPieces::ChooseGrid(int wanted, int width, int height) {
    PictureWidth = PuzzleWidth = width;
    PictureHeight = PuzzleHeight = height;
    // Rounds to the nearest whole number of cells: 100 pixels in cells of 8 give (100 + 4) / 8 =
    // 13.
    const auto round = [](int a, int n) { return static_cast<int>((static_cast<unsigned>(a) + n / 2) / n); };
    const auto count = [&](int n) { return static_cast<std::int64_t>(round(width, n)) * round(height, n); };
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    int n = 8;
    // Tries growing square cells until the miss gets worse, then steps back one; equal misses go
    // on, so the larger cell wins. For 100 pieces from 800x600, cells of 69 give 12 * 9 = 108, 70
    // give 11 * 9 = 99 and 71 give 11 * 8 = 88, so n ends at 70 and the result is 99.
    for (;;) {
        const std::int64_t d = std::llabs(wanted - count(n));
        if (best < d) {
            --n;
            break;
        }
        best = d;
        if (n == 512) break;
        ++n;
    }
    Columns = round(width, n);
    Rows = round(height, n);
    // A side shorter than half a cell rounds to 0: 3 pixels at n = 8 give (3 + 4) / 8 = 0.
    if (Columns == 0 || Rows == 0)
        throw EError("The picture (" + std::to_string(width) + "x" + std::to_string(height) +
                     ") is too small to be cut into " + std::to_string(wanted) + " pieces");
    return Columns * Rows;
}

void TPieces::BuildPieces() {
    BuildCut(Picture.Width(), Picture.Height(), WorkerThreads);
    BuildImages();
}

void TPieces::BuildCut(int pictureWidth, int pictureHeight, int threads) {
    PieceCount = ChooseGrid(PieceCountWanted, pictureWidth, pictureHeight);
    // Seeded right before GenerateCut, so that the cut does not depend on what the generator was
    // used for earlier.
    Random.RandomSeed = static_cast<std::uint32_t>(CutSeed);
    GenerateCut();
    CreatePieces();
    ExtractPieces(threads);
}

void TPieces::BuildImages() {
    assert(Picture.Width() == PictureWidth && Picture.Height() == PictureHeight);
    DrawPieceImages();
    SortColors();
}

bool TPieces::PieceSizeInRange(int scale) const {
    if (Columns <= 0 || Rows <= 0) return true;
    // Multiplied in 64 bits before dividing: 800 pixels at 50% in 11 columns give 400 / 11 = 36.
    const std::int64_t w = static_cast<std::int64_t>(PictureWidth) * scale / 100 / Columns;
    const std::int64_t h = static_cast<std::int64_t>(PictureHeight) * scale / 100 / Rows;
    return w >= kMinCellSize && w <= kMaxCellSize && h >= kMinCellSize && h <= kMaxCellSize;
}

// CreatePieces is not called, so the piece objects and the pointers to them stay. The size check
// and the cut come before the picture is touched.
void TPieces::ChangePieceSize(int scale) {
    assert(UnscaledPicture().Width() == PictureWidth && UnscaledPicture().Height() == PictureHeight);
    const int width = static_cast<int>(static_cast<std::int64_t>(PictureWidth) * scale / 100);
    const int height = static_cast<int>(static_cast<std::int64_t>(PictureHeight) * scale / 100);
    if (Columns <= 0 || Rows <= 0 || !PieceSizeInRange(scale)) {
        const bool small = Columns <= 0 || Rows <= 0 || width / Columns < kMinCellSize || height / Rows < kMinCellSize;
        throw EError("The pieces would be too " + std::string(small ? "small" : "large") + " at " +
                     std::to_string(scale) + "%");
    }
    // A cut refused (or failing) before the sheets are replaced leaves the puzzle as it was.
    const TCutSnapshot before(*this);
    try {
        PieceScale = scale;
        PuzzleWidth = width;
        PuzzleHeight = height;
        // The same seed again, so GenerateCut starts from the same random sequence as the first
        // cut.
        Random.RandomSeed = static_cast<std::uint32_t>(CutSeed);
        GenerateCut();
        ExtractPieces();
    } catch (...) {
        before.Restore(*this);
        throw;
    }

    // Nearest-neighbour stretch of the unscaled copy: palette indices stay exact.
    if (OverlayPicture.Width() == 0) OverlayPicture = std::move(Picture);
    // Lets go of the earlier stretched picture before the new one is allocated. Stretching starts
    // from OverlayPicture each time, so repeated changes lose no further detail.
    Picture = TIndexedBitmap();
    Picture.SetSize(PuzzleWidth, PuzzleHeight);
    Picture.Palette = OverlayPicture.Palette;
    // Source columns are worked out once for all rows. From 800 to 1600 pixels, x = 3 reads column
    // 1 and the last, 1599, reads 799, still inside the picture.
    std::vector<int> sourceX(static_cast<std::size_t>(PuzzleWidth));
    for (int x = 0; x < PuzzleWidth; ++x)
        sourceX[static_cast<std::size_t>(x)] =
            static_cast<int>(static_cast<std::int64_t>(x) * PictureWidth / PuzzleWidth);
    for (int y = 0; y < PuzzleHeight; ++y) {
        const std::uint8_t* s =
            OverlayPicture.Row(static_cast<int>(static_cast<std::int64_t>(y) * PictureHeight / PuzzleHeight));
        std::uint8_t* d = Picture.Row(y);
        for (int x = 0; x < PuzzleWidth; ++x) d[x] = s[sourceX[static_cast<std::size_t>(x)]];
    }

    DrawPieceImages();
    SetAllTurns(false);
}

void TPieces::FreePuzzle() {
    if (CutMapSize != 0) {
        // Swapping with an empty vector gives the memory back, which clear() would not; the zeroed
        // size makes a second call skip the block.
        std::vector<std::uint8_t>().swap(CutMap);
        CutMapSize = 0;
    }
    if (MaskBlockSize != 0) {
        std::vector<std::uint8_t>().swap(MaskBlock);
        MaskBlockSize = 0;
    }
    FreePieces();
}

}  // namespace pzm
