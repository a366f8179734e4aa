#pragma once
// The cut drawn small: every piece's outline at its home place, the whole
// puzzle scaled down to a preview of width x height, one byte a pixel (1 on
// an outline, 0 elsewhere). A preview pixel is on an outline when any puzzle
// pixel it covers is, so that thin lines stay visible at any scale. Needs the
// cut and the masks (BuildCut); the piece images are not used.

#include <cstdint>
#include <vector>

namespace pzm {

class TPieces;

std::vector<std::uint8_t> CutOutline(const TPieces& pieces, int width, int height);

}  // namespace pzm
