// The board on a real cut of a small painted picture: tabbed pieces,
// their masks and turned images.

#include <gtest/gtest.h>

#include "tests/board/BoardFixture.h"

namespace pzm::test {
namespace {

class RealCutTest : public BoardTest {
protected:
    void SetUp() override { BuildRealCut(240, 160, 6, 4711); }

    // A point of piece p that no piece above covers.
    TPoint GrabPoint(const TFormPiece& p) {
        for (int y = p.PosY; y < p.PosY + p.Height; ++y)
            for (int x = p.PosX; x < p.PosX + p.Width; ++x)
                if (Board.PieceAt(x, y, true) == &p) return {x, y};
        ADD_FAILURE() << "piece " << p.Index << " is covered";
        return {};
    }
};

TEST_F(RealCutTest, TheBoardShowsThePictureWhereThePieceIsHit) {
    ASSERT_GE(Board.PieceCount, 4);
    Board.ShowOutlines = false;
    Board.StartPlay(600, 400);
    for (TFormPiece* p : Board.PieceItems) {
        const TPoint at = GrabPoint(*p);
        EXPECT_EQ(Board.BoardImage.Pixel(at.x, at.y),
                  Board.Picture.Pixel(p->HomeX + at.x - p->PosX, p->HomeY + at.y - p->PosY))
            << p->Index;
    }
}

TEST_F(RealCutTest, DraggingATabbedPieceAcrossOthersRestoresThemFrameByFrame) {
    Board.StartPlay(600, 400);
    TFormPiece& p = P(0);
    const TPoint grab = GrabPoint(p);
    LeftDown(grab.x, grab.y);
    MoveHeld(grab.x, grab.y);
    for (TFormPiece* other : Board.PieceItems) {
        if (other == &p) continue;
        MoveHeld(other->PosX + other->Width / 2, other->PosY + other->Height / 2);
        ASSERT_EQ(Board.BoardImage, Composite()) << other->Index;
    }
    LeftUp(0, 0);
    EXPECT_EQ(Board.BoardImage, Reference());
}

// Qt reads the board's words as Format_RGB32, whose top byte must be 0xFF:
// a surface with alpha (a Wayland window) shows any other value see-through.
TEST_F(RealCutTest, EveryBoardWordIsOpaqueThroughALiftAndADrop) {
    auto opaque = [](const TColorBitmap& b) {
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if ((b.Pixel(x, y) & kOpaque32) != kOpaque32) return false;
        return true;
    };
    Board.ShowShadows = true;
    for (bool outlines : {true, false}) {
        Board.ShowOutlines = outlines;
        Board.StartPlay(600, 400);
        ASSERT_TRUE(opaque(Board.BoardImage));
        TFormPiece& p = P(1);
        const TPoint grab = GrabPoint(p);
        LeftDown(grab.x, grab.y);
        MoveHeld(grab.x, grab.y);
        ASSERT_TRUE(opaque(Board.LiftImage));
        for (int step = 1; step <= 3; ++step) {
            MoveHeld(grab.x + 40 * step, grab.y + 25 * step);
            ASSERT_TRUE(opaque(Board.BoardImage)) << outlines << " " << step;
        }
        LeftUp(grab.x + 120, grab.y + 75);
        EXPECT_TRUE(opaque(Board.BoardImage));
        EXPECT_TRUE(opaque(Board.Dirty.Clean()));
    }
}

TEST_F(RealCutTest, AScriptedHandSolveWithTurnedPieces) {
    Board.RotationEnabled = true;
    Board.Random.RandomSeed = 99;
    Board.StartPlay(600, 400);
    int turned = 0;
    for (TFormPiece* p : Board.PieceItems) turned += p->Rotation != 0;
    ASSERT_GT(turned, 0);
    // Ctrl + right click turns a piece a quarter clockwise until it is upright.
    Board.KeyChange(ssCtrl);
    for (TFormPiece* p : Board.PieceItems)
        while (p->Rotation != 0) {
            const TPoint at = GrabPoint(*p);
            Board.MouseDown(TMouseButton::Right, ssCtrl | ssRight, at.x, at.y);
            Board.MouseUp(TMouseButton::Right, ssCtrl, at.x, at.y);
        }
    Board.KeyChange(0);
    ASSERT_EQ(Board.BoardImage, Reference());
    // Piece 0 to a free spot, then every other piece to its place beside it.
    {
        const TPoint at = GrabPoint(P(0));
        DragMouse(at, {at.x + 100 - P(0).PosX, at.y + 100 - P(0).PosY});
    }
    for (int k = 1; k < Board.PieceCount; ++k) {
        TFormPiece& p = P(k);
        const TPoint at = GrabPoint(p);
        const TPoint target = TMove::PlaceRelative(P(0), p);
        DragMouse(at, {at.x + target.x - p.PosX, at.y + target.y - p.PosY});
        ASSERT_TRUE(p.Joined) << k;
        ASSERT_EQ(Board.BoardImage, Reference()) << k;
    }
    for (TFormPiece* p : Board.PieceItems) EXPECT_EQ(p->Stamp, P(0).Stamp);
    EXPECT_EQ(Board.SolvedCount, Board.PieceCount);
    EXPECT_TRUE(Board.SolveCheckPending);
    for (TFormPiece* p : Board.PieceItems)
        EXPECT_EQ((TPoint{p->PosX - P(0).PosX, p->PosY - P(0).PosY}),
                  (TPoint{p->HomeX - P(0).HomeX, p->HomeY - P(0).HomeY}));
}

// Enough pieces for a whole redraw in bands of rows on worker threads.
class LargeCutTest : public BoardTest {
protected:
    void SetUp() override { BuildRealCut(1600, 1200, 300, 4711); }
};

TEST_F(LargeCutTest, AWholeRedrawInBandsGivesThePixelsOfOnePass) {
    std::int64_t pixels = 0;
    for (const TFormPiece* p : Board.PieceItems) pixels += static_cast<std::int64_t>(p->Width) * p->Height;
    ASSERT_GE(pixels, std::int64_t{1} << 21);
    for (int threads : {1, 3, 8})
        for (bool outlines : {true, false}) {
            Board.WorkerThreads = threads;
            Board.ShowOutlines = outlines;
            // 713 rows: the last band is a short one.
            Board.StartPlay(1000, 713);
            ASSERT_EQ(Board.BoardImage, Reference()) << threads << " " << outlines;
            // The frames' clean copy of the board, as frames take it.
            ASSERT_EQ(Board.Dirty.Clean(), Board.BoardImage) << threads << " " << outlines;
            // The outline switch redraws the whole board too.
            Board.PaintBoard(!outlines);
            ASSERT_EQ(Board.BoardImage, Reference()) << threads << " " << outlines;
        }
    // A board grown and shrunk again: its pixels are not cleared first, so
    // the redraw has to write each one.
    for (const TPoint size : {TPoint{1200, 800}, TPoint{1000, 713}}) {
        Board.ResizeBoard(size.x, size.y);
        ASSERT_EQ(Board.BoardImage, Reference()) << size.x;
        ASSERT_EQ(Board.Dirty.Clean(), Board.BoardImage) << size.x;
    }
    // Turned pieces, and lifted ones (a redraw leaves them out).
    Board.SetAllTurns(true);
    Board.ResizeBoard(1000, 713);
    ASSERT_EQ(Board.BoardImage, Reference());
    // Turns that add up to whole ones between two redraws, and a single turn.
    Board.RotatePieces(Board.DrawList, 1, false);
    Board.RotatePieces(Board.DrawList, 3, false);
    Board.ResizeBoard(1000, 713);
    ASSERT_EQ(Board.BoardImage, Reference());
    Board.RotatePieces(Board.DrawList, 1, false);
    Board.ResizeBoard(1000, 713);
    ASSERT_EQ(Board.BoardImage, Reference());
    // A half turn keeps every box's size: only the turn itself tells.
    Board.RotatePieces(Board.DrawList, 2, false);
    Board.ResizeBoard(1000, 713);
    ASSERT_EQ(Board.BoardImage, Reference());
    for (int k = 0; k < Board.PieceCount; k += 3) P(k).Lifted = true;
    Board.PaintBoard(!Board.ShowOutlines);
    EXPECT_EQ(Board.BoardImage, Reference());
    Board.PaintBoard(!Board.ShowOutlines);
    EXPECT_EQ(Board.BoardImage, Reference());
}

}  // namespace
}  // namespace pzm::test
