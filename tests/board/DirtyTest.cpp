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

    // A redraw of the board is taken into the clean copy by Save.
    board.Fill({0, 0, 40, 40}, 0x445566);
    dirty.Save({0, 0, 20, 20});
    dirty.Add({0, 0, 30, 30}, image, mask, {0, 0, 10, 10});
    dirty.Restore();
    EXPECT_EQ(board.Pixel(5, 5), 0x445566u);
    EXPECT_EQ(board.Pixel(25, 25), 0x112233u);  // the whole recorded rectangle comes from Clean
    EXPECT_EQ(board.Pixel(35, 35), 0x445566u);  // outside the frame: untouched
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
