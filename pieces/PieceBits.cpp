/*
 * Copies each piece's mask and outline from the sheets into 64-bit words, flipping the polarity so
 * that a 1 bit is the piece's. MakeRows does the copying a word at a time through SheetWord, and
 * Make stores with each copy the slot, box, rotation and sheet generation it came from. InStep
 * compares that record with the piece as it is now, so a caller can pass Make just the pieces that
 * changed. Entries are found by Index, so a list given to Make should name a piece once.
 */
#include "pieces/PieceBits.h"

#include <algorithm>
#include <cstring>

#include "pieces/Pieces.h"
#include "pieces/Workers.h"

namespace pzm {

namespace {

// Pieces out of step below which the copies are made on the calling thread.
constexpr std::size_t kThreadedPieces = 64;

// Pixels [x, x + 64) of a mono sheet's row stride bytes wide, inverted (a 1
// bit the piece's), the first in the top bit; those outside the row 0.
std::uint64_t SheetWord(const std::uint8_t* row, int stride, int x) {
    const int byte = x >> 3, skip = x & 7;
    std::uint64_t high = 0;
    unsigned low = 0;
    // The quick path reads nine bytes, byte to byte + 8, so all nine must lie in the row.
    if (byte >= 0 && byte + 9 <= stride) {
        std::memcpy(&high, row + byte, sizeof high);
        high = __builtin_bswap64(high);
        low = row[byte + 8];
    } else {
        // Bytes outside the row count as 0xFF, which the inversion at the end turns into 0, not
        // the piece's.
        const auto at = [&](int i) { return i >= 0 && i < stride ? row[i] : 0xFFu; };
        for (int k = 0; k < 8; ++k) high = high << 8 | at(byte + k);
        low = at(byte + 8);
    }
    // For x = 13, byte is 1 and skip 5: high moves up five bits and the top five bits of the ninth
    // byte fill the gap.
    return ~(skip == 0 ? high : high << skip | low >> (8 - skip));
}

void MakeRows(TPieceBits::TRows& r, const TPieces& pieces, const TFormPiece& p) {
    const TMonoBitmap& mask = pieces.MaskSheet;
    const TMonoBitmap& line = pieces.OutlineSheet;
    const int sheetWidth = std::min({pieces.ImageSheet.Width(), mask.Width(), line.Width()});
    const int sheetHeight = std::min({pieces.ImageSheet.Height(), mask.Height(), line.Height()});
    r.Width = std::max(0, std::min(p.Width, sheetWidth - p.SheetX));
    r.Height = std::max(0, std::min(p.Height, sheetHeight - p.SheetY));
    r.Words = (r.Width + 63) / 64;
    r.Bits.assign(static_cast<std::size_t>(r.Height) * 2 * r.Words, 0);
    for (int y = 0; y < r.Height; ++y) {
        std::uint64_t* out = r.Bits.data() + static_cast<std::size_t>(y) * 2 * r.Words;
        const std::uint8_t* maskRow = mask.Row(p.SheetY + y);
        const std::uint8_t* lineRow = line.Row(p.SheetY + y);
        for (int j = 0; j < r.Words; ++j) {
            const int x = p.SheetX + 64 * j;
            const int rest = r.Width - 64 * j;
            // Width 70 takes two words; the second has rest 6 and keeps its top six bits. A full
            // word is handled apart because shifting by 64 is undefined.
            const std::uint64_t keep = rest >= 64 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> rest);
            out[j] = SheetWord(maskRow, mask.Stride(), x) & keep;
            out[r.Words + j] = SheetWord(lineRow, line.Stride(), x) & keep;
        }
    }
}

// Takes the box before clipping to the sheets, so a clipped copy still compares equal to its
// piece.
TPieceBits::TRows::TSource SourceOf(const TPieces& pieces, const TFormPiece& p) {
    return {pieces.SheetGeneration, p.SheetX, p.SheetY, p.Width, p.Height, p.Rotation};
}

}  // namespace

bool TPieceBits::InStep(const TPieces& pieces, const TFormPiece& p) const {
    const auto k = static_cast<std::size_t>(p.Index);
    // An Index past the table was never copied; an entry not yet made has box size -1 and matches
    // no real box.
    if (k >= FRows.size()) return false;
    return FRows[k].From == SourceOf(pieces, p);
}

void TPieceBits::Make(const TPieces& pieces, const std::vector<const TFormPiece*>& list, int threads) {
    if (list.empty()) return;
    std::size_t size = pieces.PieceItems.size();
    for (const TFormPiece* p : list) size = std::max(size, static_cast<std::size_t>(p->Index) + 1);
    // Grown before the work is handed out, because a resize moves the entries that make writes to.
    if (FRows.size() < size) FRows.resize(size);
    const auto make = [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const TFormPiece& p = *list[static_cast<std::size_t>(i)];
            TRows& r = FRows[static_cast<std::size_t>(p.Index)];
            MakeRows(r, pieces, p);
            r.From = SourceOf(pieces, p);
        }
    };
    const int count = static_cast<int>(list.size());
    if (list.size() < kThreadedPieces) {
        make(0, count);
        return;
    }
    std::int64_t pixels = 0;
    for (const TFormPiece* p : list) pixels += static_cast<std::int64_t>(p->Width) * p->Height;
    TWorkers(threads).For(count, pixels / 8, make, [](int) {});
}

}  // namespace pzm
