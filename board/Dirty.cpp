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

// Rows of a frame's compose that a worker takes at a time, and of a band's
// rectangles taken across together.
constexpr int kComposeRows = 64;
constexpr int kBandStripRows = 8;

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

// The image's pixels src drawn over target at (x, y) through the mask: the
// mask's bits ANDed in, then the image ORed.
void DrawOver(TColorBitmap& target, const TColorBitmap& image, const TMonoBitmap& mask, const TRect& src, int x,
              int y) {
    ForSourceParts(image, src, x, y, [&](const TRect& part, int px, int py) {
        target.AndMask(mask, part, px, py);
        target.Or(image, part, px, py);
    });
}

// Keeps the bands of banded rects whose pixels saved in a row outweigh the
// rectangles between them, each costing gapPixels.
void KeepWorthwhileBands(std::vector<TRect>& rects, int gapPixels) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < rects.size();) {
        std::size_t j = i;
        std::int64_t saved = 0;
        for (; j < rects.size() && rects[j].top == rects[i].top; ++j) saved += rects[j].Width();
        if (saved > static_cast<std::int64_t>(j - i + 1) * gapPixels)
            for (std::size_t k = i; k < j; ++k) rects[out++] = rects[k];
        i = j;
    }
    rects.resize(out);
}

}  // namespace

void TDirty::SetBoard(TColorBitmap& image) {
    NewCount = 0;
    OldCount = 0;
    Target = &image;
    FPending.clear();
    ForgetMove();
    ForgetClean();
}

void TDirty::ForgetMove() {
    FCopyReady = false;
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
    Settle();
    ForgetMove();
    NewCount = 0;
    OldCount = 0;
}

void TDirty::Save(const TRect& r) {
    if (!Target) return;
    Settle(r);
    if (!CleanFits()) {
        FPending.clear();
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
    // The pending pixels lie in the frame's rectangles, which are wiped.
    FPending.clear();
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
    Settle();
    ForgetMove();
    if (NewCount >= kMaxRects || !Target) return;
    NeedClean(r.Union(TRect::FromSize(r.left, r.top, source.Width(), source.Height())));
    DrawOver(*Target, image, mask, source, r.left, r.top);
    NewRects[NewCount++] = r;
}

void TDirty::ComposeRects(const std::vector<TRect>& rects, const TColorBitmap& image, const TMonoBitmap& mask,
                          TPoint offset, int threads) {
    // In strips of rows on worker threads: each writes pixels of its own.
    // Consecutive rectangles of the same rows (a band's) go strip by strip
    // across all of them, a few rows at a time: narrow columns taken one
    // after the other down the whole band would reach a new row, and so a
    // new page, at every few pixels.
    std::vector<TComposeStrip>& strips = FComposeStrips;
    strips.clear();
    std::int64_t pixels = 0;
    const int count = static_cast<int>(rects.size());
    for (int i = 0; i < count;) {
        const TRect& r = rects[static_cast<std::size_t>(i)];
        int j = i + 1;
        while (j < count && rects[static_cast<std::size_t>(j)].top == r.top &&
               rects[static_cast<std::size_t>(j)].bottom == r.bottom)
            ++j;
        const int rows = j - i > 1 ? kBandStripRows : kComposeRows;
        for (int top = r.top; top < r.bottom; top += rows)
            strips.push_back({i, j, top, std::min(r.bottom, top + rows)});
        for (; i < j; ++i) pixels += static_cast<std::int64_t>(rects[static_cast<std::size_t>(i)].Width()) * r.Height();
    }
    if (strips.empty()) return;
    // Each pixel is touched three times: the clean copy and the image read, the target written.
    TWorkers::ForFrame(threads).For(
        static_cast<int>(strips.size()), 3 * pixels,
        [&](int begin, int end) {
            for (int k = begin; k < end; ++k) {
                const TComposeStrip& s = strips[static_cast<std::size_t>(k)];
                for (int i = s.First; i < s.Last; ++i) {
                    const TRect& r = rects[static_cast<std::size_t>(i)];
                    const TRect part{r.left, s.Top, r.right, s.Bottom};
                    ForSourceParts(
                        image, part.Offset(offset.x, offset.y), part.left, part.top,
                        [&](const TRect& p, int x, int y) { Target->Compose(FClean, image, mask, p, x, y); });
                }
            }
        },
        [](int) {});
}

void TDirty::TakePending(const TRect& r, std::vector<TRect>* taken) {
    if (std::none_of(FPending.begin(), FPending.end(), [&](const TRect& p) { return p.Intersects(r); })) return;
    std::vector<TRect> keep;
    keep.reserve(FPending.size() + 4);
    std::array<TRect, 4> parts{};
    for (const TRect& p : FPending) {
        const TRect in = p.Intersect(r);
        if (in.IsEmpty()) {
            keep.push_back(p);
            continue;
        }
        if (taken) taken->push_back(in);
        for (int i = 0, n = OutsideParts(p, in, parts); i < n; ++i) keep.push_back(parts[static_cast<std::size_t>(i)]);
    }
    FPending.swap(keep);
}

void TDirty::Settle(const TRect& r) {
    if (FPending.empty()) return;
    std::vector<TRect> now;
    TakePending(r, &now);
    if (!now.empty()) SettleRects(now);
}

void TDirty::Settle() {
    std::vector<TRect> now;
    now.swap(FPending);
    SettleRects(now);
}

void TDirty::SettleRects(const std::vector<TRect>& now) {
    // A target of another size since (before SetBoard) owes nothing.
    if (now.empty() || !Target || !CleanFits()) {
        FPending.clear();
        return;
    }
    // As the frame's compose would have clipped them.
    const TRect clip = Target->Clip();
    Target->SetClip(FPendingClip);
    ComposeRects(now, *FPendingImage, *FPendingMask, FPendingOffset, FPendingThreads);
    Target->SetClip(clip);
}

void TDirty::Discard(const TRect& r) { TakePending(r, nullptr); }

void TDirty::Replace(const TRect& r, const TColorBitmap& image, const TMonoBitmap& mask, const TRect& source,
                     int threads, std::optional<TPoint> at) {
    // Every pixel a frame left pending lies in its rectangle, which this
    // frame writes again.
    const std::optional<TPoint> was = FFrameAt;
    if (NewCount != 1 || !Target) {
        Restore();
        Add(r, image, mask, source);
        FFrameAt = at;
        return;
    }
    FPending.clear();
    const TRect old = NewRects[0];
    // What Add would write: the source's size at r's top-left.
    const TRect area = TRect::FromSize(r.left, r.top, source.Width(), source.Height());
    NeedClean(old);
    NeedClean(r.Union(area));
    OldRects[0] = old;
    OldCount = 1;
    NewCount = 0;
    NewRects[NewCount++] = r;
    FFrameAt = at;
    FCopyReady = false;
    const TRect both = old.Intersect(area);
    if (both.IsEmpty()) {
        Target->Copy(FClean, old, old.left, old.top);
        NewCount = 0;
        Add(r, image, mask, source);
        FFrameAt = at;
        return;
    }
    const TPoint offset{source.left - r.left, source.top - r.top};
    // A pixel of the new frame whose lift pixel is opaque shows what the old
    // frame showed shift before it, where that was on the board: the screen
    // copies those, in one rectangle merged from the old and the new (which
    // overlap), and their compose waits until something reads them.
    if (at && was && area == r) {
        const TPoint shift{at->x - was->x, at->y - was->y};
        const TRect bounds = Target->Bounds();
        const TRect copyArea =
            area.Intersect(old.Offset(shift.x, shift.y)).Intersect(bounds).Intersect(bounds.Offset(shift.x, shift.y));
        FCopyShift = shift;
        if (static_cast<std::int64_t>(copyArea.Width()) * copyArea.Height() >= CopyPixels) {
            OpaqueBands(mask, copyArea, offset, CopyBlockRows, FCopyBands);
            FCopyReady = true;
            const TRect inside = both.Intersect(Target->Clip());
            for (const TRect& b : FCopyBands)
                if (const TRect p = b.Intersect(inside); !p.IsEmpty()) FPending.push_back(p);
            KeepWorthwhileBands(FPending, GapPixels);
            FPendingImage = &image;
            FPendingMask = &mask;
            FPendingOffset = offset;
            FPendingClip = Target->Clip();
            FPendingThreads = threads;
        }
    }
    std::array<TRect, 4> parts{};
    for (int i = OutsideParts(old, both, parts) - 1; i >= 0; --i)
        Target->Copy(FClean, parts[i], parts[i].left, parts[i].top);
    // Both but the pending rectangles, which are banded: by bands, the rows
    // between them and the columns between a band's rectangles.
    std::vector<TRect>& compose = FComposeRects;
    compose.clear();
    const auto add = [&](int left, int top, int right, int bottom) {
        if (left < right && top < bottom) compose.push_back({left, top, right, bottom});
    };
    int row = both.top;
    for (std::size_t i = 0; i < FPending.size();) {
        const int top = FPending[i].top, bottom = FPending[i].bottom;
        add(both.left, row, both.right, top);
        int x = both.left;
        for (; i < FPending.size() && FPending[i].top == top; ++i) {
            add(x, top, FPending[i].left, bottom);
            x = FPending[i].right;
        }
        add(x, top, both.right, bottom);
        row = bottom;
    }
    add(both.left, row, both.right, both.bottom);
    ComposeRects(compose, image, mask, offset, threads);
    for (int i = OutsideParts(area, both, parts) - 1; i >= 0; --i)
        DrawOver(*Target, image, mask, parts[i].Offset(offset.x, offset.y), parts[i].left, parts[i].top);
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

void TDirty::Flush(TShell& screen) {
    MergedCount = 0;
    for (int i = 0; i < OldCount; ++i) Merge(OldRects[i]);
    for (int i = 0; i < NewCount; ++i) Merge(NewRects[i]);
    const TRect bounds = Target ? Target->Bounds() : TRect{};
    const bool copy = FCopyReady;
    FCopyReady = false;
    if (copy && MergedCount == 1) {
        const TRect r = Merged[0].Intersect(bounds);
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
