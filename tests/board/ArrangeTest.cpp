#include <gtest/gtest.h>

#include <set>

#include "tests/board/BoardFixture.h"

namespace pzm::test {
namespace {

using TCells = std::vector<TPoint>;

// The first ring of an nx x ny frame: top row, right column, bottom row
// leftward, left column upward.
TCells FirstRing(int nx, int ny) {
    TCells cells;
    for (int c = 0; c < nx; ++c) cells.push_back({c, 0});
    for (int r = 1; r < ny; ++r) cells.push_back({nx - 1, r});
    for (int c = nx - 2; c >= 0; --c) cells.push_back({c, ny - 1});
    for (int r = ny - 2; r >= 1; --r) cells.push_back({0, r});
    return cells;
}

struct TEdgeCase {
    const char* name;
    int puzzleWidth, puzzleHeight;
    int pitchX, pitchY;
    TCells cells;
};

class ArrangeAtEdgeWalk : public BoardTest, public ::testing::WithParamInterface<TEdgeCase> {};

// 640 x 480 board, slot width 52 (cells from 65 down), as many loose pieces as cells.
TEST_P(ArrangeAtEdgeWalk, WalksTheFrameRingByRing) {
    const TEdgeCase& c = GetParam();
    const int count = static_cast<int>(c.cells.size());
    Build({.Columns = count, .Rows = 1, .PieceWidth = 52, .PieceHeight = 52, .BoardWidth = 640, .BoardHeight = 480});
    Board.SlotWidth = 52;
    Board.PuzzleWidth = c.puzzleWidth;
    Board.PuzzleHeight = c.puzzleHeight;
    for (TFormPiece* p : Board.PieceItems) p->RandomKey = static_cast<std::uint16_t>(p->Index);
    Board.ArrangeAtEdge(false, false);
    for (int k = 0; k < count; ++k)
        EXPECT_EQ((TPoint{P(k).PosX, P(k).PosY}), (TPoint{c.cells[k].x * c.pitchX, c.cells[k].y * c.pitchY})) << k;
    EXPECT_EQ(Board.BoardImage, Reference());
}

TCells TwoRings() {
    // 9 x 7 cells, two columns deep at the sides and one row at top and
    // bottom: the second ring has only its right and left columns.
    TCells cells = FirstRing(9, 7);
    for (int r = 1; r <= 5; ++r) cells.push_back({7, r});
    for (int r = 5; r >= 1; --r) cells.push_back({1, r});
    return cells;
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrangeAtEdgeWalk,
                         ::testing::Values(
                             // 65-pixel cells hold 28: the 64-pixel frame one cell deep, 10 x 7 at 64 x 68.
                             TEdgeCase{"OneCellDeep", 500, 350, 64, 68, FirstRing(10, 7)},
                             TEdgeCase{"SidesTwoDeep", 300, 350, 71, 68, TwoRings()},
                             // Down to 39 pixels no frame holds 67; at 38 the puzzle counts
                             // at 38/65 of its size: 16 x 12 cells, 8 deep at the sides and 6
                             // at top and bottom, so the second ring turns down its right side.
                             TEdgeCase{"BelowTheSmallestCell", 500, 350, 40, 40,
                                       [] {
                                           TCells cells = FirstRing(16, 12);
                                           for (int c = 1; c <= 14; ++c) cells.push_back({c, 1});
                                           cells.push_back({14, 2});
                                           return cells;
                                       }()}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BoardTest, GridCountsAPartialLastRowAndTheRedrawPullsItBack) {
    // Slot 60, board 500 x 310, 41 loose pieces: 61-pixel cells hold 40,
    // 60-pixel cells 41; the 41st starts a sixth row at 300.
    Build({.Columns = 7, .Rows = 6, .PieceWidth = 60, .PieceHeight = 60, .BoardWidth = 500, .BoardHeight = 310});
    Board.SlotWidth = Board.SlotHeight = 60;
    for (TFormPiece* p : Board.PieceItems) p->RandomKey = static_cast<std::uint16_t>(p->Index);
    P(41).Placed = true;
    const TPoint placed{P(41).PosX, P(41).PosY};
    Board.ArrangeInGrid(false, false);
    for (int k = 0; k < 40; ++k) EXPECT_EQ((TPoint{P(k).PosX, P(k).PosY}), (TPoint{60 * (k % 8), 60 * (k / 8)})) << k;
    EXPECT_EQ((TPoint{P(40).PosX, P(40).PosY}), (TPoint{0, 280}));  // half a slot on the board
    EXPECT_EQ((TPoint{P(41).PosX, P(41).PosY}), placed);
    EXPECT_EQ(Board.BoardImage, Reference());
}

TEST_F(BoardTest, WithNothingLooseArrangingStillSortsAndRedraws) {
    Build({});
    for (TFormPiece* p : Board.PieceItems) p->Placed = true;
    P(0).Stamp = 50;
    std::vector<TPoint> before;
    for (TFormPiece* p : Board.PieceItems) before.push_back({p->PosX, p->PosY});
    for (bool edge : {false, true}) {
        Shell.Invalidated.clear();
        edge ? Board.ArrangeAtEdge(true, true) : Board.ArrangeInGrid(true, true);
        for (int k = 0; k < 6; ++k) EXPECT_EQ((TPoint{P(k).PosX, P(k).PosY}), before[k]);
        EXPECT_EQ(Board.DrawList.back(), &P(0));
        EXPECT_EQ(Shell.Invalidated.back(), (TRect{0, 0, 400, 300}));
    }
}

TEST_F(BoardTest, SortByShapePutsTheCornersFirstAlongTheTopRow) {
    Build({.Columns = 4, .Rows = 3, .PieceWidth = 20, .PieceHeight = 20, .BoardWidth = 600, .BoardHeight = 300});
    Board.ArrangeInGrid(true, false);  // slot 24: cells of 36, 16 a row
    std::vector<int> shapesByColumn(12);
    for (TFormPiece* p : Board.PieceItems) {
        ASSERT_EQ(p->PosY, 0);
        shapesByColumn[p->PosX / 36] = p->Shape;
    }
    EXPECT_EQ(shapesByColumn, (std::vector<int>{0, 0, 0, 0, 1, 1, 2, 3, 3, 4, 5, 5}));
}

TEST_F(BoardTest, DisarrangeScattersEveryPieceOutsideAGroup) {
    Build({});
    for (int k : {0, 1}) {
        P(k).Stamp = 0;
        P(k).Joined = true;
    }
    P(2).Placed = true;
    Board.Random.RandomSeed = 12345;
    const TPoint group{P(0).PosX, P(0).PosY};
    // The draws per piece, in Index order: x, y, then the random key.
    TRandom replay = Board.Random;
    std::vector<std::pair<TPoint, int>> expected;
    for (int k = 2; k < 6; ++k) {
        const int x = replay.RandomBelow(400), y = replay.RandomBelow(300);
        TRect box = TRect::FromSize(x, y, 40, 30);
        Board.KeepOnBoard(box, {0, 0, 400, 300});
        expected.push_back({box.TopLeft(), replay.RandomBelow(65535)});
    }
    Board.Disarrange();
    EXPECT_EQ((TPoint{P(0).PosX, P(0).PosY}), group);
    for (int k = 2; k < 6; ++k) {
        EXPECT_EQ((TPoint{P(k).PosX, P(k).PosY}), expected[k - 2].first) << k;
        EXPECT_EQ(P(k).RandomKey, expected[k - 2].second) << k;
        EXPECT_FALSE(P(k).Placed);
        EXPECT_GT(P(k).Stamp, P(0).Stamp);  // above every group, in Index order
    }
    EXPECT_LT(P(2).Stamp, P(5).Stamp);
    EXPECT_EQ(Board.BoardImage, Reference());
}

TEST_F(BoardTest, ScatterWithRotationDrawsTheTurnsBeforeThePosition) {
    Build({});
    Board.RotationEnabled = true;
    Board.Random.RandomSeed = 777;
    // The draws per piece, in Index order: turns, x, y, then the random key.
    TRandom replay = Board.Random;
    struct TDraw {
        int turns;
        TPoint at;
        int key;
    };
    std::vector<TDraw> expected;
    for (int k = 0; k < 6; ++k) {
        const int turns = replay.RandomBelow(4);
        const int x = replay.RandomBelow(400), y = replay.RandomBelow(300);
        TRect box = TRect::FromSize(x, y, 40, 30);
        Board.KeepOnBoard(box, {0, 0, 400, 300});
        expected.push_back({turns, box.TopLeft(), replay.RandomBelow(65535)});
    }
    Board.Disarrange();
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(P(k).Rotation, expected[k].turns) << k;
        EXPECT_EQ((TPoint{P(k).PosX, P(k).PosY}), expected[k].at) << k;  // a turn keeps the top-left
        EXPECT_EQ(P(k).RandomKey, expected[k].key) << k;
        EXPECT_EQ(P(k).PendingTurns, 0) << k;
    }
    EXPECT_EQ(Board.BoardImage, Reference());
}

}  // namespace
}  // namespace pzm::test

namespace pzm::test {
namespace {

TEST_F(BoardTest, ArrangingWhileASelectionIsShownPutsItDownWhereItGoes) {
    Build({});
    for (TFormPiece* p : Board.PieceItems) p->RandomKey = static_cast<std::uint16_t>(p->Index);
    DragMouse({5, 5}, {135, 45});  // select the top row
    ASSERT_EQ(Board.MouseState, TMouseState::SelectionShown);
    Board.ArrangeInGrid(false, false);
    EXPECT_EQ(Board.MouseState, TMouseState::Idle);
    EXPECT_TRUE(Board.LiftedPieces.empty());
    for (TFormPiece* p : Board.PieceItems) EXPECT_FALSE(p->Lifted);
    EXPECT_EQ(Board.BoardImage, Reference());
    EXPECT_EQ(Board.BoardImage.Pixel(P(0).PosX + 20, P(0).PosY + 15), PiecePixel(0, 20, 15));
}

}  // namespace
}  // namespace pzm::test

namespace pzm::test {
namespace {

struct TGridCase {
    int piece;  // piece size and slot
    int boardWidth, boardHeight;
    int loose;
    int cell, columns;
};

class GridCellSize : public BoardTest, public ::testing::WithParamInterface<TGridCase> {};

// The largest cell from one and a half slots down whose grid holds every loose piece.
TEST_P(GridCellSize, ShrinksUntilTheLoosePiecesFit) {
    const TGridCase& c = GetParam();
    Build({.Columns = 7,
           .Rows = 6,
           .PieceWidth = c.piece,
           .PieceHeight = c.piece,
           .BoardWidth = c.boardWidth,
           .BoardHeight = c.boardHeight});
    Board.SlotWidth = Board.SlotHeight = c.piece;
    for (TFormPiece* p : Board.PieceItems) {
        p->RandomKey = static_cast<std::uint16_t>(p->Index);
        p->Placed = p->Index >= c.loose;
    }
    Board.ArrangeInGrid(false, false);
    EXPECT_EQ(P(1).PosX, c.cell);
    EXPECT_EQ(P(1).PosY, 0);
    EXPECT_EQ(P(c.columns).PosX, 0);
    EXPECT_EQ(P(c.columns).PosY, c.cell);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridCellSize,
                         ::testing::Values(TGridCase{60, 500, 310, 41, 60, 8}, TGridCase{60, 500, 310, 40, 62, 8},
                                           TGridCase{60, 500, 310, 10, 90, 5}, TGridCase{40, 300, 200, 41, 37, 8}),
                         [](const ::testing::TestParamInfo<TGridCase>& i) {
                             return "Piece" + std::to_string(i.param.piece) + "Board" +
                                    std::to_string(i.param.boardWidth) + "x" + std::to_string(i.param.boardHeight) +
                                    "Loose" + std::to_string(i.param.loose);
                         });

}  // namespace
}  // namespace pzm::test
