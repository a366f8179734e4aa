#pragma once
// TDirty: the dirty-rectangle compositor. Each frame wipes the previous one
// from a clean copy of the board, composites the moving image and copies only
// the touched rectangles to the screen, overlapping ones merged first.

#include <array>
#include <optional>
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
    // The most threads a frame's compose or paint takes by its size: the work
    // is bound by memory bandwidth, which about eight fill (4 threads 1.6-1.8 ms,
    // 8 threads 1.1-1.3 ms, 15 threads 1.3-2.6 ms for a 4K frame on a shared
    // 15-core machine).
    static constexpr int kFrameThreads = 8;
    // A moved lift's frame lets the screen copy what it already shows from
    // this many pixels on, in blocks of this many rows (see OpaqueBands):
    // each rectangle costs the X server about as much as a few thousand
    // pixels sent (2028 x 1552 lift, 4K window: 8 rows 1.7-1.8 ms a frame,
    // 32 rows 1.4 ms, 128 rows 1.2-1.3 ms, 256 rows 1.3 ms).
    static constexpr long long kCopyPixels = 1LL << 18;
    static constexpr int kCopyBlockRows = 128;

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
    // one is wiped. With at (the board position of the lift's top-left, whose
    // pixels stay the same from frame to frame) here and in the old frame,
    // the next Flush may let the screen take the lift's opaque pixels that it
    // already shows from where they were.
    void Replace(const TRect& r, const TColorBitmap& image, const TMonoBitmap& mask, const TRect& source,
                 std::optional<TPoint> at = std::nullopt);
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
    // Threads for the compose of a large frame in Replace, as TWorkers counts them.
    int WorkerThreads = 1;
    // The copy's threshold and blocks (kCopyPixels, kCopyBlockRows).
    long long CopyPixels = kCopyPixels;
    int CopyBlockRows = kCopyBlockRows;

private:
    void Merge(const TRect& s);

    // The pending frame's copy from Replace: the board pixels that may come
    // from the screen's own, shifted; the mask (not owned) with the offset
    // from a board pixel to its bit.
    TRect FCopyArea;
    TPoint FCopyShift;
    TPoint FCopyOffset;
    const TMonoBitmap* FCopyMask = nullptr;
    // The lift's position in the frame's rectangle, where Replace was told it.
    std::optional<TPoint> FFrameAt;
    std::vector<TRect> FCopyBands;
};

}  // namespace pzm
