#include "board/Dirty.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "board/OpaqueBands.h"
#include "pieces/Workers.h"
#include "platform/Shell.h"

namespace pzm {

namespace {

// f(y, end) for each run of rows [y, end) within [top, bottom) whose flag is value.
template <class F>
void ForRowRuns(const std::vector<std::uint8_t>& flags, int top, int bottom, std::uint8_t value, F f) {
    for (int y = top; y < bottom;) {
        if (flags[static_cast<std::size_t>(y)] != value) {
            ++y;
            continue;
        }
        int end = y;
        while (end < bottom && flags[static_cast<std::size_t>(end)] == value) ++end;
        f(y, end);
        y = end;
    }
}

// Rows of a frame's compose that a worker takes at a time.
constexpr int kComposeRows = 64;

// fn(part, x, y) for each part of an image's pixels src (which wrap round the
// image's size) with where it goes when src goes to (x, y).
template <class F>
void ForSourceParts(const TColorBitmap& image, const TRect& src, int x, int y, F fn) {
    std::array<TRingPart, 4> parts{};
    const int n = RingParts(src, image.Width(), image.Height(), parts);
    for (int i = 0; i < n; ++i) {
        const TRingPart& p = parts[static_cast<std::size_t>(i)];
        fn(p.Rect, x + p.Rect.left + p.Offset.x - src.left, y + p.Rect.top + p.Offset.y - src.top);
    }
}

}  // namespace

void TDirty::SetBoard(TColorBitmap& image) {
    NewCount = 0;
    OldCount = 0;
    Target = &image;
    ForgetMove();
    ForgetClean();
}

void TDirty::ForgetMove() {
    FCopyMask = nullptr;
    FFrameAt.reset();
}

void TDirty::ForgetClean() {
    // Every row is copied before it is read.
    FClean.Reshape(Target->Width(), Target->Height());
    FCleanRows.assign(static_cast<std::size_t>(std::max(Target->Height(), 0)), 0);
}

bool TDirty::CleanFits() const { return FClean.Width() == Target->Width() && FClean.Height() == Target->Height(); }

void TDirty::NeedClean(const TRect& r) {
    if (!Target || r.IsEmpty()) return;
    if (!CleanFits()) ForgetClean();
    const int top = std::max(r.top, 0), bottom = std::min(r.bottom, Target->Height());
    // Most frames find every row copied.
    if (top >= bottom || !std::memchr(FCleanRows.data() + top, 0, static_cast<std::size_t>(bottom - top))) return;
    ForRowRuns(FCleanRows, top, bottom, 0, [&](int y, int end) {
        std::fill(FCleanRows.begin() + y, FCleanRows.begin() + end, std::uint8_t{1});
        FClean.Copy(*Target, {0, y, Target->Width(), end}, 0, y);
    });
}

const TColorBitmap& TDirty::Clean() {
    if (Target) NeedClean(Target->Bounds());
    return FClean;
}

void TDirty::Clear() {
    ForgetMove();
    NewCount = 0;
    OldCount = 0;
}

void TDirty::Save(const TRect& r) {
    if (!Target) return;
    if (!CleanFits()) {
        ForgetClean();
        return;
    }
    // Rows not copied yet are the target's own, which holds r as redrawn.
    const int top = std::max(r.top, 0), bottom = std::min(r.bottom, Target->Height());
    ForRowRuns(FCleanRows, top, bottom, 1, [&](int y, int end) {
        FClean.Copy(*Target, {r.left, y, r.right, end}, r.left, y);
    });
}

void TDirty::Restore() {
    ForgetMove();
    for (int i = 0; i < NewCount; ++i) {
        const TRect& r = NewRects[i];
        OldRects[i] = r;
        NeedClean(r);
        if (Target) Target->Copy(FClean, r, r.left, r.top);
    }
    OldCount = NewCount;
    NewCount = 0;
}

void TDirty::Add(const TRect& r, const TColorBitmap& image, const TMonoBitmap& mask, const TRect& source) {
    ForgetMove();
    if (NewCount >= kMaxRects || !Target) return;
    NeedClean(r.Union(TRect::FromSize(r.left, r.top, source.Width(), source.Height())));
    ForSourceParts(image, source, r.left, r.top, [&](const TRect& part, int x, int y) {
        Target->AndMask(mask, part, x, y);
        Target->Or(image, part, x, y);
    });
    NewRects[NewCount++] = r;
}

void TDirty::Replace(const TRect& r, const TColorBitmap& image, const TMonoBitmap& mask, const TRect& source,
                     int threads, std::optional<TPoint> at) {
    const std::optional<TPoint> was = FFrameAt;
    if (NewCount != 1 || !Target) {
        Restore();
        Add(r, image, mask, source);
        FFrameAt = at;
        return;
    }
    const TRect old = NewRects[0];
    // What Add would write: the source's size at r's top-left.
    const TRect area = TRect::FromSize(r.left, r.top, source.Width(), source.Height());
    NeedClean(old);
    NeedClean(r.Union(area));
    OldRects[0] = old;
    OldCount = 1;
    NewCount = 0;
    const TRect both = old.Intersect(area);
    // A pixel of the new frame whose lift pixel is opaque shows what the old
    // frame showed shift before it, where that was on the board.
    const auto noteCopy = [&] {
        FFrameAt = at;
        if (!at || !was) return;
        const TPoint shift{at->x - was->x, at->y - was->y};
        const TRect bounds = Target->Bounds();
        FCopyArea =
            area.Intersect(old.Offset(shift.x, shift.y)).Intersect(bounds).Intersect(bounds.Offset(shift.x, shift.y));
        FCopyShift = shift;
        FCopyOffset = {source.left - r.left, source.top - r.top};
        FCopyMask = &mask;
    };
    if (both.IsEmpty()) {
        Target->Copy(FClean, old, old.left, old.top);
        Add(r, image, mask, source);
        noteCopy();
        return;
    }
    std::array<TRect, 4> parts{};
    for (int i = OutsideParts(old, both, parts) - 1; i >= 0; --i)
        Target->Copy(FClean, parts[i], parts[i].left, parts[i].top);
    const int sx = source.left - r.left, sy = source.top - r.top;
    // In bands of rows on worker threads: each writes rows of its own. Each
    // pixel is touched three times: the clean copy and the image read, the target written.
    const int bands = (both.Height() + kComposeRows - 1) / kComposeRows;
    TWorkers::ForFrame(threads).For(
        bands, 3 * static_cast<std::int64_t>(both.Width()) * both.Height(),
        [&](int begin, int end) {
            const TRect rows{both.left, both.top + begin * kComposeRows, both.right,
                             std::min(both.bottom, both.top + end * kComposeRows)};
            ForSourceParts(image, rows.Offset(sx, sy), rows.left, rows.top,
                           [&](const TRect& part, int x, int y) { Target->Compose(FClean, image, mask, part, x, y); });
        },
        [](int) {});
    for (int i = OutsideParts(area, both, parts) - 1; i >= 0; --i)
        ForSourceParts(image, parts[i].Offset(sx, sy), parts[i].left, parts[i].top,
                       [&](const TRect& part, int x, int y) {
                           Target->AndMask(mask, part, x, y);
                           Target->Or(image, part, x, y);
                       });
    NewRects[NewCount++] = r;
    noteCopy();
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
    TRect& first = Merged[hits[0]];
    first = first.Union(s);
    for (int k = count - 1; k >= 1; --k) {
        first = first.Union(Merged[hits[k]]);
        Merged[hits[k]].left = kDeadLeft;
    }
}

void TDirty::Flush(TShell& screen) {
    MergedCount = 0;
    for (int i = 0; i < OldCount; ++i) Merge(OldRects[i]);
    for (int i = 0; i < NewCount; ++i) Merge(NewRects[i]);
    const TRect bounds = Target ? Target->Bounds() : TRect{};
    const TMonoBitmap* copyMask = FCopyMask;
    FCopyMask = nullptr;
    const std::int64_t copyPixels = static_cast<std::int64_t>(FCopyArea.Width()) * FCopyArea.Height();
    if (copyMask && MergedCount == 1 && copyPixels >= CopyPixels) {
        const TRect r = Merged[0].Intersect(bounds);
        OpaqueBands(*copyMask, FCopyArea, FCopyOffset, CopyBlockRows, FCopyBands);
        if (!r.IsEmpty()) screen.FlushBoardMove(r, FCopyBands, FCopyShift);
        return;
    }
    for (int i = 0; i < MergedCount; ++i) {
        if (Merged[i].left == kDeadLeft) continue;
        const TRect r = Merged[i].Intersect(bounds);
        if (!r.IsEmpty()) screen.FlushBoardRect(r);
    }
}

}  // namespace pzm
