#pragma once
// The JSON report of a headless cut: the grid, the sheets, digests of the
// masks and images, and every piece. Split into parts so that later options
// (board size, arrangement) can add fields.

#include <string>

#include "tools/giftpack/Json.h"

namespace pzm {
class TPieces;
}

namespace giftpack {

// SHA-256 of the whole mask block (outline plane, then mask plane).
std::string MaskBlockDigest(const pzm::TPieces& game);
// SHA-256 over every piece in Index order: the red, green and blue bytes of
// each pixel of its box in ImageSheet, rows top to bottom.
std::string ImageDigest(const pzm::TPieces& game);

void WriteGridFields(TJson& json, const pzm::TPieces& game);
void WritePieceList(TJson& json, const pzm::TPieces& game);

}  // namespace giftpack
