/*
 * Checks how a picture is divided into a grid, how the piece lists are built and sorted, and how
 * board positions convert to picture units and back. The grid tests compare ChooseGrid with fixed
 * results and with two searches written out here. The list tests set a piece count, plus columns
 * and rows where the grid matters, and call CreatePieces before touching a piece. Sort keys are
 * written into the pieces while SortList rearranges only DrawList, so PieceItems still finds a
 * piece by its Index afterwards. Random data comes from fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "pieces/Pieces.h"
#include "platform/Errors.h"
#include "tests/pieces/PiecesFixture.h"

namespace pzm {
namespace {

// The grid may miss the wanted count by far: 640 x 480 wanting 20000 expects 80 x 60 = 4800
// pieces, because pieces get no smaller than 8 pixels.
struct TGridCase {
    int width, height, wanted, columns, rows;
};

class GridCases : public ::testing::TestWithParam<TGridCase> {};

TEST_P(GridCases, ChoosesTheGrid) {
    const TGridCase c = GetParam();
    TNullShell shell;
    TPieces game(shell);
    EXPECT_EQ(game.ChooseGrid(c.wanted, c.width, c.height), c.columns * c.rows);
    EXPECT_EQ(game.Columns, c.columns);
    EXPECT_EQ(game.Rows, c.rows);
    // ChooseGrid must also store the picture's size, which nothing else here sets; one side of the
    // picture and one of the puzzle stand for both pairs.
    EXPECT_EQ(game.PictureWidth, c.width);
    EXPECT_EQ(game.PuzzleHeight, c.height);
}

// n is the piece size in pixels. At n = 56 the first case has (640 + 28) / 56 = 11 columns and
// (480 + 28) / 56 = 9 rows, 99 pieces; 55 would give 12 x 9 = 108 and 57 only 11 x 8 = 88, both
// further from 100.
INSTANTIATE_TEST_SUITE_P(Cases, GridCases,
                         ::testing::Values(TGridCase{640, 480, 100, 11, 9},     // n = 56
                                           TGridCase{640, 480, 50, 8, 6},       // n = 85
                                           TGridCase{640, 480, 20000, 80, 60},  // n = 8
                                           TGridCase{640, 480, 2, 2, 1},        // n = 426
                                           TGridCase{640, 480, 1, 1, 1},        // n = 512
                                           TGridCase{800, 600, 200, 16, 12},    // n = 51
                                           TGridCase{500, 500, 36, 6, 6},       // n = 90
                                           // count(8) wraps a 16-bit number here: the
                                           // grid is the one nearest the wanted count.
                                           TGridCase{2000, 1500, 1000, 36, 27}),
                         [](const ::testing::TestParamInfo<TGridCase>& i) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique, so a new case needs its own mix of
                             // size and wanted count.
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height) + "Wants" +
                                    std::to_string(i.param.wanted);
                         });

// The grid choice as it was with 16-bit counts.
int SixteenBitColumns(int wanted, int width, int height, int& rows) {
    const auto round = [](int a, int n) { return (a + n / 2) / n; };
    // The largest possible distance, 32767 - (-32768), is 65535, so the first pass cannot stop and
    // n never drops below 8.
    int best = 65535, n = 8;
    for (;;) {
        // The cast wraps counts above 32767. For 2000 x 1500, n = 8 gives 250 * 188 = 47000, read
        // as -18536, and n = 9 gives 37074, read as -28462; wanting 1000, the distance grows and
        // the search would stop at 8.
        const int d = std::abs(wanted - static_cast<std::int16_t>(round(width, n) * round(height, n)));
        // Only a strictly larger distance stops the search, so equal ones carry on to larger
        // pieces. The count never rises with n, which makes the first worsening final as long as
        // nothing wraps.
        if (best < d) {
            --n;
            break;
        }
        best = d;
        if (n == 512) break;
        ++n;
    }
    rows = round(height, n);
    return round(width, n);
}

TEST(ChooseGrid, AgreesWithSixteenBitCountsWhileCountOfEightFits) {
    TNullShell shell;
    TPieces game(shell);
    // 1448 x 1448: count(8) = 181 * 181 = 32761, the largest square that fits.
    for (const auto& [w, h] : {std::pair{1448, 1448}, std::pair{1440, 1450}, std::pair{944, 719}, std::pair{320, 200}})
        for (int wanted : {2, 7, 80, 500, 2000, 16000, 32767}) {
            int rows = 0;
            const int columns = SixteenBitColumns(wanted, w, h, rows);
            game.ChooseGrid(wanted, w, h);
            EXPECT_EQ(game.Columns, columns) << w << "x" << h << " wanting " << wanted;
            EXPECT_EQ(game.Rows, rows) << w << "x" << h << " wanting " << wanted;
        }
}

// All three pictures have more than 32767 pieces at n = 8; 1460 x 1460 is just over, with 183 *
// 183 = 33489. The expected grid comes from trying every size instead of stopping at the first
// worse one.
TEST(ChooseGrid, LargePicturesGetTheNearestCountWithTiesToLargerPieces) {
    TNullShell shell;
    TPieces game(shell);
    const auto round = [](int a, int n) { return (a + n / 2) / n; };
    for (const auto& [w, h] : {std::pair{2000, 1500}, std::pair{4000, 3000}, std::pair{1460, 1460}})
        for (int wanted : {80, 2000, 16380, 30000}) {
            int bestN = 8;
            long bestD = -1;
            for (int n = 8; n <= 512; ++n) {
                const long d = std::labs(wanted - static_cast<long>(round(w, n)) * round(h, n));
                // The <= lets a later, larger n replace an equally near one, which is the tie rule
                // under test.
                if (bestD < 0 || d <= bestD) {
                    bestD = d;
                    bestN = n;
                }
            }
            const int count = game.ChooseGrid(wanted, w, h);
            EXPECT_GT(count, 0);
            EXPECT_EQ(game.Columns, round(w, bestN)) << w << "x" << h << " wanting " << wanted;
            EXPECT_EQ(game.Rows, round(h, bestN)) << w << "x" << h << " wanting " << wanted;
        }
}

TEST(ChooseGrid, RefusesAGridWithoutPieces) {
    TNullShell shell;
    TPieces game(shell);
    // Wanting none runs the search to 512-pixel pieces: a side under 256
    // pixels gets no piece; wanting one leaves only tiny pictures without.
    EXPECT_THROW(game.ChooseGrid(0, 200, 300), EError);
    EXPECT_THROW(game.ChooseGrid(0, 300, 200), EError);
    // Even the smallest piece size leaves no column here: (3 + 4) / 8 = 0.
    EXPECT_THROW(game.ChooseGrid(1, 3, 40), EError);
    EXPECT_EQ(game.ChooseGrid(0, 300, 300), 1);
    // A single piece fits up to n = 400, where (200 + 200) / 400 = 1; at 401 the width rounds to 0
    // and the distance grows, so the search ends before the grid vanishes.
    EXPECT_EQ(game.ChooseGrid(1, 200, 300), 1);
}

TEST(CreatePieces, MakesBothListsInIndexOrderAndStopsAtTheListCapacity) {
    TNullShell shell;
    TPieces game(shell);
    game.PieceCount = kMaxPieces;
    game.CreatePieces();
    ASSERT_EQ(game.PieceItems.size(), static_cast<std::size_t>(kMaxPieces));
    for (int k = 0; k < kMaxPieces; k += 997) {
        EXPECT_EQ(game.PieceItems[static_cast<std::size_t>(k)]->Index, k);
        // PieceList holds the owning pointers and DrawList plain ones to the same objects, so
        // DrawList entries must not outlive PieceList.
        EXPECT_EQ(game.DrawList[static_cast<std::size_t>(k)], game.PieceList[static_cast<std::size_t>(k)].get());
    }
    game.PieceCount = kMaxPieces + 1;
    try {
        game.CreatePieces();
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds");
    }
    // Freeing has to empty both lists even after a CreatePieces that threw.
    game.FreePuzzle();
    EXPECT_TRUE(game.PieceList.empty());
    EXPECT_TRUE(game.DrawList.empty());
}

// Neighbours up, right, down, left (-1: none) and the shape of each piece.
struct TGridShape {
    int columns, rows;
    std::vector<std::array<int, 4>> neighbours;
    std::vector<int> shapes;
};

TEST(Neighbours, FollowTheGridAndShapesTestInOrder) {
    // Shapes are corner 0, top 1, right 2, bottom 3, left 4 and inner 5, and the first match in
    // that order wins. Single rows and columns show it: the middle pieces of 4 x 1 touch top and
    // bottom and count as top, those of 1 x 4 touch right and left and count as right.
    const std::vector<TGridShape> cases = {
        {4, 1, {{-1, 1, -1, -1}, {-1, 2, -1, 0}, {-1, 3, -1, 1}, {-1, -1, -1, 2}}, {0, 1, 1, 0}},
        {1, 4, {{-1, -1, 1, -1}, {0, -1, 2, -1}, {1, -1, 3, -1}, {2, -1, -1, -1}}, {0, 2, 2, 0}},
        {3, 3, {}, {0, 1, 0, 4, 5, 2, 0, 3, 0}},
        {1, 1, {{-1, -1, -1, -1}}, {0}},
    };
    for (const TGridShape& c : cases) {
        TNullShell shell;
        TPieces game(shell);
        game.Columns = c.columns;
        game.Rows = c.rows;
        game.PieceCount = c.columns * c.rows;
        game.CreatePieces();
        for (int k = 0; k < game.PieceCount; ++k) {
            EXPECT_EQ(game.ShapeOf(k), c.shapes[static_cast<std::size_t>(k)])
                << c.columns << "x" << c.rows << " piece " << k;
            // The 3 x 3 case lists no neighbours and checks shapes only.
            if (c.neighbours.empty()) continue;
            for (int side = 0; side < 4; ++side) {
                const TFormPiece* n = game.Neighbour(*game.PieceItems[static_cast<std::size_t>(k)], side);
                EXPECT_EQ(n ? n->Index : -1, c.neighbours[static_cast<std::size_t>(k)][static_cast<std::size_t>(side)])
                    << c.columns << "x" << c.rows << " piece " << k << " side " << side;
            }
        }
    }
}

class SortTest : public ::testing::Test {
protected:
    TNullShell shell;
    TPieces game{shell};
    // May be called repeatedly on one game: the tests expect each call to leave exactly n new
    // pieces in Index order.
    void Make(int n) {
        game.PieceCount = n;
        game.CreatePieces();
    }
    std::vector<int> Indices(const TPieceList& list) {
        std::vector<int> v;
        for (const TFormPiece* p : list) v.push_back(p->Index);
        return v;
    }
};

// 500 pieces share 40 stamps from -20 to 19, so ties are certain. Index settles them, which leaves
// one possible order and lets std::sort, though not stable, serve as the reference.
TEST_F(SortTest, DrawingOrderIsStampThenIndexAndLeavesNoTies) {
    Make(500);
    std::mt19937 random(7);
    for (TFormPiece* p : game.DrawList) p->Stamp = static_cast<std::int32_t>(random() % 40) - 20;  // signed
    std::shuffle(game.DrawList.begin(), game.DrawList.end(), random);
    TPieceList expected = game.DrawList;
    std::sort(expected.begin(), expected.end(), [](const TFormPiece* a, const TFormPiece* b) {
        return a->Stamp != b->Stamp ? a->Stamp < b->Stamp : a->Index < b->Index;
    });
    TPieces::SortList(game.DrawList, SortDrawing);
    EXPECT_EQ(game.DrawList, expected);
}

TEST_F(SortTest, AGroupBroughtToTheFrontIsDrawnAfterTheOther) {
    Make(6);
    for (int k = 0; k < 6; ++k) game.PieceItems[static_cast<std::size_t>(k)]->Stamp = k < 3 ? 10 : 4;
    TPieces::SortList(game.DrawList, SortDrawing);
    EXPECT_EQ(Indices(game.DrawList), (std::vector<int>{3, 4, 5, 0, 1, 2}));
    // Stamp 2 is below the other group's 4, so the first three go back to being drawn first.
    for (int k = 0; k < 3; ++k) game.PieceItems[static_cast<std::size_t>(k)]->Stamp = 2;
    TPieces::SortList(game.DrawList, SortDrawing);
    EXPECT_EQ(Indices(game.DrawList), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(SortTest, EqualKeysEndWhereTheQuicksortLeavesThem) {
    struct TCase {
        int order;
        std::vector<int> keys;  // Shape or RandomKey, by Index; the list starts in Index order
        std::vector<int> sorted;
    };
    const TCase cases[] = {
        {SortShape, {1, 0, 1, 0}, {3, 1, 0, 2}},  // not a stable sort
        // After sorting the left part the caller goes on from the I that the
        // inner call left behind (1), not from its own (2).
        {SortShape, {0, 1, 1}, {0, 1, 2}},
        {SortRandom, {40000, 7, 40000, 7, 7, 40000}, {4, 1, 3, 2, 5, 0}},
    };
    // Equal keys make the exact result matter: a stable sort would give 1, 3, 0, 2 for the first
    // case, not 3, 1, 0, 2. Replacing the algorithm in SortList with another correct sort would
    // therefore fail here.
    for (const TCase& c : cases) {
        Make(static_cast<int>(c.keys.size()));
        for (TFormPiece* p : game.PieceItems) {
            const int key = c.keys[static_cast<std::size_t>(p->Index)];
            // The key goes into both fields, though each order reads just one. 40000 would be cut
            // to 64 in Shape, which does no harm as that case sorts by RandomKey.
            p->Shape = static_cast<std::uint8_t>(key);
            p->RandomKey = static_cast<std::uint16_t>(key);
        }
        TPieces::SortList(game.DrawList, c.order);
        EXPECT_EQ(Indices(game.DrawList), c.sorted) << "order " << c.order << ", " << c.keys.size() << " pieces";
    }
}

TEST_F(SortTest, ShapeOrdersCornersFirstAndShapeColorBreaksTiesByColour) {
    game.Columns = 4;
    game.Rows = 3;
    Make(12);
    std::mt19937 random(3);
    for (TFormPiece* p : game.PieceItems) {
        p->Shape = game.ShapeOf(p->Index);
        p->ColorKey = static_cast<std::int32_t>(random() % 1000) - 500;
        p->RandomKey = static_cast<std::uint16_t>(random());
    }
    std::shuffle(game.DrawList.begin(), game.DrawList.end(), random);
    TPieces::SortList(game.DrawList, SortShape);
    // std::is_sorted with a strict comparison accepts equal neighbours in any order, so these
    // checks do not depend on where ties end up.
    EXPECT_TRUE(std::is_sorted(game.DrawList.begin(), game.DrawList.end(),
                               [](auto* a, auto* b) { return a->Shape < b->Shape; }));
    EXPECT_EQ(game.DrawList.front()->Shape, ShapeCorner);
    TPieces::SortList(game.DrawList, SortShapeColor);
    EXPECT_TRUE(std::is_sorted(game.DrawList.begin(), game.DrawList.end(), [](auto* a, auto* b) {
        return a->Shape != b->Shape ? a->Shape < b->Shape : a->ColorKey < b->ColorKey;
    }));
    TPieces::SortList(game.DrawList, SortColor);
    EXPECT_TRUE(std::is_sorted(game.DrawList.begin(), game.DrawList.end(),
                               [](auto* a, auto* b) { return a->ColorKey < b->ColorKey; }));
    TPieces::SortList(game.DrawList, SortRandom);
    EXPECT_TRUE(std::is_sorted(game.DrawList.begin(), game.DrawList.end(),
                               [](auto* a, auto* b) { return a->RandomKey < b->RandomKey; }));
}

TEST_F(SortTest, RandomKeysOfAnyListSortAscending) {
    std::mt19937 random(11);
    // n % 7 + 2 allows 4 to 8 different keys, multiples of 9000 up to 63000. Those above 32767
    // would sort first if keys were compared as signed 16-bit numbers.
    for (int n : {2, 3, 17, 300, 2000}) {
        Make(n);
        // Few distinct keys stress the equal-key paths of the partition.
        for (TFormPiece* p : game.PieceItems) p->RandomKey = static_cast<std::uint16_t>(random() % (n % 7 + 2) * 9000);
        TPieces::SortList(game.DrawList, SortRandom);
        EXPECT_TRUE(std::is_sorted(game.DrawList.begin(), game.DrawList.end(), [](auto* a, auto* b) {
            return a->RandomKey < b->RandomKey;
        })) << n;
        // Sorted keys alone would not reveal a piece lost or listed twice; the indices must still
        // be exactly 0 to n - 1.
        std::vector<int> all = Indices(game.DrawList);
        std::sort(all.begin(), all.end());
        for (int k = 0; k < n; ++k) ASSERT_EQ(all[static_cast<std::size_t>(k)], k);
    }
}

TEST_F(SortTest, AnOrderOutsideTheFiveLeavesTheList) {
    Make(5);
    // Falling stamps mean that sorting by drawing order would reverse the list, so an unknown
    // order treated as that one would show.
    for (TFormPiece* p : game.PieceItems) p->Stamp = -p->Index;
    for (int order : {-1, 5, 99}) {
        TPieces::SortList(game.DrawList, order);
        EXPECT_EQ(Indices(game.DrawList), (std::vector<int>{0, 1, 2, 3, 4}));
    }
}

TEST(Position, PictureUnitsRoundTripWithHalvesToEvenAndAnEmptyBoardIsHarmless) {
    TNullShell shell;
    TPieces game(shell);
    game.PictureWidth = 200;
    game.PictureHeight = 100;
    TFormPiece p;
    game.SetPosition(p, 7, 3);  // board not laid out: positions kept, no division
    EXPECT_EQ(p.PosX, 7);
    EXPECT_EQ(p.RefX, 0);
    game.BoardWidth = 400;
    game.BoardHeight = 50;
    // Picture units are position * picture size / board size: 101 * 200 / 400 = 50.5 and 9 * 100 /
    // 50 = 18.
    game.SetPosition(p, 101, 9);
    EXPECT_DOUBLE_EQ(p.RefX, 50.5);
    EXPECT_DOUBLE_EQ(p.RefY, 18);
    // Only the board changes; the position is worked out again from the unrounded RefX, so
    // rounding does not build up over several resizes.
    game.BoardWidth = 100;  // RefX 50.5 -> 25.25
    game.PositionFromRef(p);
    EXPECT_EQ(p.PosX, 25);
    // This is the telling half, since rounding halves up would give 3; 3.5 becomes 4 either way.
    p.RefX = 5;  // 2.5 -> 2
    p.RefY = 7;  // 7 * 50 / 100 = 3.5 -> 4
    game.PositionFromRef(p);
    EXPECT_EQ(p.PosX, 2);
    EXPECT_EQ(p.PosY, 4);
    // With no picture width there is nothing to scale by, and PosX has to keep its last value.
    game.PictureWidth = 0;
    game.PositionFromRef(p);
    EXPECT_EQ(p.PosX, 2);
}

}  // namespace
}  // namespace pzm
