#pragma once
// The labels of the cut map: the cut draws each cell's lines in its label and
// the extraction floods each cell by it, so both take it from here.

#include <cstdint>

namespace pzm {

// The label of cell (i, j), 1-based: no two touching cells share one.
constexpr std::uint8_t CellLabel(int i, int j) { return static_cast<std::uint8_t>(((2 * i + j) & 3) | 8); }

}  // namespace pzm
