#pragma once
// Gift images for the fuzz targets and their seeds, drawn by the project's
// own picture code: the same bytes at every build.

#include <cstdint>
#include <vector>

namespace pzmfuzz {

using TBytes = std::vector<std::uint8_t>;

// A stand-in for the player's code, then the picture, the song and the trailer.
TBytes MakeGift(const TBytes& picture, const TBytes& song, int pieces, int irregularity, std::int32_t seed);

// The small gift (12 pieces of a 64 x 48 picture) whose saved games
// FuzzSavedGame restores; its seeds are games saved from it.
TBytes SavedGameGift();

// The board the saved-game target plays on, board pixels.
constexpr int kSavedBoardWidth = 120;
constexpr int kSavedBoardHeight = 90;

}  // namespace pzmfuzz
