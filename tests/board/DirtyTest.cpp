#include <gtest/gtest.h>

#include "board/Dirty.h"
#include "tests/board/BoardFixture.h"

namespace pzm::test {
namespace {

struct TMergeCase {
    const char* name;
    std::vector<TRect> old, now;
    std::vector<TRect> flushed;
};

class DirtyMerge : public ::testing::TestWithParam<TMergeCase> {};

// Old and new frames recorded through Add/Restore; Flush reports the merged list.
TEST_P(DirtyMerge, FlushesTheMergedRectangles) {
    const TMergeCase& c = GetParam();
    TColorBitmap board(200, 200);
    TColorBitmap image(200, 200);
    TMonoBitmap mask(200, 200);
    TDirty dirty;
    dirty.SetBoard(board);
    for (const TRect& r : c.old) dirty.Add(r, image, mask, TRect::FromSize(0, 0, r.Width(), r.Height()));
    dirty.Restore();
    for (const TRect& r : c.now) dirty.Add(r, image, mask, TRect::FromSize(0, 0, r.Width(), r.Height()));
    TRecordingShell shell;
    dirty.Flush(shell);
    EXPECT_EQ(shell.Flushed, c.flushed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirtyMerge,
    ::testing::Values(
        TMergeCase{"Disjoint", {{0, 0, 10, 10}}, {{50, 50, 60, 60}}, {{0, 0, 10, 10}, {50, 50, 60, 60}}},
        TMergeCase{"Overlapping", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, {{0, 0, 15, 15}}},
        TMergeCase{"TouchingStaySeparate", {{0, 0, 10, 10}}, {{10, 0, 20, 10}}, {{0, 0, 10, 10}, {10, 0, 20, 10}}},
        // The bridge is united into the first entry; the later one dies.
        TMergeCase{"BridgeJoinsTwo", {{0, 0, 10, 10}, {30, 0, 40, 10}}, {{5, 0, 35, 5}}, {{0, 0, 40, 10}}},
        // A union that comes to overlap an entry it did not hit is not merged again.
        TMergeCase{"GrownEntryNotMergedAgain",
                   {{0, 0, 10, 10}, {20, 20, 30, 30}},
                   {{5, 5, 25, 15}},
                   {{0, 0, 25, 15}, {20, 20, 30, 30}}},
        TMergeCase{
            "ClippedToTheBoard", {{-20, -20, 10, 10}}, {{190, 190, 230, 230}}, {{0, 0, 10, 10}, {190, 190, 200, 200}}},
        TMergeCase{"OffBoardNotFlushed", {}, {{300, 300, 320, 320}}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Dirty, RestoreWipesTheFrameFromTheCleanCopyAndSaveRefreshesIt) {
    TColorBitmap board(40, 40);
    board.Fill(board.Bounds(), 0x112233);
    TColorBitmap image(10, 10);
    image.Fill(image.Bounds(), 0x0000FF);
    TMonoBitmap mask(10, 10);
    mask.Fill({0, 0, 5, 10}, false);  // left half covers the board
    TDirty dirty;
    dirty.SetBoard(board);
    const TColorBitmap clean = board;

    dirty.Add({10, 10, 20, 20}, image, mask, {0, 0, 10, 10});
    EXPECT_EQ(board.Pixel(12, 12), 0x0000FFu);              // masked: image only
    EXPECT_EQ(board.Pixel(17, 12), 0x112233u | 0x0000FFu);  // white mask: board OR image
    dirty.Restore();
    EXPECT_EQ(board, clean);
    EXPECT_EQ(dirty.OldCount, 1);
    EXPECT_EQ(dirty.NewCount, 0);

    // A redraw of part of the board is taken into the clean copy by Save,
    // in rows a frame had it copy already and in rows it copies only later.
    board.Fill({0, 0, 20, 20}, 0x445566);
    dirty.Save({0, 0, 20, 20});
    dirty.Add({0, 0, 30, 30}, image, mask, {0, 0, 10, 10});
    dirty.Restore();
    EXPECT_EQ(board.Pixel(5, 5), 0x445566u);
    EXPECT_EQ(board.Pixel(15, 15), 0x445566u);
    EXPECT_EQ(board.Pixel(25, 25), 0x112233u);
    EXPECT_EQ(dirty.Clean(), board);
}

struct TReplaceCase {
    const char* name;
    std::vector<TRect> old;  // the frame before
    TRect now;
    TRect source;  // of the 40 x 30 lift image
    TRect clip;    // of the board
};

void PrintTo(const TReplaceCase& c, std::ostream* os) { *os << c.name; }

class DirtyReplace : public ::testing::TestWithParam<TReplaceCase> {};

// A pixel pattern that differs at every position and bit alignment.
TColor32 Noise(int x, int y, unsigned seed) {
    unsigned v = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^ seed;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return v ^ (v >> 15);
}

// Replace leaves the board, the clean copy, the rectangles and the flushed
// list exactly as Restore and then Add do, also where the board differs from
// its clean copy outside the frame.
TEST_P(DirtyReplace, EqualsRestoreThenAdd) {
    const TReplaceCase& c = GetParam();
    constexpr int kW = 120, kH = 90, kLiftW = 40, kLiftH = 30;
    TColorBitmap board(kW, kH), image(kLiftW, kLiftH);
    TMonoBitmap mask(kLiftW, kLiftH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) board.SetPixel(x, y, Opaque32(Noise(x, y, 1)));
    for (int y = 0; y < kLiftH; ++y)
        for (int x = 0; x < kLiftW; ++x) {
            mask.SetBit(x, y, Noise(x, y, 2) & 1);
            image.SetPixel(x, y, mask.Bit(x, y) ? kBlack32 : Opaque32(Noise(x, y, 3)));
        }
    TColorBitmap expected = board, actual = board;
    TDirty a, b;
    a.SetBoard(expected);
    b.SetBoard(actual);
    for (TDirty* d : {&a, &b})
        for (const TRect& r : c.old) d->Add(r, image, mask, TRect::FromSize(0, 0, r.Width(), r.Height()));
    // Drawn on the boards but not saved into the clean copies.
    expected.Fill({0, 80, kW, kH}, Rgb32(0xAB, 0xCD, 0xEF));
    actual.Fill({0, 80, kW, kH}, Rgb32(0xAB, 0xCD, 0xEF));
    expected.SetClip(c.clip);
    actual.SetClip(c.clip);

    a.Restore();
    a.Add(c.now, image, mask, c.source);
    b.Replace(c.now, image, mask, c.source);

    EXPECT_EQ(actual, expected);
    EXPECT_EQ(b.Clean(), a.Clean());
    EXPECT_EQ(b.OldCount, a.OldCount);
    EXPECT_EQ(b.NewCount, a.NewCount);
    EXPECT_EQ(b.OldRects, a.OldRects);
    EXPECT_EQ(b.NewRects, a.NewRects);
    TRecordingShell sa, sb;
    a.Flush(sa);
    b.Flush(sb);
    EXPECT_EQ(sb.Flushed, sa.Flushed);
}

constexpr TRect kLift{0, 0, 40, 30};
constexpr TRect kWholeBoard{0, 0, 120, 90};

INSTANTIATE_TEST_SUITE_P(
    Cases, DirtyReplace,
    ::testing::Values(
        TReplaceCase{"SmallStep", {{10, 10, 50, 40}}, {13, 12, 53, 42}, kLift, kWholeBoard},
        TReplaceCase{"StepBackAndUp", {{13, 12, 53, 42}}, {6, 5, 46, 35}, kLift, kWholeBoard},
        TReplaceCase{"Disjoint", {{0, 0, 40, 30}}, {70, 50, 110, 80}, kLift, kWholeBoard},
        TReplaceCase{"Touching", {{0, 0, 40, 30}}, {40, 0, 80, 30}, kLift, kWholeBoard},
        TReplaceCase{"SamePlace", {{21, 33, 61, 63}}, {21, 33, 61, 63}, kLift, kWholeBoard},
        TReplaceCase{"OverTheEdges", {{-7, -5, 33, 25}}, {95, 70, 135, 100}, kLift, kWholeBoard},
        TReplaceCase{"HangingOffTheLeft", {{-20, 40, 20, 70}}, {-17, 43, 23, 73}, kLift, kWholeBoard},
        // Over the board's strip that differs from the clean copy.
        TReplaceCase{"IntoTheUnsavedStrip", {{30, 50, 70, 80}}, {33, 62, 73, 92}, kLift, kWholeBoard},
        // Part of the image only; the recorded rectangle is larger than what is drawn.
        TReplaceCase{"PartOfTheImage", {{10, 10, 50, 40}}, {12, 11, 52, 41}, {5, 3, 30, 20}, kWholeBoard},
        // A ring buffer's pixels, wrapping round both edges.
        TReplaceCase{"WrappedSource", {{10, 10, 50, 40}}, {13, 12, 53, 42}, {25, 20, 65, 50}, kWholeBoard},
        TReplaceCase{"ClippedBoard", {{10, 10, 50, 40}}, {14, 13, 54, 43}, kLift, {20, 15, 45, 60}},
        // Two rectangles a frame: the plain Restore and Add.
        TReplaceCase{"TwoOldRects", {{0, 0, 20, 20}, {30, 30, 50, 50}}, {5, 5, 45, 35}, kLift, kWholeBoard},
        TReplaceCase{"NoOldFrame", {}, {5, 5, 45, 35}, kLift, kWholeBoard}),
    [](const auto& param) { return std::string(param.param.name); });

// A source past the image's edges reads the image as a ring buffer: the same
// board as the image turned round by the source's offset and read plainly.
TEST(Dirty, SourcesWrapRoundTheImage) {
    constexpr int kW = 40, kH = 30, kDx = 17, kDy = 11;
    TColorBitmap image(kW, kH), turned(kW, kH);
    TMonoBitmap mask(kW, kH), turnedMask(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            mask.SetBit(x, y, Noise(x, y, 4) & 1);
            image.SetPixel(x, y, mask.Bit(x, y) ? kBlack32 : Opaque32(Noise(x, y, 5)));
        }
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            turned.SetPixel(x, y, image.Pixel((x + kDx) % kW, (y + kDy) % kH));
            turnedMask.SetBit(x, y, mask.Bit((x + kDx) % kW, (y + kDy) % kH));
        }
    TColorBitmap wrapped(100, 80), plain(100, 80);
    wrapped.Fill(wrapped.Bounds(), Rgb32(0x12, 0x34, 0x56));
    plain.Fill(plain.Bounds(), Rgb32(0x12, 0x34, 0x56));
    TDirty a, b;
    a.SetBoard(wrapped);
    b.SetBoard(plain);
    a.Add({30, 20, 70, 50}, image, mask, TRect::FromSize(kDx, kDy, kW, kH));
    b.Add({30, 20, 70, 50}, turned, turnedMask, turned.Bounds());
    EXPECT_EQ(wrapped, plain);
    // A part only, moved on by Replace.
    a.Replace({33, 24, 53, 44}, image, mask, TRect::FromSize(kDx + 5, kDy + 3, 20, 20));
    b.Replace({33, 24, 53, 44}, turned, turnedMask, TRect::FromSize(5, 3, 20, 20));
    EXPECT_EQ(wrapped, plain);
}

struct TLazyCase {
    const char* name;
    TRect first;        // the first frame's rectangle
    TPoint step;        // of the frame from one frame to the next
    TPoint sourceStep;  // of its source in the ring of the 40 x 30 lift image
    TRect clip;         // of the board
};

class DirtyLazy : public ::testing::TestWithParam<TLazyCase> {};

// Moved frames whose screen copies the lift's opaque blocks leave those
// pixels pending, inside what the screen copies; outside them the board is
// what composing every frame whole gives, and so is all of it once settled,
// a part or the whole, whatever the frames before left pending.
TEST_P(DirtyLazy, SettledEqualsTheWholeCompose) {
    const TLazyCase& c = GetParam();
    constexpr int kW = 120, kH = 90, kLiftW = 40, kLiftH = 30, kFrames = 8;
    TColorBitmap board(kW, kH), image(kLiftW, kLiftH);
    TMonoBitmap mask(kLiftW, kLiftH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) board.SetPixel(x, y, Opaque32(Noise(x, y, 1)));
    // Opaque but for a ragged left edge and a hole, so that blocks of rows copy.
    for (int y = 0; y < kLiftH; ++y)
        for (int x = 0; x < kLiftW; ++x) {
            mask.SetBit(x, y, x < static_cast<int>(Noise(0, y, 6) % 5) || (x > 25 && x < 30 && y > 10 && y < 18));
            image.SetPixel(x, y, mask.Bit(x, y) ? kBlack32 : Opaque32(Noise(x, y, 3)));
        }
    TColorBitmap expected = board, actual = board;
    expected.SetClip(c.clip);
    actual.SetClip(c.clip);
    TDirty eager, lazy;
    eager.SetBoard(expected);
    lazy.SetBoard(actual);
    lazy.CopyPixels = 0;
    lazy.CopyBlockRows = 4;
    lazy.GapPixels = 0;
    TRect r = c.first;
    TPoint source{0, 0};
    eager.Add(r, image, mask, TRect::FromSize(source.x, source.y, r.Width(), r.Height()));
    lazy.Add(r, image, mask, TRect::FromSize(source.x, source.y, r.Width(), r.Height()));
    lazy.Replace(r, image, mask, TRect::FromSize(source.x, source.y, r.Width(), r.Height()), 1, r.TopLeft());
    int pendingFrames = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        r = r.Offset(c.step.x, c.step.y);
        source = {(source.x + c.sourceStep.x + kLiftW) % kLiftW, (source.y + c.sourceStep.y + kLiftH) % kLiftH};
        const TRect src = TRect::FromSize(source.x, source.y, r.Width(), r.Height());
        eager.Replace(r, image, mask, src);
        lazy.Replace(r, image, mask, src, 1 + frame % 3, r.TopLeft());
        TRecordingShell screen;
        lazy.Flush(screen);
        const std::vector<TRect> pending = lazy.Pending();
        pendingFrames += !pending.empty();
        TColorBitmap copied(kW, kH), owed(kW, kH);
        for (const TRect& p : screen.CopyRects) copied.Fill(p, kWhite32);
        for (const TRect& p : pending) owed.Fill(p, kWhite32);
        copied.Or(owed, owed.Bounds(), 0, 0);
        ASSERT_EQ(copied,
                  [&] {
                      TColorBitmap only(kW, kH);
                      for (const TRect& p : screen.CopyRects) only.Fill(p, kWhite32);
                      return only;
                  }())
            << "pending outside the copy, frame " << frame;
        const auto outside = [&](TColorBitmap b) {
            for (const TRect& p : lazy.Pending()) b.Fill(p, kBlack32);
            return b;
        };
        ASSERT_EQ(outside(actual), outside(expected)) << frame;
        if (frame % 3 == 1) {
            lazy.Settle({0, 0, kW / 2, kH});
            ASSERT_EQ(outside(actual), outside(expected)) << frame;
            for (const TRect& p : lazy.Pending()) ASSERT_GE(p.left, kW / 2) << frame;
        }
        if (frame % 3 == 2) {
            lazy.Settle();
            ASSERT_EQ(actual, expected) << frame;
        }
    }
    EXPECT_GT(pendingFrames, kFrames / 2);
    lazy.Settle();
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(lazy.Clean(), eager.Clean());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirtyLazy,
    ::testing::Values(TLazyCase{"SmallSteps", {10, 10, 50, 40}, {3, 2}, {0, 0}, kWholeBoard},
                      TLazyCase{"BackAndUp", {60, 50, 100, 80}, {-4, -5}, {0, 0}, kWholeBoard},
                      TLazyCase{"InPlace", {30, 20, 70, 50}, {0, 0}, {0, 0}, kWholeBoard},
                      TLazyCase{"AcrossMostOfItself", {0, 30, 40, 60}, {9, 1}, {0, 0}, kWholeBoard},
                      // The ring's window moves on each frame and wraps round the image.
                      TLazyCase{"WrappingRing", {10, 10, 50, 40}, {5, 3}, {7, 4}, kWholeBoard},
                      TLazyCase{"WrappingRingBack", {70, 50, 110, 80}, {-3, -2}, {-11, -6}, kWholeBoard},
                      TLazyCase{"OverTheEdges", {-12, -9, 28, 21}, {4, 3}, {0, 0}, kWholeBoard},
                      TLazyCase{"ClippedBoard", {10, 10, 50, 40}, {4, 3}, {5, 2}, {20, 15, 65, 60}}),
    [](const auto& param) { return std::string(param.param.name); });

// A frame that is no moved one (an Add, a Restore, a new board) owes nothing
// after it: Add and Clear settle first, Restore wipes, SetBoard forgets, and
// Discard drops what a redraw will cover.
TEST(Dirty, OtherOperationsSettleOrDropTheFramesPixels) {
    constexpr int kW = 60, kH = 40;
    TColorBitmap image(20, 16);
    TMonoBitmap mask(20, 16);
    mask.Fill(mask.Bounds(), false);
    image.Fill(image.Bounds(), Rgb32(0xC0, 0x10, 0x20));
    const auto pendingFrame = [&](TDirty& d, TColorBitmap& board) {
        board.SetSize(kW, kH);
        board.Fill(board.Bounds(), Rgb32(0x10, 0x20, 0x30));
        d.SetBoard(board);
        d.CopyPixels = 0;
        d.GapPixels = 0;
        d.Add({10, 10, 30, 26}, image, mask, image.Bounds());
        d.Replace({10, 10, 30, 26}, image, mask, image.Bounds(), 1, TPoint{10, 10});
        d.Replace({12, 11, 32, 27}, image, mask, image.Bounds(), 1, TPoint{12, 11});
        return !d.Pending().empty();
    };
    TColorBitmap board;
    TDirty d;
    ASSERT_TRUE(pendingFrame(d, board));
    d.Add({40, 0, 60, 16}, image, mask, image.Bounds());
    EXPECT_TRUE(d.Pending().empty());
    EXPECT_EQ(board.Pixel(20, 20), image.Pixel(0, 0));
    ASSERT_TRUE(pendingFrame(d, board));
    d.Clear();
    EXPECT_TRUE(d.Pending().empty());
    EXPECT_EQ(board.Pixel(20, 20), image.Pixel(0, 0));
    ASSERT_TRUE(pendingFrame(d, board));
    d.Restore();
    EXPECT_TRUE(d.Pending().empty());
    EXPECT_EQ(board.Pixel(20, 20), Rgb32(0x10, 0x20, 0x30));
    ASSERT_TRUE(pendingFrame(d, board));
    d.Discard({0, 0, 20, kH});
    for (const TRect& p : d.Pending()) EXPECT_GE(p.left, 20);
    EXPECT_FALSE(d.Pending().empty());
    d.SetBoard(board);
    EXPECT_TRUE(d.Pending().empty());
}

// The screen copies every opaque band of a moved frame, but a band stays
// pending only where its runs are few and wide enough to be worth leaving:
// a lift striped with a transparent column every few pixels is composed whole.
TEST(Dirty, OnlyBandsOfFewWideRunsStayPending) {
    constexpr int kW = 700, kH = 40, kLiftW = 600, kLiftH = 16;
    for (const int period : {0, 8}) {
        TColorBitmap board(kW, kH), image(kLiftW, kLiftH);
        board.Fill(board.Bounds(), Rgb32(0x10, 0x20, 0x30));
        image.Fill(image.Bounds(), Rgb32(0xC0, 0x10, 0x20));
        TMonoBitmap mask(kLiftW, kLiftH);
        mask.Fill(mask.Bounds(), false);
        for (int x = period; period > 0 && x < kLiftW; x += period) mask.Fill({x, 0, x + 1, kLiftH}, true);
        TDirty d;
        d.SetBoard(board);
        d.CopyPixels = 0;
        const TRect first = TRect::FromSize(20, 10, kLiftW, kLiftH), next = first.Offset(3, 2);
        d.Add(first, image, mask, image.Bounds());
        d.Replace(first, image, mask, image.Bounds(), 1, first.TopLeft());
        d.Replace(next, image, mask, image.Bounds(), 1, next.TopLeft());
        TRecordingShell screen;
        d.Flush(screen);
        EXPECT_FALSE(screen.CopyRects.empty()) << period;
        EXPECT_EQ(d.Pending().empty(), period > 0) << period;
    }
}

TEST(Dirty, SeventeenthAddOfAFrameIsIgnored) {
    TColorBitmap board(100, 100);
    TColorBitmap image(4, 4);
    image.Fill(image.Bounds(), kWhite32);
    TMonoBitmap mask(4, 4);
    TDirty dirty;
    dirty.SetBoard(board);
    for (int i = 0; i < 17; ++i) dirty.Add(TRect::FromSize(i * 5, 0, 4, 4), image, mask, {0, 0, 4, 4});
    EXPECT_EQ(dirty.NewCount, 16);
    EXPECT_EQ(board.Pixel(75, 0), kWhite32);
    EXPECT_EQ(board.Pixel(80, 0), kBlack32);
}

}  // namespace
}  // namespace pzm::test
