#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

// What the budget counts for the pieces themselves, the held copy given:
// the same estimate with and without them.
std::uint64_t CountedForPieces(TPieces& game, long long sheetWidth, long long sheetHeight, std::uint64_t heldCopy) {
    const std::uint64_t with = BuildBytes(game, sheetWidth, sheetHeight, heldCopy);
    std::vector<TFormPiece*> items;
    items.swap(game.PieceItems);
    const std::uint64_t without = BuildBytes(game, sheetWidth, sheetHeight, 0);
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
    const std::uint64_t counted = CountedForPieces(game, game.SheetWidth, game.SheetHeight, 0);
    EXPECT_GE(counted, upright);
    EXPECT_GE(counted, turned);
    EXPECT_LE(counted, upright + turned) << "the larger of the two ways round, not more";
    EXPECT_EQ(CountedForPieces(game, 0, 0, DrawingCopyBytes(game)), 0u)
        << "no sheets held and none measured: no copy yet";

    game.ImageSheet = std::move(image);
    game.OutlineSheet = std::move(outline);
    game.MaskSheet = std::move(mask);
    EXPECT_EQ(CountedForPieces(game, 0, 0, DrawingCopyBytes(game)), counted) << "the held sheets' copy";
    EXPECT_EQ(CountedForPieces(game, game.SheetWidth, game.SheetHeight, DrawingCopyBytes(game)), 2 * counted)
        << "the held copy and the new one, of sheets of the same size";
}

// A re-cut at another piece size: the copy of the earlier cut, whose sheets
// stay until the new ones replace them, is counted at the extraction's check
// as large as that copy really is, not scaled from the new cut's (its rows
// are padded to whole words, so the two differ far more than the sheets do).
TEST(BuildBudget, CountsTheEarlierCutsCopyAtAReCut) {
    struct TCase {
        int From, To;
    };
    for (const TCase c : {TCase{100, 5}, TCase{5, 100}}) {
        SCOPED_TRACE(std::to_string(c.From) + "% to " + std::to_string(c.To) + "%");
        test::TBuilt built(2000, 1600, 100, 30, 4242);
        TPieces& game = *built;
        if (c.From != 100) game.ChangePieceSize(c.From);
        const std::uint64_t earlier = CopyHeld(game);
        ASSERT_TRUE(game.PieceSizeInRange(c.To));
        game.ChangePieceSize(c.To);
        EXPECT_GE(game.HeldCopyBytes, earlier);
        EXPECT_LE(game.HeldCopyBytes, 2 * earlier) << "the larger of the two ways round, not more";
        // What the extraction's check counts for the pieces: the new copy and the earlier one.
        const std::uint64_t counted = CountedForPieces(game, game.SheetWidth, game.SheetHeight, game.HeldCopyBytes);
        EXPECT_EQ(counted, DrawingCopyBytes(game) + game.HeldCopyBytes);
    }
}

}  // namespace
}  // namespace pzm
