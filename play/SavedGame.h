#pragma once
// A game in progress as plain data, its file format, and putting it back.
//
// The file is UTF-8 JSON, one object (version 1):
//
//   {
//     "format": "pazzelmoor-gift progress",
//     "version": 1,
//     "gift": "<64 hex digits>",        // GiftKey of the picture and trailer
//     "columns": 10, "rows": 8,          // the grid; must match the build
//     "piece_scale": 100,                // per cent
//     "board": [577, 430],               // board pixels when saved
//     "next_stamp": 93,
//     "random_seed": 2717001622,         // the generator's state, 0..2^32-1
//     "elapsed_seconds": 62, "cheat_count": 1,
//     "auto_solve_used": false, "rotation_enabled": true,
//     "solve_check_pending": false,
//     "pieces": [[ref_x, ref_y, pos_x, pos_y, rotation, stamp, random_key, flags], ...]
//   }
//
// "pieces" is in Index order. ref_x/ref_y are the position in picture units
// (RefX/RefY, full double precision), pos_x/pos_y the board pixels at the
// saved board size; flags: 1 Joined, 2 Complete, 4 Placed. The drawing order
// follows from the stamps (Stamp, then Index). Everything else about a piece
// (boxes, slots, sizes, colour keys, shapes) is rebuilt from the gift at the
// saved piece scale and rotation. Unknown keys are ignored; a missing or
// out-of-range value makes the whole file invalid, and so does a file larger
// or deeper than the gift's piece count calls for.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pieces/Pieces.h"
#include "platform/Errors.h"

namespace pzm {

class TJigsaw;

// A progress file that cannot be used; the message says why.
class ESavedGame : public EError {
public:
    using EError::EError;
};

struct TSavedPiece {
    double RefX = 0;
    double RefY = 0;
    int PosX = 0;
    int PosY = 0;
    int Rotation = 0;
    std::int32_t Stamp = 0;
    int RandomKey = 0;
    bool Joined = false;
    bool Complete = false;
    bool Placed = false;
    bool operator==(const TSavedPiece&) const = default;
};

struct TSavedGame {
    static constexpr int kVersion = 1;

    std::string GiftKey;
    int Columns = 0;
    int Rows = 0;
    int PieceScale = 100;
    int BoardWidth = 0;
    int BoardHeight = 0;
    std::int32_t NextStamp = 0;
    std::uint32_t RandomSeed = 0;
    std::int32_t ElapsedSeconds = 0;
    int CheatCount = 0;
    bool AutoSolveUsed = false;
    bool RotationEnabled = false;
    bool SolveCheckPending = false;
    std::vector<TSavedPiece> Pieces;  // Index order

    bool operator==(const TSavedGame&) const = default;
    // Equal apart from the clock: nothing on the board or in the score moved.
    bool SameBoard(const TSavedGame& other) const;
};

// A snapshot of a game in play; cheap (a copy of a few fields a piece).
TSavedGame CaptureGame(const TJigsaw& game, const std::string& giftKey);

std::string EncodeSavedGame(const TSavedGame& saved);
// Parses and checks every value; raises ESavedGame on anything unusable.
// The text's size and shape (values, nesting, texts) are first held to what a
// file of maxPieces pieces needs, before anything is built from it.
TSavedGame DecodeSavedGame(std::string_view text, int maxPieces = kMaxPieces);

// Raises ESavedGame when the saved game does not belong to this gift and
// build (another gift, another grid, a piece size the picture cannot take).
void CheckSavedGameFits(const TSavedGame& saved, const TJigsaw& game, const std::string& giftKey);

// Puts a checked saved game back into a game in play that has just been
// built and scattered: the piece size first, then the turns, then the
// positions, stamps, flags, score and generator state; then redraws the board
// at w x h (re-placed from picture units when that is not the saved size).
// A piece size the build refuses raises its EError before anything changed.
void RestoreGame(TJigsaw& game, const TSavedGame& saved, int w, int h);

}  // namespace pzm
