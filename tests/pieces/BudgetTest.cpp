#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pieces/Budget.h"
#include "pieces/PieceBits.h"
#include "pieces/Pieces.h"
#include "tests/pieces/PiecesFixture.h"

namespace pzm {
namespace {

// The bytes the board's drawing copy holds for every piece of the game.
std::uint64_t CopyHeld(const TPieces& game) {
    TPieceBits bits;
    std::vector<const TFormPiece*> all(game.PieceItems.begin(), game.PieceItems.end());
    bits.Make(game, all, 1);
    std::uint64_t bytes = 0;
    for (const TFormPiece* p : all) bytes += bits.Of(*p).Bits.capacity() * sizeof(std::uint64_t);
    return bytes + all.size() * sizeof(TPieceBits::TRows);
}

// What the budget counts for the pieces themselves: the same estimate with
// and without them.
std::uint64_t CountedForPieces(TPieces& game, long long sheetWidth, long long sheetHeight) {
    const std::uint64_t with = BuildBytes(game, sheetWidth, sheetHeight);
    std::vector<TFormPiece*> items;
    items.swap(game.PieceItems);
    const std::uint64_t without = BuildBytes(game, sheetWidth, sheetHeight);
    items.swap(game.PieceItems);
    return with - without;
}

// The drawing copy of a real cut, with its pieces upright or turned a
// quarter (which swaps a box's sides), fits in what the budget counts for it
// once the sheets are measured; and before a re-cut's extraction, while the
// boxes are still those of the held sheets, the same is counted as held.
TEST(BuildBudget, CountsTheDrawingCopyOfThePieces) {
    test::TBuilt built(700, 260, 60, 30, 4242);
    TPieces& game = *built;
    const std::uint64_t upright = CopyHeld(game);
    game.RotatePieces(game.PieceItems, 1, false);
    const std::uint64_t turned = CopyHeld(game);
    game.RotatePieces(game.PieceItems, 3, false);

    // Held sheets are counted with a copy of their own: without them, only
    // the new cut's copy is left.
    TIndexedBitmap image = std::move(game.ImageSheet);
    TMonoBitmap outline = std::move(game.OutlineSheet), mask = std::move(game.MaskSheet);
    game.ImageSheet = TIndexedBitmap();
    game.OutlineSheet = TMonoBitmap();
    game.MaskSheet = TMonoBitmap();
    const std::uint64_t counted = CountedForPieces(game, game.SheetWidth, game.SheetHeight);
    EXPECT_GE(counted, upright);
    EXPECT_GE(counted, turned);
    EXPECT_LE(counted, upright + turned) << "the larger of the two ways round, not more";
    EXPECT_EQ(CountedForPieces(game, 0, 0), 0u) << "no sheets held and none measured: no copy yet";

    game.ImageSheet = std::move(image);
    game.OutlineSheet = std::move(outline);
    game.MaskSheet = std::move(mask);
    EXPECT_EQ(CountedForPieces(game, 0, 0), counted) << "the held sheets' copy";
    EXPECT_EQ(CountedForPieces(game, game.SheetWidth, game.SheetHeight), 2 * counted)
        << "the held copy and the new one, of sheets of the same size";
}

}  // namespace
}  // namespace pzm
