// Hint!, Show Neighbor! and Fetch Neighbor! on small hand-made puzzles.

#include <gtest/gtest.h>

#include "tests/play/PlayFixture.h"

namespace pzm::test {
namespace {

// q and n alternately, each raised then put back: 8 rounds of two flashes.
std::vector<int> HintFlashes(int q, int n) {
    // With q = 4 and n = 1 the list begins 4, -1, 1, -1 and repeats that for every round. It
    // matches what the fixture's paint hook records: the index of the first lifted piece while
    // something is raised, then -1 once it is back down.
    std::vector<int> v;
    for (int round = 0; round < TJigsaw::kFlashRounds; ++round)
        for (int k : {q, n}) v.insert(v.end(), {k, -1});
    return v;
}

struct FirstHintCase {
    const char* name;
    int bottom;   // the piece at the bottom of the drawing order
    int partner;  // its first neighbour in the order top, right, bottom, left
};

class FirstHintTest : public PlayTest, public ::testing::WithParamInterface<FirstHintCase> {};

TEST_P(FirstHintTest, FlashesTheBottomPieceWithItsFirstNeighbour) {
    Build({.Columns = 3, .Rows = 2});
    // The stamp is written straight into the piece, so the drawing list has to be sorted again
    // before the hint looks at it.
    P(GetParam().bottom).Stamp = -1;
    TPieces::SortList(Board.DrawList, SortDrawing);
    // The number is drawn from a copy, so the board's own generator still stands at its old seed
    // when the hint begins. Equal seeds afterwards mean that the hint drew one number even with a
    // single candidate to choose from.
    TRandom expected = Board.Random;
    expected.RandomBelow(1);
    const std::int64_t start = Clock.T;

    const std::optional<TCheatPair> hint = Board.GiveHint();

    ASSERT_TRUE(hint);
    EXPECT_EQ(*hint, (TCheatPair{GetParam().bottom, GetParam().partner}));
    EXPECT_EQ(Raised, HintFlashes(GetParam().bottom, GetParam().partner));
    EXPECT_EQ(Board.Random.RandomSeed, expected.RandomSeed) << "one number is drawn";
    EXPECT_EQ(Board.CheatCount, 1);
    // Sixteen flashes of 50 ms up and 50 ms down.
    EXPECT_GE(Clock.T - start, 2 * TJigsaw::kFlashRounds * 2 * TJigsaw::kHintPhaseMs);
    // The lower bound alone would let a slow flash pass. This one leaves less than 3 ms of overrun
    // for each phase, averaged over all of them; the time moves because the fixture sets the
    // clock's step to 1.
    EXPECT_LT(Clock.T - start, 2 * TJigsaw::kFlashRounds * 2 * (TJigsaw::kHintPhaseMs + 3));
    EXPECT_TRUE(Board.LiftedPieces.empty());
    EXPECT_EQ(P(GetParam().bottom).Stamp, -1) << "a flash leaves the depth as it was";
}

// The pieces are numbered 0 1 2 above 3 4 5. Piece 4 has 1 above it; piece 0 has nothing above and
// takes 1 on its right; piece 2 has neither and takes 5 below. With two rows each piece has a
// neighbour above or below, so the left side is never the first one found.
INSTANTIATE_TEST_SUITE_P(Sides, FirstHintTest,
                         ::testing::Values(FirstHintCase{"BelowTheTopRowAbove", 4, 1},
                                           FirstHintCase{"TopRowRight", 0, 1},
                                           FirstHintCase{"TopRightCornerBelow", 2, 5}),
                         [](const ::testing::TestParamInfo<FirstHintCase>& i) { return i.param.name; });

TEST_F(PlayTest, HintChoosesAmongTheIncompletePiecesOfTheLargestGroupAlike) {
    // 4 x 4: the group holds 0..10; of those 7, 8, 9 and 10 have a loose neighbour.
    Build({.Columns = 4, .Rows = 4, .PieceWidth = 20, .PieceHeight = 20});
    Group({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Piece 7 ends its row, so after 3 above it the next side is 11 below. Pieces 8 and 9 have
    // joined pieces above and to the right and also go down, to 12 and 13. Piece 10 finds the
    // loose 11 on its right before it gets to 14 below.
    const TCheatPair expected[] = {{7, 11}, {8, 12}, {9, 13}, {10, 11}};
    for (int r = 0; r < 4; ++r) {
        // A hint joins nothing, so the same four candidates stand in every round, and forcing the
        // draws 0 to 3 must pick each of them once.
        Board.Random.RandomSeed = SeedGiving(4, r);
        Raised.clear();
        const std::optional<TCheatPair> hint = Board.GiveHint();
        ASSERT_TRUE(hint);
        EXPECT_EQ(*hint, expected[r]) << "random number " << r;
        EXPECT_EQ(Raised.front(), expected[r].Piece);
    }
    EXPECT_EQ(Board.CheatCount, 4);
}

TEST_F(PlayTest, HintOnAFinishedPuzzleDoesNothingButHelpsWhileGroupsAreApart) {
    Build({.Columns = 3, .Rows = 2});
    // Every piece joined, in three groups: not finished.
    Group({0, 3});
    Group({1, 4});
    Group({2, 5});
    // SolvedCount counts joined pieces, not groups, so it already equals the piece count here
    // while three different stamps remain. A hint that took this count for the end of the game
    // would wrongly refuse.
    ASSERT_EQ(Board.SolvedCount, Board.PieceCount);
    const std::optional<TCheatPair> hint = Board.GiveHint();
    ASSERT_TRUE(hint);
    EXPECT_NE(hint->Neighbour, -1);
    EXPECT_EQ(Board.CheatCount, 1);

    Group({0, 1, 2, 3, 4, 5});
    // Seed and flash count are noted after the first hint, so the checks below show that a refused
    // hint neither draws a number nor raises a piece.
    const std::uint32_t seed = Board.Random.RandomSeed;
    const std::size_t flashes = Raised.size();
    EXPECT_FALSE(Board.GiveHint());
    EXPECT_EQ(Board.CheatCount, 1);
    EXPECT_EQ(Board.Random.RandomSeed, seed);
    EXPECT_EQ(Raised.size(), flashes);
}

TEST_F(PlayTest, ShowNeighbourRaisesABuriedPieceAndPutsItBack) {
    Build({.Columns = 3, .Rows = 2});
    // Piece 1 lies under piece 4, which covers its left half.
    Put(1, 200, 100);
    Put(4, 180, 90);
    Redraw();
    const TColorBitmap before = Reference();
    const TPoint hidden{205, 105};  // a pixel of piece 1 under piece 4
    // The pixel must show something else before the call, or seeing piece 1 there later would
    // prove nothing. (205, 105) is the point (5, 5) inside piece 1, which was put at (200, 100).
    ASSERT_NE(Board.BoardImage.Pixel(hidden.x, hidden.y), PiecePixel(1, 5, 5));
    std::vector<TColor32> seen;
    // This replaces the fixture's hook, so it has to fill Raised itself as well as take the pixel
    // of each paint.
    Shell.OnPaintNow = [&] {
        Raised.push_back(Board.LiftedPieces.empty() ? -1 : Board.LiftedPieces[0]->Index);
        seen.push_back(Board.BoardImage.Pixel(hidden.x, hidden.y));
    };
    // From the piece pop-up, opened on the right half of piece 0.
    Shell.OnPopup = [&](TPopup, TPoint) {
        ASSERT_TRUE(Board.PiecePopupOpening().ShowNeighbor);
        Board.ShowNeighbour();
    };
    const std::int64_t start = Clock.T;
    RightClick(P(0).PosX + 35, P(0).PosY + 15);

    std::vector<int> flashes;
    for (int round = 0; round < TJigsaw::kFlashRounds; ++round) flashes.insert(flashes.end(), {1, -1});
    EXPECT_EQ(Raised, flashes);
    // Paints alternate between raised and put back, so even entries show piece 1 and odd ones the
    // board as it was before.
    for (std::size_t i = 0; i < seen.size(); i += 2) EXPECT_EQ(seen[i], PiecePixel(1, 5, 5)) << "raised on top";
    for (std::size_t i = 1; i < seen.size(); i += 2) EXPECT_EQ(seen[i], before.Pixel(hidden.x, hidden.y));
    EXPECT_GE(Clock.T - start, TJigsaw::kFlashRounds * 2 * TJigsaw::kShowPhaseMs);
    EXPECT_EQ(Board.CheatCount, 1);
    EXPECT_LT(P(1).Stamp, P(4).Stamp) << "back at its depth";
    EXPECT_TRUE(Board.LiftedPieces.empty());
    EXPECT_TRUE(Board.BoardImage == Reference());
    EXPECT_TRUE(Board.BoardImage == before);
}

TEST_F(PlayTest, FetchTurnsAHalfTurnedGroupSlidesItAsOneAndLocksIt) {
    Build({.Columns = 3, .Rows = 2});
    Put(0, 20, 200);
    Group({1, 2});
    // Two quarter turns leave both pieces at rotation 2, so a fetch that only moved them could not
    // match the upright piece 0.
    Board.RotateGroup(P(1), 2, false);
    ASSERT_EQ(P(2).Rotation, 2);
    std::vector<std::vector<int>> slid;
    Shell.OnPaintNow = [&] {
        std::vector<int> lifted;
        // Index and rotation are packed into one number: 10 and 20 are pieces 1 and 2 upright,
        // while 12 and 22 would mean they were still half turned when lifted.
        for (const TFormPiece* p : Board.LiftedPieces) lifted.push_back(p->Index * 10 + p->Rotation);
        slid.push_back(lifted);
    };
    // Shift + left click on the right half of piece 0.
    LeftDown(P(0).PosX + 35, P(0).PosY + 15, ssShift);
    LeftUp(P(0).PosX + 35, P(0).PosY + 15, ssShift);

    EXPECT_EQ(slid, (std::vector<std::vector<int>>{{10, 20}})) << "the group, turned upright first, as one lift";
    EXPECT_EQ(Board.CheatCount, 1);
    for (int k : {1, 2}) {
        EXPECT_EQ(P(k).Rotation, 0);
        EXPECT_EQ(P(k).Stamp, P(0).Stamp);
        // Piece 0 stays at x = 20 and the pieces are 40 wide, so piece 1 belongs at 60 and piece 2
        // at 100.
        EXPECT_EQ(P(k).PosX, 20 + 40 * k);
        EXPECT_EQ(P(k).PosY, 200);
    }
    EXPECT_EQ(Board.SolvedCount, 3);
    EXPECT_TRUE(Board.LiftedPieces.empty());
    EXPECT_TRUE(Board.BoardImage == Reference());
}

TEST_F(PlayTest, FetchNextToTheBoardsEdgeEndsPartlyOffTheBoard) {
    Build({.Columns = 3, .Rows = 2});
    Put(0, 380, 10);  // the board is 400 wide
    Redraw();
    // FetchNeighbour takes no arguments, so the click fields are filled by hand. The point's x is
    // 380 + 35 = 415, past the board's right edge.
    Board.ClickPoint = {P(0).PosX + 35, P(0).PosY + 15};
    Board.ClickedPiece = &P(0);
    Board.ClickedNeighbour = Board.NeighbourToward(P(0), Board.ClickPoint);
    ASSERT_EQ(Board.ClickedNeighbour, &P(1));
    Board.FetchNeighbour();
    // The place is 380 + 40 = 420 and is not pulled back to the board's width of 400; otherwise
    // the piece would not lie against its neighbour.
    EXPECT_EQ(P(1).PosX, 420);
    EXPECT_EQ(P(1).PosY, 10);
    EXPECT_EQ(P(1).Stamp, P(0).Stamp);
    EXPECT_EQ(Board.SolvedCount, 2);
    EXPECT_TRUE(Board.BoardImage == Reference());
}

}  // namespace
}  // namespace pzm::test
