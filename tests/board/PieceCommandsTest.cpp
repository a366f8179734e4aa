#include <gtest/gtest.h>

#include <set>

#include "tests/board/BoardFixture.h"

namespace pzm::test {
namespace {

TEST_F(BoardTest, PiecePopupOffersTheNeighbourOnTheClickedSide) {
    Build({});
    struct TCase {
        int piece, cx;  // click right (+) or left (-) of the centre
        bool cheating;
        bool offered;
    };
    // Piece 4 has a free neighbour on both sides; piece 2 none to its right.
    for (const TCase& c : {TCase{4, 10, true, true}, TCase{4, -10, true, true}, TCase{4, 10, false, false},
                           TCase{2, 10, true, false}, TCase{2, -10, true, true}}) {
        Board.CheatingAllowed = c.cheating;
        Board.ClickedPiece = &P(c.piece);
        Board.ClickPoint = {P(c.piece).PosX + 20 + c.cx, P(c.piece).PosY + 15};
        const TPiecePopupState s = Board.PiecePopupOpening();
        EXPECT_EQ(s.ShowNeighbor, c.offered) << c.piece << " " << c.cx;
        EXPECT_EQ(s.FetchNeighbor, c.offered) << c.piece << " " << c.cx;
        EXPECT_TRUE(s.Unlock && s.SendToBack);
    }
    // A neighbour already locked to the piece is not offered.
    Board.CheatingAllowed = true;
    P(5).Stamp = P(4).Stamp;
    Board.ClickedPiece = &P(4);
    Board.ClickPoint = {P(4).PosX + 30, P(4).PosY + 15};
    EXPECT_FALSE(Board.PiecePopupOpening().FetchNeighbor);
    EXPECT_EQ(Board.ClickedNeighbour, &P(5));
}

TEST_F(BoardTest, PiecePopupTurnItemsFollowTheOptionsAndTheRotation) {
    Build({});
    Board.ClickedPiece = &P(0);
    Board.ClickPoint = {20, 20};
    TPiecePopupState s = Board.PiecePopupOpening();
    EXPECT_FALSE(s.RotateRight || s.RotateLeft || s.RightWayUp);
    Board.RotationEnabled = true;
    P(0).Rotation = 2;
    s = Board.PiecePopupOpening();
    EXPECT_TRUE(s.RotateRight && s.RotateLeft && s.RightWayUp);
    Board.CheatingAllowed = false;
    EXPECT_FALSE(Board.PiecePopupOpening().RightWayUp);
}

class SendToBackTest : public BoardTest {
protected:
    // Runs the command from inside the piece menu, as the shell does.
    void SendBackAt(int x, int y) {
        Shell.OnPopup = [this](TPopup which, TPoint) {
            ASSERT_EQ(which, TPopup::Piece);
            ASSERT_TRUE(Board.ClickedPiece->Lifted);  // raised while the menu is open
            Board.SendPieceToBack();
        };
        RightClick(x, y);
        Shell.OnPopup = nullptr;
    }
    void ExpectStampsDistinctBelowNext() {
        std::set<std::int32_t> stamps;
        for (TFormPiece* p : Board.PieceItems) {
            EXPECT_GE(p->Stamp, 0);
            EXPECT_LT(p->Stamp, Board.NextStamp);
            stamps.insert(p->Stamp);
        }
        EXPECT_EQ(stamps.size(), Board.PieceItems.size() - Grouped);
    }
    std::size_t Grouped = 0;  // pieces sharing a stamp with a lower Index
};

TEST_F(SendToBackTest, TheGroupGoesBeneathEverythingItOverlaps) {
    Build({});
    for (int k : {0, 1}) {
        P(k).Stamp = 10;
        P(k).Joined = true;
    }
    Board.NextStamp = 11;
    Grouped = 1;
    Put(0, 100, 100);
    Put(1, 140, 100);
    Put(4, 150, 110);  // under piece 1
    Board.SortList(Board.DrawList, SortDrawing);
    Redraw();
    ASSERT_EQ(Board.BoardImage.Pixel(160, 115), PiecePixel(1, 20, 15));
    SendBackAt(120, 110);
    EXPECT_EQ(Board.BoardImage.Pixel(160, 115), PiecePixel(4, 10, 5));
    EXPECT_EQ(Board.DrawList.front(), &P(0));
    EXPECT_EQ(Board.DrawList[1], &P(1));
    EXPECT_EQ(P(0).Stamp, P(1).Stamp);
    EXPECT_TRUE(Board.LiftedPieces.empty());
    EXPECT_EQ(Board.BoardImage, Reference());
    ExpectStampsDistinctBelowNext();
    SendBackAt(180, 130);  // piece 4 now
    EXPECT_EQ(Board.DrawList.front(), &P(4));
    EXPECT_EQ(Board.BoardImage.Pixel(160, 115), PiecePixel(1, 20, 15));
    ExpectStampsDistinctBelowNext();
}

TEST_F(SendToBackTest, RepeatedUseNeverOverflowsTheStamps) {
    Build({});
    // Apart, so that the drop's join test finds no neighbour in place.
    for (int k = 0; k < 6; ++k) Put(k, 10 + 62 * k, 100 + (k % 2) * 50);
    Redraw();
    for (int i = 0; i < 80; ++i) {
        const int k = i % 6;
        SendBackAt(P(k).PosX + 20, P(k).PosY + 15);
        ASSERT_EQ(Board.DrawList.front(), &P(k)) << i;
        ExpectStampsDistinctBelowNext();
    }
    EXPECT_EQ(Board.BoardImage, Reference());
}

TEST_F(BoardTest, UnlockLeavesTheRestOfTheGroupTogether) {
    Build({});
    for (int k : {0, 1, 2}) {
        P(k).Stamp = 0;
        P(k).Joined = true;
        P(k).Complete = true;
    }
    Board.SolvedCount = 3;
    Board.SortList(Board.DrawList, SortDrawing);
    Board.UnlockPiece(P(1));
    EXPECT_EQ(Board.SolvedCount, 2);
    EXPECT_FALSE(P(1).Joined);
    EXPECT_EQ(P(1).Stamp, Board.NextStamp - 1);
    EXPECT_FALSE(P(0).Complete);
    EXPECT_FALSE(P(2).Complete);
    EXPECT_EQ(Board.DrawList.back(), &P(1));
    // The middle piece moves alone; the outer two still move together.
    DragPieceTo(1, 200, 200);
    EXPECT_EQ((TPoint{P(0).PosX, P(0).PosY}), (TPoint{10, 10}));
    DragPieceTo(0, 10, 150);
    EXPECT_EQ((TPoint{P(2).PosX, P(2).PosY}), (TPoint{90, 150}));
    // Unlocking a loose piece changes only its stamp.
    Board.UnlockPiece(P(1));
    EXPECT_EQ(Board.SolvedCount, 2);
    EXPECT_EQ(Board.BoardImage, Reference());
}

}  // namespace
}  // namespace pzm::test
