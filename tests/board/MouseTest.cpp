/*
 * Drives the board with key changes, presses, moves and releases, and checks the resulting mouse
 * state, lifted pieces, turns, joins and menus. Control runs in a fixed order: KeyChange sets
 * NeighbourKey and RotateKey, and a later MouseDown uses them to choose between a cheat, a turn, a
 * menu and a drag. The Shell object records what the board asks of its surroundings, such as
 * status texts, popups, band displays and sounds, so the tests can read it back. Where the picture
 * matters, BoardImage is compared with Reference() once pieces are down, or with Composite() while
 * one is raised.
 */
#include <gtest/gtest.h>

#include "tests/board/BoardFixture.h"

namespace pzm::test {
namespace {

// One row of the key table: the input state and three settings, then the expected status text and
// key flags. The flags are not symmetrical: Shift gives NeighbourKey only while cheating is
// allowed, whereas Ctrl gives RotateKey even with rotation disabled.
struct TKeysCase {
    TShiftState state;
    bool cheating, rotation, alternative;
    const char* text;
    bool neighbourKey, rotateKey;
};

class MouseKeys : public BoardTest, public ::testing::WithParamInterface<TKeysCase> {};

TEST_P(MouseKeys, StatusTextAndFlags) {
    Build({});
    const TKeysCase& c = GetParam();
    Board.CheatingAllowed = c.cheating;
    Board.RotationEnabled = c.rotation;
    Board.AlternativeMouse = c.alternative;
    Board.KeyChange(c.state);
    // Fatal on purpose, because back() on an empty list is undefined.
    ASSERT_FALSE(Shell.Status.empty());
    EXPECT_EQ(Shell.Status.back(), c.text);
    EXPECT_EQ(Board.NeighbourKey, c.neighbourKey);
    EXPECT_EQ(Board.RotateKey, c.rotateKey);
}

// Shift or Ctrl must be held alone to count. Both together, Ctrl with Alt, Shift with a mouse
// button already down, and no key at all expect an empty text and both flags false.
INSTANTIATE_TEST_SUITE_P(
    Cases, MouseKeys,
    ::testing::Values(TKeysCase{ssShift, true, false, false, "Mouse: Left=Fetch neighbor, Right=Show neighbor", true,
                                false},
                      TKeysCase{ssShift, false, false, false, "Cheating is currently disabled", false, false},
                      TKeysCase{ssCtrl, true, true, true, "Mouse: Left=Rotate left, Right=Popup menu", false, true},
                      TKeysCase{ssCtrl, true, false, true, "Mouse: Right=Popup menu", false, true},
                      TKeysCase{ssCtrl, true, true, false, "Mouse: Left=Rotate left, Right=Rotate right", false, true},
                      TKeysCase{ssCtrl, true, false, false, "Rotation is currently disabled", false, true},
                      TKeysCase{ssShift | ssCtrl, true, true, false, "", false, false},
                      TKeysCase{ssShift | ssLeft, true, true, false, "", false, false},
                      TKeysCase{ssCtrl | ssAlt, true, true, false, "", false, false},
                      TKeysCase{0, true, true, false, "", false, false}),
    [](const ::testing::TestParamInfo<TKeysCase>& i) {
        // GoogleTest needs unique alphanumeric names, so the name is built from the inputs: the
        // first Ctrl row becomes CtrlCheatingRotationAlternativeMouse. Rows that differ only in
        // expected results would clash.
        const TKeysCase& c = i.param;
        std::string keys;
        for (auto [flag, name] : {std::pair{ssShift, "Shift"}, {ssCtrl, "Ctrl"}, {ssAlt, "Alt"}, {ssLeft, "Left"}})
            if (c.state & flag) keys += name;
        return (keys.empty() ? "NoKeys" : keys) + (c.cheating ? "Cheating" : "NoCheating") +
               (c.rotation ? "Rotation" : "NoRotation") + (c.alternative ? "AlternativeMouse" : "DefaultMouse");
    });

TEST_F(BoardTest, ThePressUsesTheKeysSeenBeforeIt) {
    Build({});
    Put(5, 300, 200);
    Redraw();
    // Shift pressed while the button is already down changes nothing of this press.
    LeftDown(P(4).PosX + 35, P(4).PosY + 15);
    // With the left button in the state, KeyChange leaves NeighbourKey false, so the press under
    // way stays an ordinary drag.
    Board.KeyChange(ssShift | ssLeft);
    MoveHeld(P(4).PosX + 35, P(4).PosY + 15, ssShift);
    EXPECT_EQ(Board.MouseState, TMouseState::DraggingGroup);
    LeftUp(100, 100);
    EXPECT_TRUE(Board.Cheats.empty());
    // Shift held before the next press: fetch toward the right-hand neighbour.
    Board.KeyChange(ssShift);
    // The position is read from piece 4 again because the drag may have moved it. The point (35,
    // 15) in a 40 x 30 box is 15 right of the centre and level with it, so the neighbour sought is
    // piece 5.
    Board.MouseDown(TMouseButton::Left, ssShift | ssLeft, P(4).PosX + 35, P(4).PosY + 15);
    EXPECT_EQ(Board.Cheats, std::vector<std::string>{"fetch"});
    EXPECT_EQ(Board.ClickedPiece, &P(4));
    EXPECT_EQ(Board.ClickedNeighbour, &P(5));
    // The fetch uses up the press, so no drag begins.
    EXPECT_EQ(Board.MouseState, TMouseState::Idle);
    Board.MouseDown(TMouseButton::Right, ssShift | ssRight, P(4).PosX + 35, P(4).PosY + 15);
    EXPECT_EQ(Board.Cheats, (std::vector<std::string>{"fetch", "show"}));
    EXPECT_TRUE(Shell.Popups.empty());
}

TEST_F(BoardTest, ShiftClickWithoutAFreeNeighbourDoesNothing) {
    Build({});
    // An equal stamp puts both pieces in one group, so there is nothing to fetch. Piece 2, clicked
    // below, is in the last column and has no neighbour on its right.
    P(5).Stamp = P(4).Stamp;  // locked to its right-hand neighbour
    Board.KeyChange(ssShift);
    Board.MouseDown(TMouseButton::Left, ssShift | ssLeft, P(4).PosX + 35, P(4).PosY + 15);
    Board.MouseDown(TMouseButton::Left, ssShift | ssLeft, P(2).PosX + 35, P(2).PosY + 15);  // outer side
    EXPECT_TRUE(Board.Cheats.empty());
    EXPECT_EQ(Board.MouseState, TMouseState::Idle);
    EXPECT_TRUE(Board.LiftedPieces.empty());
    // Without cheating the Shift click is a plain press.
    Board.CheatingAllowed = false;
    // KeyChange must run again, since NeighbourKey was worked out while cheating was still
    // allowed.
    Board.KeyChange(ssShift);
    Board.MouseDown(TMouseButton::Left, ssShift | ssLeft, P(2).PosX + 35, P(2).PosY + 15);
    EXPECT_EQ(Board.MouseState, TMouseState::DraggingGroup);
}

TEST_F(BoardTest, CtrlClicksTurnAPieceWhenRotationIsOn) {
    Build({});
    Put(0, 200, 150);
    Redraw();
    Board.RotationEnabled = true;
    Board.KeyChange(ssCtrl);
    Board.MouseDown(TMouseButton::Left, ssCtrl | ssLeft, 210, 160);
    // Turns count modulo 4: a left turn takes 0 to 3, and the right turn below takes 3 back to 0.
    // An odd turn swaps the sides, so the width goes from 40 to 30.
    EXPECT_EQ(P(0).Rotation, 3);
    EXPECT_EQ(P(0).Width, 30);
    Board.MouseDown(TMouseButton::Right, ssCtrl | ssRight, 210, 160);
    EXPECT_EQ(P(0).Rotation, 0);
    EXPECT_TRUE(Shell.Popups.empty());
    EXPECT_EQ(Board.BoardImage, Reference());
    // With rotation off, Ctrl + left is a plain press.
    Board.RotationEnabled = false;
    // RotateKey is still set from the earlier KeyChange, so the press itself has to take
    // RotationEnabled into account.
    Board.MouseDown(TMouseButton::Left, ssCtrl | ssLeft, 210, 160);
    EXPECT_EQ(Board.MouseState, TMouseState::DraggingGroup);
}

TEST_F(BoardTest, AlternativeMouseTurnsWithTheRightButton) {
    Build({});
    Put(0, 200, 150);
    Redraw();
    Board.AlternativeMouse = true;
    Board.RotationEnabled = true;
    RightClick(210, 160);
    EXPECT_EQ(P(0).Rotation, 1);
    RightClick(350, 280);  // the empty board: nothing
    EXPECT_TRUE(Shell.Popups.empty());
    RightClick(350, 280, ssCtrl);
    EXPECT_EQ(Shell.Popups, std::vector<TPopup>{TPopup::Play});
    RightClick(210, 160, ssCtrl);
    EXPECT_EQ(Shell.Popups.back(), TPopup::Piece);
    // Rotation off: the right button opens the menus as by default.
    Board.RotationEnabled = false;
    RightClick(350, 280);
    EXPECT_EQ(Shell.Popups.back(), TPopup::Play);
    EXPECT_EQ(P(0).Rotation, 1);
}

TEST_F(BoardTest, RightClickOnAPieceRaisesItForTheMenuAndPutsItBack) {
    Build({});
    // The band encloses the top row, which spans 10 to 130 by 10 to 40. The lower row reaches down
    // to 70, past the band's edge at 45, and is not taken.
    DragMouse({5, 5}, {135, 45});  // select the top row
    ASSERT_EQ(Board.MouseState, TMouseState::SelectionShown);
    bool raised = false, othersDown = false;
    // The raised state exists only while the menu is open, so it has to be checked inside the
    // callback.
    Shell.OnPopup = [&](TPopup, TPoint p) {
        raised = P(4).Lifted && Board.LiftedPieces == TPieceList{&P(4)};
        othersDown = !P(0).Lifted && !P(1).Lifted;
        EXPECT_EQ(p, (TPoint{P(4).PosX + 5, P(4).PosY + 5}));
        EXPECT_EQ(Board.BoardImage, Composite());
    };
    RightClick(P(4).PosX + 5, P(4).PosY + 5);
    EXPECT_TRUE(raised);
    EXPECT_TRUE(othersDown);  // the selection was put back first
    EXPECT_EQ(Shell.Popups, std::vector<TPopup>{TPopup::Piece});
    EXPECT_EQ(Board.MouseState, TMouseState::Idle);
    EXPECT_FALSE(P(4).Lifted);
    EXPECT_EQ(Board.BoardImage, Reference());
    // The callback expects a click on piece 4 and would fail for the click on the empty board.
    Shell.OnPopup = nullptr;
    RightClick(350, 280);
    EXPECT_EQ(Shell.Popups.back(), TPopup::Play);
}

TEST_F(BoardTest, MenuCommandsRunWhileThePieceIsRaised) {
    Build({});
    Board.RotationEnabled = true;
    Put(5, 300, 200);
    Redraw();
    // The command runs inside the popup call, while ClickedPiece is still lifted; putting the
    // piece back afterwards must leave both images correct.
    Shell.OnPopup = [&](TPopup, TPoint) { Board.RotateGroup(*Board.ClickedPiece, 1, true); };
    RightClick(310, 210);
    EXPECT_EQ(P(5).Rotation, 1);
    Shell.OnPopup = [&](TPopup, TPoint) { Board.UnlockPiece(*Board.ClickedPiece); };
    RightClick(310, 210);
    EXPECT_TRUE(Board.LiftedPieces.empty());
    EXPECT_EQ(Board.BoardImage, Reference());
    EXPECT_EQ(Board.Dirty.Clean(), Reference());
}

TEST_F(BoardTest, ALeftClickBesideASelectionOnlyCancelsIt) {
    Build({});
    DragMouse({300, 250}, {5, 5});  // a band drawn backwards selects every piece
    ASSERT_EQ(Board.MouseState, TMouseState::SelectionShown);
    EXPECT_EQ(Board.LiftedPieces.size(), 6u);
    EXPECT_EQ(Shell.BandHides, 1);
    // BandShows keeps counting up, so the value after the selecting drag is the baseline for
    // showing that the cancelling press starts no band.
    const int shows = Shell.BandShows;
    LeftDown(350, 280);
    EXPECT_EQ(Board.MouseState, TMouseState::Idle);
    EXPECT_TRUE(Board.LiftedPieces.empty());
    MoveHeld(360, 290);
    LeftUp(360, 290);
    EXPECT_EQ(Board.MouseState, TMouseState::Idle);
    EXPECT_EQ(Shell.BandShows, shows);  // no new band
    EXPECT_EQ(Board.BoardImage, Reference());
    // An empty band selects nothing.
    DragMouse({300, 250}, {350, 280});
    EXPECT_EQ(Board.MouseState, TMouseState::Idle);
}

TEST_F(BoardTest, InputFilters) {
    Build({});
    // Both buttons held: the press is ignored.
    Board.MouseDown(TMouseButton::Left, ssLeft | ssRight, 20, 20);
    EXPECT_EQ(Board.MouseState, TMouseState::Idle);
    // Auto-solve running: a left press is ignored, a right click is not.
    Board.AutoSolveRunning = true;
    LeftDown(20, 20);
    EXPECT_EQ(Board.MouseState, TMouseState::Idle);
    EXPECT_TRUE(Board.LiftedPieces.empty());
    RightClick(20, 20);
    EXPECT_EQ(Shell.Popups.size(), 1u);
    Board.AutoSolveRunning = false;
    // Releasing the right button never ends a drag.
    LeftDown(20, 20);
    Board.MouseUp(TMouseButton::Right, ssLeft, 30, 30);
    EXPECT_EQ(Board.MouseState, TMouseState::DraggingGroup);
    // Ends the drag, so that the Idle checks below start from an idle board.
    LeftUp(20, 20);
    // Not ready: inert.
    Board.Ready = false;
    LeftDown(20, 20);
    EXPECT_EQ(Board.MouseState, TMouseState::Idle);
    Board.KeyChange(ssShift);
    // Shift alone would set this flag on a ready board, so false shows that the key change was
    // ignored.
    EXPECT_FALSE(Board.NeighbourKey);
    // Not playing: inert too.
    Board.Ready = true;
    Board.Mode = 0;
    LeftDown(20, 20);
    EXPECT_EQ(Board.MouseState, TMouseState::Idle);
}

TEST_F(BoardTest, AScriptedHandSolveEndsInOneGroup) {
    Build({.BoardWidth = 600, .BoardHeight = 400});
    // A fixed seed, set before StartPlay, keeps the run repeatable.
    Board.Random.RandomSeed = 2024;
    Board.StartPlay(600, 400);
    Board.ShowShadows = true;
    // Piece 0 first to a free spot, then every other piece to its place beside it.
    DragPieceTo(0, 100, 100);
    // Going up by index, each piece has its left or upper neighbour already in place, so it can
    // join at once.
    for (int k = 1; k < 6; ++k) {
        TFormPiece& p = P(k);
        // Grab a point of the piece that no piece above covers.
        TPoint grab{-1, -1};
        // Scans row by row and stops at the first point where this piece is the topmost hit;
        // grab.x stays -1 if it is wholly covered.
        for (int y = p.PosY; y < p.PosY + p.Height && grab.x < 0; ++y)
            for (int x = p.PosX; x < p.PosX + p.Width && grab.x < 0; ++x)
                if (Board.PieceAt(x, y, true) == &p) grab = {x, y};
        ASSERT_GE(grab.x, 0) << k;
        const TPoint target = TMove::PlaceRelative(P(0), p);
        // Moves the grab point by the same offset the piece needs. A piece at (300, 200) grabbed
        // at (305, 203) with target (140, 100) is released at (145, 103).
        DragMouse(grab, {grab.x + target.x - p.PosX, grab.y + target.y - p.PosY});
        ASSERT_TRUE(p.Joined) << k;
        EXPECT_EQ(Board.BoardImage, Reference()) << k;
    }
    for (TFormPiece* p : Board.PieceItems) EXPECT_EQ(p->Stamp, P(0).Stamp);
    EXPECT_EQ(Board.SolvedCount, 6);
    EXPECT_TRUE(Board.SolveCheckPending);
    EXPECT_EQ(Shell.Sounds.size(), 4u);  // five joins; the last one is silent
    // Piece 0 was dropped at (100, 100) and must not have shifted during the joins, so the others
    // lie at their home offsets from there.
    for (int k = 1; k < 6; ++k)
        EXPECT_EQ((TPoint{P(k).PosX, P(k).PosY}), (TPoint{100 + P(k).HomeX, 100 + P(k).HomeY})) << k;
}

}  // namespace
}  // namespace pzm::test
