#include "fuzz/SavedGameStart.h"

#include "fuzz/FuzzGifts.h"
#include "play/StartSequence.h"

namespace pzmfuzz {

TSavedGameStart::TSavedGameStart() {
    const TBytes gift = SavedGameGift();
    File.Fill(gift.data(), gift.size());
    pzm::TStartSequence start(File.Path());
    start.Load(Game);
    start.Build(Game, 1);
    Game.BeginPlay(kSavedBoardWidth, kSavedBoardHeight);
    Game.WorkerThreads = 1;  // the re-cuts of restores too: the same bytes at any count
    Key = start.Key();
}

}  // namespace pzmfuzz
