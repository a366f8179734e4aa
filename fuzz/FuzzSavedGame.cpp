// The saved-game reader and restore: a progress file decoded, checked
// against a small real game and put back into it, then a drag and a Send to
// Back; the game as it then stands must save and read back. Every input
// starts from the same fresh game.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzGifts.h"
#include "fuzz/SavedGameStart.h"
#include "play/Jigsaw.h"
#include "play/SavedGame.h"

namespace {

constexpr int kW = pzmfuzz::kSavedBoardWidth, kH = pzmfuzz::kSavedBoardHeight;

struct TFixture {
    pzmfuzz::TSavedGameStart Start;
    pzm::TSavedGame Fresh = pzm::CaptureGame(Start.Game, Start.Key);
};

// The top-most piece at the middle of p, if p shows there.
pzm::TPoint Middle(const pzm::TFormPiece& p) { return {p.PosX + p.Width / 2, p.PosY + p.Height / 2}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TFixture f;
    pzm::TJigsaw& g = f.Start.Game;
    pzm::RestoreGame(g, f.Fresh, kW, kH);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pzm::TSavedGame saved;
    try {
        saved = pzm::DecodeSavedGame(text, g.PieceCount);
        // Any key: the rest of the file is what matters here.
        pzm::CheckSavedGameFits(saved, g, saved.GiftKey);
    } catch (const pzm::ESavedGame&) {
        return 0;
    }
    // The saved board size (the plain redraw) when it is small, or the
    // target's own (the re-placing).
    const bool savedSize = (size & 1) != 0 && saved.BoardWidth <= kW && saved.BoardHeight <= kH;
    try {
        pzm::RestoreGame(g, saved, savedSize ? saved.BoardWidth : kW, savedSize ? saved.BoardHeight : kH);
    } catch (const pzm::EError&) {
        return 0;  // a piece size the build refuses
    }

    // A drag of the top group, then the piece under the middle of the
    // bottom one to the back.
    if (!g.DrawList.empty()) {
        pzm::TFormPiece& top = *g.DrawList.back();
        g.LiftGroup(top);
        const pzm::TPoint o = g.LiftTopLeft();
        g.DragTo(o.x, o.y, false);
        g.DragTo(o.x + 13, o.y - 9, true);
        g.Drop();
        g.ClickPoint = Middle(*g.DrawList.front());
        g.SendPieceToBack();
    }
    try {
        const pzm::TSavedGame again =
            pzm::DecodeSavedGame(pzm::EncodeSavedGame(pzm::CaptureGame(g, f.Start.Key)), g.PieceCount);
        pzm::CheckSavedGameFits(again, g, f.Start.Key);
    } catch (const pzm::ESavedGame&) {
        std::abort();  // play made a game that its own next start would refuse
    }
    return 0;
}
