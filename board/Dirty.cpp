/*
 * Composites a moving image over a board bitmap, using a clean copy to wipe it again. SetBoard
 * must come first; Restore or Replace then puts back the pixels of the last frame and remembers
 * its rectangles as old, Add draws the new ones, and Flush sends both sets to the screen. A
 * Restore repeated before Flush empties the old set, so that wiped area would not be sent.
 */
#include "board/Dirty.h"

#include <array>

#include "platform/Shell.h"

namespace pzm {

void TDirty::SetBoard(TColorBitmap& image) {
    NewCount = 0;
    OldCount = 0;
    Target = &image;
    Clean = image;
    Clean.ResetClip();
}

void TDirty::Clear() {
    NewCount = 0;
    OldCount = 0;
}

void TDirty::Save(const TRect& r) {
    if (Target) Clean.Copy(*Target, r, r.left, r.top);
}

void TDirty::Restore() {
    for (int i = 0; i < NewCount; ++i) {
        const TRect& r = NewRects[i];
        OldRects[i] = r;
        if (Target) Target->Copy(Clean, r, r.left, r.top);
    }
    OldCount = NewCount;
    NewCount = 0;
}

void TDirty::Add(const TRect& r, const TColorBitmap& image, const TMonoBitmap& mask, const TRect& source) {
    if (NewCount >= kMaxRects || !Target) return;
    Target->AndMask(mask, source, r.left, r.top);
    Target->Or(image, source, r.left, r.top);
    NewRects[NewCount++] = r;
}

void TDirty::Replace(const TRect& r, const TColorBitmap& image, const TMonoBitmap& mask, const TRect& source) {
    if (NewCount != 1 || !Target) {
        Restore();
        Add(r, image, mask, source);
        return;
    }
    const TRect old = NewRects[0];
    OldRects[0] = old;
    OldCount = 1;
    NewCount = 0;
    // What Add would write: the source's size at r's top-left.
    const TRect area = TRect::FromSize(r.left, r.top, source.Width(), source.Height());
    const TRect both = old.Intersect(area);
    if (both.IsEmpty()) {
        Target->Copy(Clean, old, old.left, old.top);
        Add(r, image, mask, source);
        return;
    }
    // Say old spans x 0 to 100 and area x 10 to 110 at the same height: the strip 0 to 10 is
    // wiped, 10 to 100 is composed in one pass, and 100 to 110 is drawn with mask and image.
    std::array<TRect, 4> parts{};
    for (int i = OutsideParts(old, both, parts) - 1; i >= 0; --i)
        Target->Copy(Clean, parts[i], parts[i].left, parts[i].top);
    const int sx = source.left - r.left, sy = source.top - r.top;
    Target->Compose(Clean, image, mask, both.Offset(sx, sy), both.left, both.top);
    for (int i = OutsideParts(area, both, parts) - 1; i >= 0; --i) {
        const TRect from = parts[i].Offset(sx, sy);
        Target->AndMask(mask, from, parts[i].left, parts[i].top);
        Target->Or(image, from, parts[i].left, parts[i].top);
    }
    NewRects[NewCount++] = r;
}

void TDirty::Merge(const TRect& s) {
    std::array<int, kMaxMerged> hits{};
    int count = 0;
    for (int i = 0; i < MergedCount; ++i)
        if (Merged[i].left != kDeadLeft && Merged[i].Intersects(s)) hits[count++] = i;
    if (count == 0) {
        Merged[MergedCount++] = s;
        return;
    }
    // A rectangle can bridge several entries, so they are folded into the first; the others are
    // marked dead in place, which keeps the remaining indices in hits valid.
    TRect& first = Merged[hits[0]];
    first = first.Union(s);
    for (int k = count - 1; k >= 1; --k) {
        first = first.Union(Merged[hits[k]]);
        Merged[hits[k]].left = kDeadLeft;
    }
}

// Two frames of at most 16 rectangles fit the 32 entries of Merged.
void TDirty::Flush(TShell& screen) {
    MergedCount = 0;
    for (int i = 0; i < OldCount; ++i) Merge(OldRects[i]);
    for (int i = 0; i < NewCount; ++i) Merge(NewRects[i]);
    const TRect bounds = Target ? Target->Bounds() : TRect{};
    for (int i = 0; i < MergedCount; ++i) {
        if (Merged[i].left == kDeadLeft) continue;
        const TRect r = Merged[i].Intersect(bounds);
        if (!r.IsEmpty()) screen.FlushBoardRect(r);
    }
}

}  // namespace pzm
