#pragma once
// TDirty: the dirty-rectangle compositor. Each frame wipes the previous one
// from a clean copy of the board, composites the moving image and copies only
// the touched rectangles to the screen, overlapping ones merged first.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Raster.h"

namespace pzm {

class TShell;

class TDirty {
public:
    static constexpr int kMaxRects = 16;      // rectangles a frame
    static constexpr int kMaxMerged = 32;     // old and new frame together
    static constexpr int kDeadLeft = 0x7FFF;  // left edge of a dead Merged entry

    // Target becomes image (not owned), as it stands the clean board. Its
    // rows are copied into the clean copy only when a frame first needs them
    // (a resize or other full redraw pays for no copy a drag may never use):
    // until then the target's own rows are clean, as no frame reached them.
    void SetBoard(TColorBitmap& image);
    void Clear();
    // Copies r of the target into the clean copy (after the board was redrawn there).
    void Save(const TRect& r);
    // The clean copy of the whole board.
    const TColorBitmap& Clean();
    // Wipes the current frame from the target; its rectangles become the old frame.
    void Restore();
    // ANDs the mask's source area into r of the target, then ORs the image's;
    // ignored once a frame holds kMaxRects rectangles. The source's pixels wrap
    // round the image's size (a ring buffer, as a large lift's window is), so
    // a source past the image's right or bottom edge reads from its left or top.
    void Add(const TRect& r, const TColorBitmap& image, const TMonoBitmap& mask, const TRect& source);
    // Restore, then Add, with the same result in fewer passes when the frame
    // holds one rectangle (a drag's): where the new rectangle overlaps the old
    // one it is composed straight from Clean, and only the rest of the old
    // one is wiped. A large compose goes on threads as TWorkers counts them.
    void Replace(const TRect& r, const TColorBitmap& image, const TMonoBitmap& mask, const TRect& source,
                 int threads = 1);
    // Copies the old and new frame's rectangles, merged, to the screen.
    void Flush(TShell& screen);

    int NewCount = 0;
    int OldCount = 0;
    std::array<TRect, kMaxRects> OldRects{};
    std::array<TRect, kMaxRects> NewRects{};
    std::array<TRect, kMaxMerged> Merged{};
    int MergedCount = 0;
    TColorBitmap* Target = nullptr;

private:
    void Merge(const TRect& s);
    // Copies the target's rows that r reaches into FClean where FClean lacks them.
    void NeedClean(const TRect& r);
    // The clean copy at the target's size, holding no row yet.
    void ForgetClean();
    bool CleanFits() const;

    TColorBitmap FClean;
    // Per target row: 1 once FClean holds it.
    std::vector<std::uint8_t> FCleanRows;
};

}  // namespace pzm
