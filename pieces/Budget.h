#pragma once
// The memory budget of a build: the bytes that grow with the cut (puzzle
// size, slot and sheet sizes) rather than with the gift file, counted
// before they are allocated, so that no gift can make a build exhaust the
// machine. Figures follow the allocations of the cut, the extraction, the
// sheets and a whole-puzzle lift.

#include <cstdint>
#include <vector>

namespace pzm {

class TPieces;

// With the program itself and the decode, a build within this stays well
// under 1.5 GiB resident.
constexpr std::uint64_t kBuildBudgetBytes = 1200ull << 20;

// The board's drawing copy of the pieces' masks and outlines at the pieces'
// present boxes. Taken before a re-cut, while the boxes are still those of
// the sheets held, it is the earlier cut's copy that BuildBytes counts.
std::uint64_t DrawingCopyBytes(const TPieces& pieces);

// Peak bytes of a cut of the pieces' picture and puzzle size with sheets of
// sheetWidth x sheetHeight (0 x 0 before the extraction has measured the
// pieces), the sheets of an earlier cut still held included, and with them
// heldCopyBytes, that cut's drawing copy.
std::uint64_t BuildBytes(const TPieces& pieces, long long sheetWidth, long long sheetHeight,
                         std::uint64_t heldCopyBytes);

// Raises EError when BuildBytes passes the budget: "The puzzle is too large
// to cut (...)" before the cut, "The pieces are too large to cut (...)" once
// the sheet size is known.
void CheckBuildBudget(const TPieces& pieces, long long sheetWidth, long long sheetHeight, std::uint64_t heldCopyBytes);

// What a refused re-cut at another piece size puts back: the cut geometry
// and the pieces' boxes, which the extraction measures before it can tell
// the sheet size. The sheets and the pictures are replaced only afterwards.
class TCutSnapshot {
public:
    explicit TCutSnapshot(const TPieces& pieces);
    void Restore(TPieces& pieces) const;

private:
    struct TBox {
        int HomeX, HomeY, Width, Height;
    };
    int FPieceScale, FPuzzleWidth, FPuzzleHeight, FSlotWidth, FSlotHeight;
    std::uint32_t FRandomSeed;
    std::vector<TBox> FBoxes;
};

}  // namespace pzm
