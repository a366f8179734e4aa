// The three sheets of piece images, the colour keys and the primitives that
// draw pieces with whole-rectangle raster operations.

#include <cstdint>
#include <exception>
#include <thread>

#include "pieces/ColorChain.h"
#include "pieces/Pieces.h"
#include "pieces/Workers.h"
#include "platform/Shell.h"
#include "platform/SignalFreeThread.h"

namespace pzm {

namespace {

// The piece's own box at the top-left of its slot, the same in all three sheets. SheetX and SheetY
// must have been set by DrawPieceImages.
TRect SlotRect(const TFormPiece& p) { return TRect::FromSize(p.SheetX, p.SheetY, p.Width, p.Height); }

}  // namespace

void TPieces::DrawPieceImages() {
    TBusyCursor busy(FShell);
    TProgressScope progress(FProgress);
    // One byte a pixel: the picture's palette indices, read through the mask.
    ImageSheet = TIndexedBitmap();
    ++SheetGeneration;
    // Sized before the workers start, so that they only write pixels, each piece into its own
    // slot.
    ImageSheet.SetSize(SheetWidth, SheetHeight);
    ImageSheet.Palette = Picture.Palette;
    ScratchImage.SetSize(SlotWidth, SlotHeight);
    ScratchMask.SetSize(SlotWidth, SlotHeight);
    // An exception leaving a thread's function would end the process, so each copy stores its own
    // here. Declared outside the block, they outlive both threads.
    std::exception_ptr outlineError, maskError;
    {
        // The mask sheets are copies of the mask block's planes, made on
        // threads of their own while the piece images are drawn.
        const auto copy = [this](TMonoBitmap& sheet, const std::uint8_t* plane, std::exception_ptr& error) {
            return SignalFreeThread([this, &sheet, plane, &error] {
                try {
                    sheet.Assign(SheetWidth, SheetHeight, plane);
                } catch (...) {
                    error = std::current_exception();
                }
            });
        };
        // The block holds the outline plane in its first half and the mask plane in its second.
        // Both threads join at the closing brace, also when the drawing throws.
        const std::jthread outline = copy(OutlineSheet, MaskBlock.data(), outlineError);
        const std::jthread mask = copy(MaskSheet, MaskBlock.data() + SheetBytes / 2, maskError);
        TWorkers(WorkerThreads)
            .For(
                PieceCount, static_cast<std::int64_t>(PieceCount) * SlotWidth * SlotHeight,
                [&](int begin, int end) {
                    for (int k = begin; k < end; ++k) {
                        TFormPiece& p = *PieceItems[static_cast<std::size_t>(k)];
                        // Slots fill row by row: with 10 columns, piece 23 would go to column 3 of
                        // row 2, counted from 0.
                        p.SheetX = (k % Columns) * SlotWidth;
                        p.SheetY = (k / Columns) * SlotHeight;
                        ImageSheet.Copy(Picture, TRect::FromSize(p.HomeX, p.HomeY, p.Width, p.Height), p.SheetX,
                                        p.SheetY);
                    }
                },
                [&](int done) { FProgress.ShowProgress(done, PieceCount, "Drawing: "); });
    }
    // Read only after the joins above; if both copies failed, the outline's error is the one
    // thrown.
    for (const std::exception_ptr& e : {outlineError, maskError})
        if (e) std::rethrow_exception(e);
}

// Paints each piece through its mask at the place it has in the sheet, so the result keeps the
// sheet's layout.
TColorBitmap TPieces::ImageColors() const {
    TColorBitmap colors(ImageSheet.Width(), ImageSheet.Height());
    for (const TFormPiece* p : PieceItems)
        colors.PaintIndexed(ImageSheet, MaskSheet, SlotRect(*p), p->SheetX, p->SheetY);
    return colors;
}

// Average colour of a box on a 4-pixel grid, red in the low byte.
std::int32_t TPieces::AverageColor(const TFormPiece& piece) const {
    const TFormPiece* p = &piece;
    std::uint32_t sumR = 0, sumG = 0, sumB = 0, n = 0;
    // Sampling starts at 4, not 0: a box 20 wide is read at columns 4, 8, 12 and 16. No mask is
    // consulted, so neighbours' pixels inside the box count too.
    for (int y = 4; y < p->Height; y += 4) {
        const int py = p->HomeY + y;
        // A box may reach past the picture; samples outside are left out of n as well as of the
        // sums.
        if (py < 0 || py >= Picture.Height()) continue;
        const std::uint8_t* row = Picture.Row(py);
        for (int x = 4; x < p->Width; x += 4) {
            const int px = p->HomeX + x;
            if (px < 0 || px >= Picture.Width()) continue;
            const TColor32 c = Picture.Palette[row[px]];
            sumR += Red32(c);
            sumG += Green32(c);
            sumB += Blue32(c);
            ++n;
        }
    }
    // Without a sample, as in a box at most 4 pixels wide or high, the key is 0 instead of a
    // division by zero.
    if (n == 0) n = 1;
    // Averages of red 10, green 20 and blue 30 give 10 + 5120 + 1966080 = 1971210.
    return static_cast<std::int32_t>(sumR / n + (sumG / n) * 256 + (sumB / n) * 65536);
}

std::vector<std::int32_t> TPieces::AverageColors() const {
    std::vector<std::int32_t> colors(PieceItems.size());
    // One pixel in 16 is sampled, hence the size passed. Each range writes only its own elements
    // of the presized vector, so no lock is needed.
    TWorkers(WorkerThreads)
        .For(
            static_cast<int>(PieceItems.size()), static_cast<std::int64_t>(Picture.Width()) * Picture.Height() / 16,
            [&](int begin, int end) {
                for (int k = begin; k < end; ++k)
                    colors[static_cast<std::size_t>(k)] = AverageColor(*PieceItems[static_cast<std::size_t>(k)]);
            },
            [](int) {});
    return colors;
}

void TPieces::SortColors() {
    TBusyCursor busy(FShell);
    TProgressScope progress(FProgress);
    std::vector<std::int32_t> keys = AverageColors();
    TColorChain::Rank(keys, [&](int rank) { FProgress.ShowProgress(rank + 1, PieceCount, "Sorting colors: "); });
    for (std::size_t k = 0; k < keys.size(); ++k) PieceItems[k]->ColorKey = keys[k];
}

// --- drawing primitives ---------------------------------------------------------

void TPieces::FillRectColor(TColorBitmap& target, const TRect& r, TColor32 color) { target.Fill(r, color); }

void TPieces::DrawPieceList(const TPieceList& list, TColorBitmap& target) {
    for (const TFormPiece* p : list) DrawPiece(*p, target);
}

// Picks pieces by their board box but draws them whole, without clipping to r.
void TPieces::DrawPiecesInRect(const TPieceList& list, TColorBitmap& target, const TRect& r) {
    for (const TFormPiece* p : list)
        if (p->BoardRect().Intersects(r)) DrawPiece(*p, target);
}

void TPieces::AndPieceMasks(const TPieceList& list, TMonoBitmap& target) {
    for (const TFormPiece* p : list) target.And(MaskSheet, SlotRect(*p), p->PosX, p->PosY);
}

void TPieces::DrawPiece(const TFormPiece& p, TColorBitmap& target) { DrawPieceAt(p, target, p.PosX, p.PosY); }

void TPieces::DrawPieceAt(const TFormPiece& p, TColorBitmap& target, int x, int y) const {
    if (p.Lifted) return;
    const TRect s = SlotRect(p);
    target.PaintIndexed(ImageSheet, MaskSheet, s, x, y);
    if (!ShowOutlines) return;
    // Own line pixels white, then black wherever the right-hand neighbour in
    // the slot is a line pixel: a white line with a black one on its left.
    target.MergePaintMask(OutlineSheet, s, x, y);
    // The source starts one column in while the target stays at x, so a line pixel in slot column
    // 5 turns x + 5 white and x + 4 black. This must follow the white step: in a horizontal run of
    // line pixels, black then wins everywhere but at the right end.
    target.AndMask(OutlineSheet, {s.left + 1, s.top, s.right, s.bottom}, x, y);
}

void TPieces::SetLifted(const TPieceList& list, bool value) {
    for (TFormPiece* p : list) p->Lifted = value;
}

}  // namespace pzm
