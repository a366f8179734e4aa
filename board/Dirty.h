#pragma once
// TDirty: the dirty-rectangle compositor. Each frame wipes the previous one
// from a clean copy of the board, composites the moving image and copies only
// the touched rectangles to the screen, overlapping ones merged first.

#include <array>

#include "platform/Geometry.h"
#include "platform/Raster.h"

namespace pzm {

class TShell;

class TDirty {
public:
    static constexpr int kMaxRects = 16;      // rectangles a frame
    static constexpr int kMaxMerged = 32;     // old and new frame together
    static constexpr int kDeadLeft = 0x7FFF;  // left edge of a dead Merged entry

    // Target becomes image (not owned); Clean a copy of it.
    void SetBoard(TColorBitmap& image);
    void Clear();
    // Copies r of the target into Clean (after the board was redrawn there).
    void Save(const TRect& r);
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
    TColorBitmap Clean;

private:
    void Merge(const TRect& s);
};

}  // namespace pzm
