#pragma once
// The start of a game, from the package to play: load (the trailer into the
// game), build (the cut while the picture finishes decoding, then the piece
// images) and, once the game has begun play on its board (TJigsaw::BeginPlay),
// the offer to continue saved progress. The package is opened once, by a
// worker that reads and decodes the picture from the moment the sequence
// exists (TDecodeAhead); every later step takes what it needs from what was
// read. The player's shell drives the steps from its handlers; giftpack, the
// benchmarks and the tests drive them the same way.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "play/SavedGame.h"

namespace pzm {

class TDecodeAhead;
class TGiftSource;
class TJigsaw;
class TProgressKeeper;
class TShell;

class TStartSequence {
public:
    // Starts reading the package at once.
    explicit TStartSequence(std::string giftPath);
    ~TStartSequence();
    TStartSequence(const TStartSequence&) = delete;
    TStartSequence& operator=(const TStartSequence&) = delete;

    // The trailer's fields into the game and its score reset; the source
    // gives the shell the texts and the song. Raises the error of a package
    // that cannot be opened or has a damaged trailer.
    const TGiftSource& Load(TJigsaw& game);

    // Decodes (or takes over the decode) and builds the puzzle; the status
    // texts are those of a decode and then a cut on the spot, in that order.
    // threads as WorkerThreads counts them; with 0, two cores stay with a
    // decode that is still running. Raises any failure of its steps.
    void Build(TJigsaw& game, int threads = 0);
    bool Built() const { return FBuilt; }

    // Saved progress of this gift in folder that fits the built game (the
    // file is looked up once; a game that cannot be kept is reported on
    // standard error and has none).
    bool HasSavedProgress(const TJigsaw& game, const std::string& folder);
    // The offer: with saved progress, asks through shell whether to continue
    // it; Yes restores it on the w x h board, No deletes it, Cancel (no
    // answer: the program is ending) leaves it. The keeper then
    // takes the board as it stands (nowMs on a steady millisecond clock) and
    // is the caller's; null when no progress can be kept.
    std::unique_ptr<TProgressKeeper> OfferRestore(TJigsaw& game, TShell& shell, const std::string& folder, int w, int h,
                                                  std::int64_t nowMs);

    // The saved-progress key of the gift, from the bytes read.
    std::string Key();

private:
    // The key is hashed beside the piece images, once the decode is done
    // and the program's libraries are loaded (the hash loads one).
    void StartKey();

    std::unique_ptr<TDecodeAhead> FAhead;
    bool FBuilt = false;
    std::string FKey;
    std::exception_ptr FKeyError;
    std::jthread FKeyWorker;
    bool FLookedUp = false;
    std::unique_ptr<TProgressKeeper> FKeeper;
    std::optional<TSavedGame> FSaved;
};

}  // namespace pzm
