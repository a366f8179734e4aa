#pragma once
// TPieceBits: a drawing-only copy of the mask and outline sheets, piece by
// piece, each piece's rows side by side. In the sheets a piece's rows lie a
// whole sheet's stride apart, so a redraw paid a cache line and a page for
// every row it read; here a piece's rows share lines and pages.

#include <cstdint>
#include <vector>

#include "pieces/FormPiece.h"
#include "platform/Raster.h"

namespace pzm {

class TPieces;

class TPieceBits {
public:
    // One piece's copy: Height rows of Words words of mask, then Words of
    // outline; a 1 bit is the piece's (its mask, its line), the first pixel of
    // a word in the top bit, pixels from Width on 0. Width and Height are the
    // piece's box as far as the sheets hold it.
    struct TRows {
        std::vector<std::uint64_t> Bits;
        int Width = 0, Height = 0, Words = 0;
        // What the copy was made from: a piece that turned or was cut anew differs.
        struct TSource {
            std::uint32_t Generation = 0;
            int SheetX = 0, SheetY = 0, BoxWidth = -1, BoxHeight = -1;
            std::uint8_t Rotation = 0;
            bool operator==(const TSource&) const = default;
        } From;

        const std::uint64_t* Mask(int row) const { return Bits.data() + static_cast<std::size_t>(row) * 2 * Words; }
        const std::uint64_t* Line(int row) const { return Mask(row) + Words; }
    };

    // Whether p's copy is in step with the sheets of pieces, whose
    // SheetGeneration changes with every new set of sheets.
    bool InStep(const TPieces& pieces, const TFormPiece& p) const;
    // Makes the copies of list's pieces anew from the sheets of pieces, on
    // worker threads when there are many.
    void Make(const TPieces& pieces, const std::vector<const TFormPiece*>& list, int threads);
    const TRows& Of(const TFormPiece& p) const { return FRows[static_cast<std::size_t>(p.Index)]; }

    // The 64 pixels of a row's words from pixel x (-63 .. Width): those
    // outside the row 0.
    static std::uint64_t Take(const std::uint64_t* words, int count, int x) {
        if (x < 0) return words[0] >> -x;
        const int j = x >> 6, s = x & 63;
        const std::uint64_t high = j < count ? words[j] : 0;
        if (s == 0) return high;
        const std::uint64_t low = j + 1 < count ? words[j + 1] : 0;
        return high << s | low >> (64 - s);
    }

private:
    std::vector<TRows> FRows;
};

}  // namespace pzm
