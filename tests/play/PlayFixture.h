#pragma once
// The board fixtures on the whole game object, whose cheats are the real
// ones, with what the flashes and slides show recorded.

#include <gtest/gtest.h>

#include <vector>

#include "play/Jigsaw.h"
#include "tests/board/BoardFixture.h"

namespace pzm::test {

class PlayTest : public BoardTestOf<TJigsaw> {
protected:
    void SetUp() override {
        // Busy waits end only while time moves.
        Clock.Step = 1;
        Shell.OnPaintNow = [this] { Raised.push_back(Board.LiftedPieces.empty() ? -1 : Board.LiftedPieces[0]->Index); };
    }

    // Joins the listed pieces into one group at their places next to the first.
    void Group(std::initializer_list<int> pieces) {
        TFormPiece& a = P(*pieces.begin());
        for (int k : pieces) {
            TFormPiece& p = P(k);
            p.Stamp = a.Stamp;
            p.Joined = true;
            const TPoint at = TMove::PlaceRelative(a, p);
            Board.SetPosition(p, at.x, at.y);
        }
        Board.SolvedCount = 0;
        for (const TFormPiece* p : Board.PieceItems) Board.SolvedCount += p->Joined ? 1 : 0;
        TPieces::SortList(Board.DrawList, SortDrawing);
        for (TFormPiece* p : Board.PieceItems) Board.NeighbourSlots(*p);
        Redraw();
    }

    // A seed whose next RandomBelow (n) gives r.
    static std::uint32_t SeedGiving(int n, int r) {
        for (std::uint32_t seed = 0;; ++seed) {
            TRandom g{seed};
            if (g.RandomBelow(n) == r) return seed;
        }
    }

    // Per paint-at-once: the first lifted piece, -1 when nothing is raised.
    std::vector<int> Raised;
};

}  // namespace pzm::test
