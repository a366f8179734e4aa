#pragma once
// Whether the player can cut a picture of a given size into the pieces a
// gift asks for, and the largest picture of the same shape that it can: the
// player's own picture limits, grid choice and memory budget, asked of the
// same code the player runs, for the tools that write gifts.

#include <cstdint>
#include <optional>
#include <string>

namespace pzm {

class TPieces;

struct TCutSettings {
    int PieceCountWanted = 80;
    int Irregularity = 8;  // tens of per cent
    std::int32_t CutSeed = 0;
};

// The wanted piece counts a gift may hold.
constexpr int kMinPiecesWanted = 1;
int MaxPiecesWanted();

enum class TCutVerdict {
    Fits,
    TooLarge,    // the picture (or its cut) passes the player's limits
    PieceCount,  // the wanted count, or the grid it gives this picture
};

struct TCutCheck {
    TCutVerdict Verdict = TCutVerdict::Fits;
    std::string Message;  // the player's words, empty when it fits
    int Columns = 0, Rows = 0;
    int PieceCount() const { return Columns * Rows; }
    bool Fits() const { return Verdict == TCutVerdict::Fits; }
};

// The checks the player makes before its cut; with cut the cut and the
// extraction too, into that object (exact, and as slow as the player's own).
TCutCheck CheckCut(const TCutSettings& settings, int width, int height, TPieces* cut = nullptr);

// The largest width x height at most as large as the given one, of the same
// shape, that the player cuts with these settings (its cut included); the
// given size when it fits, nullopt when the refusal is not about size or no
// size fits.
struct TPictureSize {
    int Width = 0, Height = 0;
    friend bool operator==(const TPictureSize&, const TPictureSize&) = default;
};
// The cut of that size is left in cut when one is given.
std::optional<TPictureSize> LargestCut(const TCutSettings& settings, int width, int height, TPieces* cut = nullptr);

}  // namespace pzm
