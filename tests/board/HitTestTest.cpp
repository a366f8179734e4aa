#include <gtest/gtest.h>

#include "tests/board/BoardFixture.h"

namespace pzm::test {
namespace {

// 3 x 2 pieces of 40 x 30 at (10, 10): piece k at (10 + 40 col, 10 + 30 row).

TEST_F(BoardTest, PieceAtFindsTheTopMostPieceInsideItsBox) {
    Build({});
    EXPECT_EQ(Board.PieceAt(20, 20, true), &P(0));
    EXPECT_EQ(Board.PieceAt(50, 20, true), &P(1));  // piece 0's right edge is excluded
    EXPECT_EQ(Board.PieceAt(130, 20, true), nullptr);
    EXPECT_EQ(Board.PieceAt(20, 70, true), nullptr);  // bottom edge excluded
    EXPECT_EQ(Board.PieceAt(9, 20, true), nullptr);

    Put(1, 20, 15);  // over piece 0, with the higher stamp
    EXPECT_EQ(Board.PieceAt(25, 20, true), &P(1));
    P(0).Stamp = Board.NextStamp++;
    EXPECT_EQ(Board.PieceAt(25, 20, true), &P(0));
    // Within a group the lowest Index wins, though later members are drawn over it.
    P(1).Stamp = P(0).Stamp;
    EXPECT_EQ(Board.PieceAt(25, 20, true), &P(0));
    // A lifted piece is found where it was lifted.
    Board.LiftSingle(P(4));
    EXPECT_EQ(Board.PieceAt(P(4).PosX + 20, P(4).PosY + 20, true), &P(4));
}

TEST_F(BoardTest, MaskTestSeesThroughTheTransparentCorner) {
    Build({.Notched = true});
    // The notch of piece 0 is its top-left 10 x 7 pixels.
    EXPECT_EQ(Board.PieceAt(12, 12, false), &P(0));
    EXPECT_EQ(Board.PieceAt(12, 12, true), nullptr);
    EXPECT_TRUE(Board.MaskHit(P(0), 10 + 10, 10));
    EXPECT_FALSE(Board.MaskHit(P(0), 10 + 9, 10 + 6));
    // A piece beneath shows through the notch and is found instead.
    Put(1, 0, 0);
    P(0).Stamp = Board.NextStamp++;
    EXPECT_EQ(Board.PieceAt(12, 12, true), &P(1));
    EXPECT_EQ(Board.PieceAt(12, 12, false), &P(0));
}

struct TTowardCase {
    int piece, rotation;
    int cx, cy;    // click relative to the box's centre
    int expected;  // -1: none
};

class NeighbourTowardCases : public BoardTest, public ::testing::WithParamInterface<TTowardCase> {};

TEST_P(NeighbourTowardCases, ReturnsTheGridNeighbourOnThatSide) {
    Build({});
    const TTowardCase& c = GetParam();
    TFormPiece& p = P(c.piece);
    p.Rotation = static_cast<std::uint8_t>(c.rotation);
    const TPoint at{p.PosX + p.Width / 2 + c.cx, p.PosY + p.Height / 2 + c.cy};
    TFormPiece* n = Board.NeighbourToward(p, at);
    EXPECT_EQ(n ? n->Index : -1, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NeighbourTowardCases,
                         ::testing::Values(TTowardCase{4, 0, 10, 0, 5}, TTowardCase{4, 0, -10, 0, 3},
                                           TTowardCase{4, 0, 0, -10, 1}, TTowardCase{4, 0, 0, 10, -1},
                                           TTowardCase{4, 0, 5, 5, 5},  // a tie goes sideways
                                           TTowardCase{4, 0, -5, -5, 3},
                                           TTowardCase{4, 1, 0, 10, 5},  // turned: below is its right
                                           TTowardCase{4, 2, 10, 0, 3}, TTowardCase{4, 3, 0, -10, 5},
                                           TTowardCase{0, 0, -10, 0, -1}, TTowardCase{0, 0, 0, -10, -1}),
                         [](const ::testing::TestParamInfo<TTowardCase>& i) {
                             auto n = [](int v) { return v < 0 ? "Minus" + std::to_string(-v) : std::to_string(v); };
                             return "Piece" + std::to_string(i.param.piece) + "Turn" +
                                    std::to_string(i.param.rotation) + "X" + n(i.param.cx) + "Y" + n(i.param.cy);
                         });

TEST_F(BoardTest, BandIsAnOverlayAndFinishesNormalised) {
    Build({});
    const TColorBitmap before = Board.BoardImage;
    TBand& band = Board.Band;
    band.Start(Shell, 300, 250);
    EXPECT_EQ(Shell.BandShows, 0);  // nothing shown before the first move
    band.Move(100, 200);
    EXPECT_EQ(Shell.Band, (TRect{100, 200, 300, 250}));
    band.Move(5, 5);
    EXPECT_EQ(Shell.Band, (TRect{5, 5, 300, 250}));
    EXPECT_EQ(band.Finish(), (TRect{5, 5, 300, 250}));
    EXPECT_FALSE(Shell.Band.has_value());
    EXPECT_EQ(Board.BoardImage, before);
}

TEST_F(BoardTest, BandSelectsOnlyLoosePiecesWhollyInside) {
    Build({});
    // Exactly piece 0's box selects it; one pixel less does not.
    EXPECT_FALSE(Board.SelectInBand({11, 10, 50, 40}));
    EXPECT_TRUE(Board.LiftedPieces.empty());
    EXPECT_TRUE(Shell.Flushed.empty());
    EXPECT_TRUE(Board.SelectInBand({10, 10, 50, 40}));
    EXPECT_EQ(Board.LiftedPieces, TPieceList{&P(0)});
    Board.PutBack();

    // A locked pair inside the band stays; the loose piece beside it is taken.
    for (int k : {0, 1}) {
        P(k).Stamp = 0;
        P(k).Joined = true;
    }
    Board.SortList(Board.DrawList, SortDrawing);
    ASSERT_TRUE(Board.SelectInBand({0, 0, 140, 45}));
    EXPECT_EQ(Board.LiftedPieces, TPieceList{&P(2)});
    EXPECT_EQ(Board.LiftRect, P(2).BoardRect().Union(P(2).BoardRect().Offset(4, 4)));
}

TEST_F(BoardTest, BringToFrontKeepsRunsTogetherAboveEveryStamp) {
    Build({});
    const std::int32_t stamps[] = {3, 3, 5, 7, 7};
    TPieceList list;
    for (int k = 0; k < 5; ++k) {
        P(k).Stamp = stamps[k];
        list.push_back(&P(k));
    }
    Board.NextStamp = 20;
    Board.BringToFront(list);
    EXPECT_EQ(P(0).Stamp, 20);
    EXPECT_EQ(P(1).Stamp, 20);
    EXPECT_EQ(P(2).Stamp, 21);
    EXPECT_EQ(P(3).Stamp, 22);
    EXPECT_EQ(P(4).Stamp, 22);
    EXPECT_EQ(Board.NextStamp, 23);
}

TEST_F(BoardTest, SelectedCoveredPieceComesOnTopAndStaysThereAfterPutBack) {
    Build({});
    Put(1, 30, 20);  // covers the right part of piece 0
    Redraw();
    const TPoint overlap{40, 30};
    ASSERT_EQ(Board.BoardImage.Pixel(overlap.x, overlap.y), PiecePixel(1, 10, 10));
    ASSERT_TRUE(Board.SelectInBand({0, 0, 55, 45}));  // piece 0 only
    EXPECT_EQ(Board.LiftedPieces, TPieceList{&P(0)});
    EXPECT_EQ(Board.BoardImage, Composite());
    EXPECT_EQ(Board.BoardImage.Pixel(overlap.x, overlap.y), PiecePixel(0, 30, 20));
    Board.PutBack();
    EXPECT_FALSE(P(0).Lifted);
    EXPECT_TRUE(Board.LiftedPieces.empty());
    EXPECT_EQ(Board.BoardImage, Reference());
    EXPECT_EQ(Board.BoardImage.Pixel(overlap.x, overlap.y), PiecePixel(0, 30, 20));
    EXPECT_EQ(Board.DrawList.back(), &P(0));
}

}  // namespace
}  // namespace pzm::test

namespace pzm::test {
namespace {

// The drawing-order sort of the board equals the piece model's order-0 sort,
// for lists in order, nearly in order, with groups, and shuffled.
TEST_F(BoardTest, DrawListSortEqualsTheDrawingOrderSort) {
    Build({.Columns = 9, .Rows = 7});
    TRandom random;
    random.RandomSeed = 77;
    for (int round = 0; round < 40; ++round) {
        const int changes = round < 20 ? 1 + round % 3 : 63;
        for (int i = 0; i < changes; ++i) P(random.RandomBelow(63)).Stamp = random.RandomBelow(round % 2 ? 8 : 200);
        for (int i = 0; i < 5; ++i)
            std::swap(Board.DrawList[random.RandomBelow(63)], Board.DrawList[random.RandomBelow(63)]);
        TPieceList expected = Board.DrawList;
        Board.SortList(expected, SortDrawing);
        Board.LiftSingle(P(0));
        Board.PutBack();  // re-sorts the drawing order
        ASSERT_EQ(Board.DrawList, expected) << round;
    }
}

}  // namespace
}  // namespace pzm::test
