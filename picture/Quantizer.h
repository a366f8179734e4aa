#pragma once
// Reduction of an RGB picture to at most 256 colours, index for index and
// colour for colour the result of the JPEG library's two-pass quantiser:
// a histogram of 5-6-5 bit cells (counts held at 65535), median cut into
// boxes whose pixel-weighted means form the palette, then Floyd-Steinberg
// error diffusion in serpentine order through a map from each cell to the
// palette entry nearest its centre (green weighted 3, red 2, blue 1; the
// lowest index wins a tie). The library runs that map lazily and its passes
// through a whole-picture buffer of its own; here the rows are counted as
// they are decoded, the map is filled up front for the cells the diffusion
// can reach, and the diffusion takes the rows as they come, a second time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Raster.h"

namespace pzm {

class TColorQuantizer {
public:
    static constexpr int kMinColors = 8;
    static constexpr int kMaxColors = 256;

    explicit TColorQuantizer(int desiredColors);

    // Counts pixels of packed RGB (three bytes each).
    void Count(const std::uint8_t* rgb, std::size_t pixels);
    // Chooses the palette from what was counted (at least one pixel).
    void SelectColors();
    const std::vector<TColor32>& Palette() const { return FPalette; }

    // Maps the picture's next rows (packed RGB, one after the other, as wide
    // as target) onto the palette into target, from its top row down.
    void DitherRows(const std::uint8_t* rgb, int rows, TIndexedBitmap& target);

    static constexpr int kRedCells = 32;
    static constexpr int kGreenCells = 64;
    static constexpr int kBlueCells = 32;
    static constexpr int kCells = kRedCells * kGreenCells * kBlueCells;

private:
    struct TBox;
    void UpdateBox(TBox& box) const;
    int MedianCut(std::vector<TBox>& boxes) const;
    void ComputeColor(const TBox& box, int index);
    void FillMapBox(int r, int g, int b);
    void FillReachableMap();

    int FDesired;
    std::vector<std::uint32_t> FCounts;  // by cell; held at 65535 once counting ends
    std::vector<TColor32> FPalette;
    std::array<std::uint8_t, kMaxColors * 3> FComponents{};  // the palette as r, g, b bytes
    int FNextRow = 0;
    // Errors (times 16) for the row below, one entry of three per column and
    // one more at each end; entries ahead of the pixel still hold this row's.
    std::vector<std::int16_t> FErrors;
    std::vector<std::uint32_t> FMap;  // by cell: the nearest palette entry, index and colour
};

}  // namespace pzm
