#include "pieces/Budget.h"

#include <algorithm>
#include <string>

#include "pieces/PieceBits.h"
#include "pieces/Pieces.h"
#include "platform/Errors.h"

namespace pzm {

namespace {

using u64 = std::uint64_t;

constexpr u64 kColorBytes = sizeof(TColor32);
constexpr u64 kImageSheetBytes = 1;  // a palette index a pixel
constexpr u64 kMiB = 1ull << 20;

u64 Area(long long w, long long h) { return static_cast<u64>(std::max(w, 0LL)) * static_cast<u64>(std::max(h, 0LL)); }

// A one-bit plane with 16-bit rows, as the sheets and the mask block hold it.
u64 MonoBytes(long long w, long long h) { return static_cast<u64>((std::max(w, 0LL) + 15) / 16 * 2) * Area(1, h); }

std::string MiB(u64 bytes) { return std::to_string((bytes + kMiB - 1) / kMiB) + " MB"; }

}  // namespace

// Each row of a piece's copy (TPieceBits) two planes of whole 64-bit words,
// the box taken the way round that needs more (a quarter turn swaps it), and
// each piece's own record.
std::uint64_t DrawingCopyBytes(const TPieces& p) {
    u64 bytes = 0;
    for (const TFormPiece* q : p.PieceItems) {
        const auto rows = [](long long w, long long h) {
            return static_cast<u64>((std::max(w, 0LL) + 63) / 64) * Area(1, h);
        };
        bytes += 2 * sizeof(std::uint64_t) * std::max(rows(q->Width, q->Height), rows(q->Height, q->Width)) +
                 sizeof(TPieceBits::TRows);
    }
    return bytes;
}

std::uint64_t BuildBytes(const TPieces& p, long long sheetWidth, long long sheetHeight, std::uint64_t heldCopyBytes) {
    const u64 puzzle = Area(p.PuzzleWidth, p.PuzzleHeight);
    // The unscaled copy and the picture at puzzle size live throughout.
    const u64 pictures = Area(p.PictureWidth, p.PictureHeight) + puzzle;
    // An earlier cut's sheets stay until the new ones replace them.
    const u64 heldPlanes = MonoBytes(p.OutlineSheet.Width(), p.OutlineSheet.Height()) +
                           MonoBytes(p.MaskSheet.Width(), p.MaskSheet.Height());
    const u64 plane = MonoBytes(sheetWidth, sheetHeight);
    // The drawing copy is made from the sheets piece by piece as the board is
    // drawn. A piece's copy made anew keeps the memory of its earlier one
    // where that is large enough (it is given back only for a larger one), and
    // a piece not drawn yet keeps its earlier copy: the earlier cut's copy is
    // counted whole beside the new one. After the extraction the pieces'
    // boxes are the new cut's, which give the new copy.
    const bool measured = sheetWidth > 0 && sheetHeight > 0;
    const u64 copies = measured ? DrawingCopyBytes(p) : 0;
    const u64 heldCopies = heldPlanes > 0 ? heldCopyBytes : 0;
    const u64 held = Area(p.ImageSheet.Width(), p.ImageSheet.Height()) * kImageSheetBytes + heldPlanes + heldCopies;
    // Extraction: the cut map, its flooded copy and the two-plane mask block.
    const u64 extraction = 2 * puzzle + 2 * plane;
    // Sheets: the mask block, the outline and mask sheets and the image sheet,
    // then play, with the drawing copy, where a group as large as the whole
    // puzzle may be lifted into an image and a mask of its own.
    const u64 sheets = 2 * plane + 2 * plane + Area(sheetWidth, sheetHeight) * kImageSheetBytes + copies;
    const u64 lift = puzzle * kColorBytes + MonoBytes(p.PuzzleWidth, p.PuzzleHeight);
    return pictures + held + std::max(extraction, sheets + lift);
}

void CheckBuildBudget(const TPieces& p, long long sheetWidth, long long sheetHeight, std::uint64_t heldCopyBytes) {
    const u64 bytes = BuildBytes(p, sheetWidth, sheetHeight, heldCopyBytes);
    if (bytes <= kBuildBudgetBytes) return;
    const std::string need = " need " + MiB(bytes) + ", more than the " + MiB(kBuildBudgetBytes) + " allowed)";
    if (sheetWidth <= 0 || sheetHeight <= 0)
        throw EError("The puzzle is too large to cut (" + std::to_string(p.PuzzleWidth) + " x " +
                     std::to_string(p.PuzzleHeight) + " pixels" + need);
    throw EError("The pieces are too large to cut (" + std::to_string(p.PieceCount) + " pieces in slots of " +
                 std::to_string(p.SlotWidth) + " x " + std::to_string(p.SlotHeight) + " pixels, sheets of " +
                 std::to_string(sheetWidth) + " x " + std::to_string(sheetHeight) + need);
}

TCutSnapshot::TCutSnapshot(const TPieces& p)
    : FPieceScale(p.PieceScale),
      FPuzzleWidth(p.PuzzleWidth),
      FPuzzleHeight(p.PuzzleHeight),
      FSlotWidth(p.SlotWidth),
      FSlotHeight(p.SlotHeight),
      FRandomSeed(p.Random.RandomSeed) {
    FBoxes.reserve(p.PieceItems.size());
    for (const TFormPiece* q : p.PieceItems) FBoxes.push_back({q->HomeX, q->HomeY, q->Width, q->Height});
}

void TCutSnapshot::Restore(TPieces& p) const {
    p.PieceScale = FPieceScale;
    p.PuzzleWidth = FPuzzleWidth;
    p.PuzzleHeight = FPuzzleHeight;
    p.SlotWidth = FSlotWidth;
    p.SlotHeight = FSlotHeight;
    p.Random.RandomSeed = FRandomSeed;
    for (std::size_t k = 0; k < FBoxes.size() && k < p.PieceItems.size(); ++k) {
        TFormPiece& q = *p.PieceItems[k];
        q.HomeX = FBoxes[k].HomeX;
        q.HomeY = FBoxes[k].HomeY;
        q.Width = FBoxes[k].Width;
        q.Height = FBoxes[k].Height;
    }
    std::vector<std::uint8_t>().swap(p.CutMap);
    p.CutMapSize = 0;
}

}  // namespace pzm
