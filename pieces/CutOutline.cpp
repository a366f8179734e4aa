/*
 * Walks each piece's slot in the outline plane, shifts every outline bit to its home place in the
 * puzzle and marks the preview pixel it scales to, so several puzzle pixels may mark the same one.
 */
#include "pieces/CutOutline.h"

#include <algorithm>
#include <cassert>

#include "pieces/Pieces.h"

namespace pzm {

std::vector<std::uint8_t> CutOutline(const TPieces& p, int width, int height) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(width, 0)) *
                                  static_cast<std::size_t>(std::max(height, 0)));
    // Without masks the caller gets a blank preview of full size, and an empty vector when a side
    // is not positive; the puzzle sizes are divisors below.
    if (width <= 0 || height <= 0 || p.PuzzleWidth <= 0 || p.PuzzleHeight <= 0 || p.MaskBlock.empty()) return out;
    // The outline plane comes first in the mask block, in the sheet's layout.
    const std::size_t stride = static_cast<std::size_t>(p.SheetWidth / 8);
    assert(p.MaskBlock.size() >= stride * static_cast<std::size_t>(p.SheetHeight));
    // Puzzle column to preview column, once.
    std::vector<int> column(static_cast<std::size_t>(p.PuzzleWidth));
    for (int x = 0; x < p.PuzzleWidth; ++x)
        column[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long long>(x) * width / p.PuzzleWidth);
    for (const TFormPiece* q : p.PieceItems) {
        const int col = q->Index % p.Columns, row = q->Index / p.Columns;
        const int sx = col * p.SlotWidth, sy = row * p.SlotHeight;
        // Extraction starts a box one pixel outside its region, so at the puzzle's left edge HomeX
        // is -1 and x0 becomes 1, which keeps the index into column from going negative.
        const int x0 = std::max(0, -q->HomeX), x1 = std::min(q->Width, p.PuzzleWidth - q->HomeX);
        const int y0 = std::max(0, -q->HomeY), y1 = std::min(q->Height, p.PuzzleHeight - q->HomeY);
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* bits = p.MaskBlock.data() + static_cast<std::size_t>(sy + y) * stride;
            const auto py = static_cast<std::size_t>(static_cast<long long>(q->HomeY + y) * height / p.PuzzleHeight);
            std::uint8_t* target = out.data() + py * static_cast<std::size_t>(width);
            for (int x = x0; x < x1; ++x) {
                // Pixels run from the top bit down: b = 19 is mask 0x10 of byte 2.
                const int b = sx + x;
                // A 0 bit belongs to the outline.
                if ((bits[b >> 3] & (0x80 >> (b & 7))) == 0) target[column[static_cast<std::size_t>(q->HomeX + x)]] = 1;
            }
        }
    }
    return out;
}

}  // namespace pzm
