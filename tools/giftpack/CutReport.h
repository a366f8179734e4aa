#pragma once
// The JSON report of a headless cut: the grid, the sheets, digests of the
// masks and images, and every piece. Built as an ordered object (keys stay in
// insertion order) so that later options can add keys where they belong.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace pzm {
class TPieces;
struct TFormPiece;
}  // namespace pzm

namespace giftpack {

// SHA-256 of the whole mask block (outline plane, then mask plane).
std::string MaskBlockDigest(const pzm::TPieces& game);
// SHA-256 over every piece in Index order: the red, green and blue bytes of
// each pixel of its box in ImageSheet, rows top to bottom.
std::string ImageDigest(const pzm::TPieces& game);

// One piece: index, home, size, shape, colour key, stamp and position (and,
// on a board, its rotation).
nlohmann::ordered_json PieceObject(const pzm::TFormPiece& p, bool withRotation = false);
// The pieces in Index order.
nlohmann::ordered_json PieceArray(const pzm::TPieces& game, bool withRotation = false);
// The grid and sheet sizes, the random seeds, the digests and the pieces in
// Index order.
nlohmann::ordered_json CutObject(const pzm::TPieces& game, std::uint32_t seedAfterCut, bool withRotation = false);

}  // namespace giftpack
