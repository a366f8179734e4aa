#pragma once
// TDirty: the dirty-rectangle compositor. Each frame wipes the previous one
// from a clean copy of the board, composites the moving image and copies only
// the touched rectangles to the screen, overlapping ones merged first. The
// pixels of a moved frame that the screen copies from its own are composed
// into the target only when something reads them (Settle).

#include <array>
#include <cstdint>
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
    // A moved lift's frame lets the screen copy what it already shows from
    // this many pixels on, in blocks of this many rows (see OpaqueBands):
    // fewer rectangles cost the X server less than the few pixels more it
    // is sent at a ragged edge (2028 x 1552 lift, 4K window, X ms a frame:
    // 8 rows 1.7-1.8, 32 rows 1.4, 128 rows 1.2-1.3, 256 rows 1.3).
    static constexpr std::int64_t kCopyPixels = std::int64_t{1} << 18;
    static constexpr int kCopyBlockRows = 128;
    // A band of such a frame stays pending only where the pixels it saves in
    // a row outweigh the rectangles between its runs, each of which costs
    // about as much as this many pixels of a whole row (it reaches memory of
    // its own, which a whole row's compose streams): a band of many narrow
    // runs is cheaper composed whole (a 1900-pixel band of 50 runs of 32
    // pixels: 0.23 ms composed whole, 0.9 ms without its runs).
    static constexpr int kGapPixels = 128;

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
    // With at (the board position of the lift's top-left, whose pixels stay
    // the same from frame to frame) here and in the old frame, the next Flush
    // may let the screen take the lift's opaque pixels that it already shows
    // from where they were; those of them inside the old rectangle stay
    // pending in the target (Settle), and image and mask must keep what this
    // frame read from them until the next Replace (which supersedes them) or
    // a Settle. Every other operation settles or drops them first.
    void Replace(const TRect& r, const TColorBitmap& image, const TMonoBitmap& mask, const TRect& source,
                 int threads = 1, std::optional<TPoint> at = std::nullopt);
    // Copies the old and new frame's rectangles, merged, to the screen.
    void Flush(TShell& screen);
    // Composes the target's pending pixels within r (or all of them), as the
    // frame that left them would have: before anything but Replace reads or
    // writes the target there, or changes the frame's image or mask.
    void Settle(const TRect& r);
    void Settle();
    // The target's r is redrawn whole next: its pending pixels are owed nothing.
    void Discard(const TRect& r);
    // The target's pixels that a frame still owes (board pixels, disjoint).
    const std::vector<TRect>& Pending() const { return FPending; }

    int NewCount = 0;
    int OldCount = 0;
    std::array<TRect, kMaxRects> OldRects{};
    std::array<TRect, kMaxRects> NewRects{};
    std::array<TRect, kMaxMerged> Merged{};
    int MergedCount = 0;
    TColorBitmap* Target = nullptr;
    // The copy's threshold and blocks, and a pending band's (kCopyPixels,
    // kCopyBlockRows, kGapPixels).
    std::int64_t CopyPixels = kCopyPixels;
    int CopyBlockRows = kCopyBlockRows;
    int GapPixels = kGapPixels;

private:
    void Merge(const TRect& s);
    // No frame copy pending, and no lift position known to the next frame.
    void ForgetMove();
    // Composes rects of the target (disjoint) from FClean, image and mask, the
    // board pixel (x, y) reading the source's (x + offset.x, y + offset.y)
    // round the image's size, on threads as TWorkers counts them.
    void ComposeRects(const std::vector<TRect>& rects, const TColorBitmap& image, const TMonoBitmap& mask,
                      TPoint offset, int threads);
    // Takes the pending rectangles' parts within r out, into taken where given.
    void TakePending(const TRect& r, std::vector<TRect>* taken);
    // Composes rects, taken out of FPending, as the pending frame would have.
    void SettleRects(const std::vector<TRect>& rects);
    // Copies the target's rows that r reaches into FClean where FClean lacks them.
    void NeedClean(const TRect& r);
    // The clean copy at the target's size, holding no row yet.
    void ForgetClean();
    bool CleanFits() const;

    TColorBitmap FClean;
    // Per target row: 1 once FClean holds it.
    std::vector<std::uint8_t> FCleanRows;
    // The next Flush's copy from Replace: the board pixels that may come
    // from the screen's own (FCopyBands), shifted.
    TPoint FCopyShift;
    bool FCopyReady = false;
    std::vector<TRect> FCopyBands;
    // The last Replace's pixels not composed yet, with what composes them:
    // image and mask (not owned), the offset from a board pixel to its
    // source pixel, the target's clip and the threads of that frame.
    std::vector<TRect> FPending;
    const TColorBitmap* FPendingImage = nullptr;
    const TMonoBitmap* FPendingMask = nullptr;
    TPoint FPendingOffset;
    TRect FPendingClip;
    int FPendingThreads = 1;
    // Scratch of a frame's compose: its rectangles, and the strips of rows
    // a worker takes, each across rectangles [First, Last) of the same rows.
    struct TComposeStrip {
        int First, Last, Top, Bottom;
    };
    std::vector<TRect> FComposeRects;
    std::vector<TComposeStrip> FComposeStrips;
    // The lift's position in the frame's rectangle, where Replace was told it.
    std::optional<TPoint> FFrameAt;
};

}  // namespace pzm
