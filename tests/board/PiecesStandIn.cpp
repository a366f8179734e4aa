// Test stand-in for the piece model's operations while the real ones are
// being written: the list, position and drawing primitives the board uses,
// written from their documented behaviour (option PZM_BOARD_PIECES_STANDIN).

#include <algorithm>
#include <cmath>

#include "pieces/Pieces.h"
#include "platform/Shell.h"

namespace pzm {

// The unique_ptr in Rotator needs a complete type where it is made and destroyed, so this
// definition comes before the constructor and the defaulted destructor.
class TRotate {};

TPieces::TPieces(TShell& shell) : Rotator(std::make_unique<TRotate>()), FShell(shell), FProgress(shell) {}
TPieces::~TPieces() = default;

// Keeps the place twice: in board pixels and scaled to the picture. With a picture 120 wide on a
// board 400 wide, x = 50 gives RefX = 15.0. Writing PosX alone would leave a stale reference for
// PositionFromRef to bring back.
void TPieces::SetPosition(TFormPiece& p, int x, int y) {
    p.PosX = x;
    p.PosY = y;
    p.RefX = static_cast<double>(p.PosX * PictureWidth) / BoardWidth;
    p.RefY = static_cast<double>(p.PosY * PictureHeight) / BoardHeight;
}

// The inverse of SetPosition after a change of board size: RefX 15.0 on a board 200 wide gives 25.
// The reference is only read, so rounding errors do not add up over repeated resizes.
void TPieces::PositionFromRef(TFormPiece& p) {
    p.PosX = static_cast<int>(std::nearbyint(p.RefX * BoardWidth / PictureWidth));
    p.PosY = static_cast<int>(std::nearbyint(p.RefY * BoardHeight / PictureHeight));
}

void TPieces::MoveListBy(const TPieceList& list, int dx, int dy) {
    for (TFormPiece* p : list) p->MoveBy(dx, dy);
}

// Sides run clockwise from 0 at the top. The lookup relies on PieceItems being in Index order, as
// CreatePieces leaves it. With 3 columns and 6 pieces, piece 2 has no right neighbour (2 % 3 ==
// 2), and piece 5 lies below it.
TFormPiece* TPieces::Neighbour(const TFormPiece& p, int side) const {
    const int k = p.Index;
    switch (side) {
        case 0: return k >= Columns ? PieceItems[k - Columns] : nullptr;
        case 1: return k % Columns != Columns - 1 ? PieceItems[k + 1] : nullptr;
        case 2: return k <= PieceCount - Columns - 1 ? PieceItems[k + Columns] : nullptr;
        case 3: return k % Columns != 0 ? PieceItems[k - 1] : nullptr;
        default: return nullptr;
    }
}

// Corners are tested first because they would also pass the edge tests. In a 3 x 2 cut 0, 2, 3 and
// 5 are corners, 1 is top and 4 is bottom.
std::uint8_t TPieces::ShapeOf(int k) const {
    const int c = Columns, n = PieceCount;
    if (k == 0 || k == c - 1 || k == n - 1 || k == n - c) return ShapeCorner;
    if (k < c) return ShapeTop;
    if (k % c == c - 1) return ShapeRight;
    if (k >= n - c) return ShapeBottom;
    if (k % c == 0) return ShapeLeft;
    return ShapeInterior;
}

// PieceCount must be set beforehand. PieceList owns the pieces and the other two lists hold plain
// pointers, so clearing it ends the life of pointers kept elsewhere.
void TPieces::CreatePieces() {
    PieceList.clear();
    PieceItems.clear();
    DrawList.clear();
    for (int k = 0; k < PieceCount; ++k) {
        PieceList.push_back(std::make_unique<TFormPiece>());
        PieceList.back()->Index = k;
        PieceItems.push_back(PieceList.back().get());
    }
    DrawList = PieceItems;
}

void TPieces::FreePieces() {
    PieceList.clear();
    PieceItems.clear();
    DrawList.clear();
}

namespace {

// Only order 0 breaks its ties by Index; in the other orders equal keys return 0 and QuickSort may
// leave them in either sequence.
int Compare(const TFormPiece* a, const TFormPiece* b, int order) {
    const auto cmp = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    switch (order) {
        case 0: { const int c = cmp(a->Stamp, b->Stamp); return c ? c : cmp(a->Index, b->Index); }
        case 1: return cmp(a->Shape, b->Shape);
        case 2: return cmp(a->ColorKey, b->ColorKey);
        case 3: { const int c = cmp(a->Shape, b->Shape); return c ? c : cmp(a->ColorKey, b->ColorKey); }
        default: return cmp(a->RandomKey, b->RandomKey);
    }
}

void QuickSort(TPieceList& item, int l, int r, int order) {
    int i = l;
    while (l < r) {
        int j = r;
        int p = (l + r) / 2;
        // The loop may end with i == j. That element then belongs to both the left part, sorted by
        // recursion, and the right part, sorted by the next round of the outer loop, so it still
        // finds its place.
        while (i < j) {
            while (Compare(item[i], item[p], order) < 0) ++i;
            while (Compare(item[p], item[j], order) < 0) --j;
            if (i < j) {
                std::swap(item[i], item[j]);
                // The pivot is known by index, so it must be followed when swapped. Sorting 3, 1,
                // 2 starts with p = 1; swapping items 0 and 1 moves the pivot to 0.
                if (p == i) p = j; else if (p == j) p = i;
            }
            if (i <= j) { ++i; --j; }
        }
        if (l < j) QuickSort(item, l, j, order);
        l = i;
    }
}

}  // namespace

void TPieces::SortList(TPieceList& list, int order) {
    if (order < 0 || order > 4 || list.size() < 2) return;
    QuickSort(list, 0, static_cast<int>(list.size()) - 1, order);
}

void TPieces::FillRectColor(TColorBitmap& target, const TRect& r, TColor32 color) { target.Fill(r, color); }

void TPieces::DrawPieceList(const TPieceList& list, TColorBitmap& target) {
    for (const TFormPiece* p : list) DrawPiece(*p, target);
}

void TPieces::DrawPiecesInRect(const TPieceList& list, TColorBitmap& target, const TRect& r) {
    for (const TFormPiece* p : list)
        if (p->BoardRect().Intersects(r)) DrawPiece(*p, target);
}

void TPieces::AndPieceMasks(const TPieceList& list, TMonoBitmap& target) {
    for (const TFormPiece* p : list)
        target.And(MaskSheet, TRect::FromSize(p->SheetX, p->SheetY, p->Width, p->Height), p->PosX, p->PosY);
}

// The mask blacks out the piece's shape before the image is or-ed in; the other way round the mask
// would wipe the image again. Lifted pieces are skipped, so lists may contain them.
void TPieces::DrawPiece(const TFormPiece& p, TColorBitmap& target) {
    if (p.Lifted) return;
    const TRect s = TRect::FromSize(p.SheetX, p.SheetY, p.Width, p.Height);
    target.AndMask(MaskSheet, s, p.PosX, p.PosY);
    target.Or(ImageSheet, s, p.PosX, p.PosY);
    if (ShowOutlines) {
        target.MergePaintMask(OutlineSheet, s, p.PosX, p.PosY);
        // Reading the outline from one column further right blackens the pixel left of a line
        // pixel: a line at box column 10 darkens column 9. The source loses its first column and
        // so stays inside the piece's box.
        target.AndMask(OutlineSheet, {s.left + 1, s.top, s.right, s.bottom}, p.PosX, p.PosY);
    }
}

void TPieces::SetLifted(const TPieceList& list, bool value) {
    for (TFormPiece* p : list) p->Lifted = value;
}

namespace {

// One quarter turn clockwise of the w x h box at (x, y) of a sheet.
template <class Bitmap, class Get, class Set>
void TurnBox(Bitmap& sheet, int x, int y, int w, int h, Get get, Set set) {
    // Source and turned box overlap in the same slot, so the pixels are copied out first.
    std::vector<decltype(get(sheet, 0, 0))> box(static_cast<std::size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) box[j * w + i] = get(sheet, x + i, y + j);
    // In a 40 x 30 box the top-left pixel (0, 0) goes to (29, 0), the new top-right corner. The
    // result is 30 x 40, so the slot needs room for the longer side both ways.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) set(sheet, x + h - 1 - j, y + i, box[j * w + i]);
}

}  // namespace

void TPieces::RotatePieces(const TPieceList& list, int turns, bool) {
    const auto getMono = [](const TMonoBitmap& b, int x, int y) { return b.Bit(x, y); };
    const auto setMono = [](TMonoBitmap& b, int x, int y, bool v) { b.SetBit(x, y, v); };
    const auto getColor = [](const TColorBitmap& b, int x, int y) { return b.Pixel(x, y); };
    const auto setColor = [](TColorBitmap& b, int x, int y, TColor32 v) { b.SetPixel(x, y, v); };
    for (TFormPiece* p : list) {
        // Turns still owed are carried out together with the new ones: 3 pending plus 2 make 5,
        // which is one real turn of the sheets and moves Rotation from 0 to 1.
        const int t = p->PendingTurns + turns;
        for (int k = 0; k < t % 4; ++k) {
            TurnBox(OutlineSheet, p->SheetX, p->SheetY, p->Width, p->Height, getMono, setMono);
            TurnBox(MaskSheet, p->SheetX, p->SheetY, p->Width, p->Height, getMono, setMono);
            TurnBox(ImageSheet, p->SheetX, p->SheetY, p->Width, p->Height, getColor, setColor);
            // Swapped inside the loop because the next quarter turn must read the box in its new
            // proportions.
            std::swap(p->Width, p->Height);
        }
        p->Rotation = static_cast<std::uint8_t>((p->Rotation + t) % 4);
        p->PendingTurns = 0;
    }
}

}  // namespace pzm
