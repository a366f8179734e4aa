#include "play/StartSequence.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "gift/GiftSource.h"
#include "platform/Progress.h"
#include "platform/Shell.h"
#include "platform/SignalFreeThread.h"
#include "play/DecodeAhead.h"
#include "play/GiftKey.h"
#include "play/Jigsaw.h"
#include "play/ProgressKeeper.h"

namespace pzm {

namespace {

// The cut made while the picture decodes leaves the decoder's two threads a core each.
constexpr int kCoresForTheDecode = -2;

}  // namespace

TStartSequence::TStartSequence(std::string giftPath) : FAhead(std::make_unique<TDecodeAhead>(std::move(giftPath))) {}

TStartSequence::~TStartSequence() = default;

const TGiftSource& TStartSequence::Load(TJigsaw& game) {
    const TGiftSource& source = FAhead->Source();
    game.LoadGift(source);
    return source;
}

void TStartSequence::Build(TJigsaw& game, int threads) {
    // The decoded Picture is the unscaled one until a size change.
    game.OverlayPicture = TIndexedBitmap();
    TProgress& progress = game.Progress();
    int width = 0, height = 0;
    if (!FAhead->PictureSize(width, height)) {
        // The decode ended before the picture's size was known: its error.
        FAhead->Finish(game.Picture, progress);
        game.BuildCut(game.Picture.Width(), game.Picture.Height(), threads);
    } else {
        // The cut needs only the picture's size. Its texts are held back and
        // come after the decode's, in the order a decode first and then the
        // cut give; a failing decode shows none of them and raises its own
        // error, as it would before the cut had begun.
        std::exception_ptr cutError;
        progress.Hold();
        try {
            game.BuildCut(width, height, threads == 0 ? kCoresForTheDecode : threads);
        } catch (...) {
            cutError = std::current_exception();
        }
        try {
            FAhead->Finish(game.Picture, progress);
        } catch (...) {
            progress.Drop();
            throw;
        }
        progress.Release();
        if (cutError) std::rethrow_exception(cutError);
    }
    StartKey();
    game.BuildImages();
    FBuilt = true;
}

void TStartSequence::StartKey() {
    if (FKeyWorker.joinable() || !FKey.empty() || FKeyError) return;
    FKeyWorker = SignalFreeThread([this] {
        try {
            const auto picture = FAhead->TakePictureBytes();
            FKey = GiftKey(*picture, FAhead->Source().TrailerBytes());
        } catch (...) {
            FKeyError = std::current_exception();
        }
    });
}

std::string TStartSequence::Key() {
    StartKey();
    if (FKeyWorker.joinable()) FKeyWorker.join();
    if (FKeyError) std::rethrow_exception(FKeyError);
    return FKey;
}

bool TStartSequence::HasSavedProgress(const TJigsaw& game, const std::string& folder) {
    if (FLookedUp) return FSaved.has_value();
    FLookedUp = true;
    try {
        FKeeper = std::make_unique<TProgressKeeper>(folder, Key());
    } catch (const std::exception& e) {
        // Without the gift's key no progress is kept; play goes on.
        std::fprintf(stderr, "pazzelmoor-gift: progress is not kept: %s\n", e.what());
        return false;
    }
    FSaved = FKeeper->Load(game);
    return FSaved.has_value();
}

std::unique_ptr<TProgressKeeper> TStartSequence::OfferRestore(TJigsaw& game, TShell& shell, const std::string& folder,
                                                              int w, int h, std::int64_t nowMs) {
    if (HasSavedProgress(game, folder)) {
        const TAnswer answer = shell.Ask("Continue this puzzle where you left off?", TAskButtons::YesNo);
        if (answer == TAnswer::Yes) {
            try {
                RestoreGame(game, *FSaved, w, h);
            } catch (const EError& e) {
                // The fresh start stays; the file is replaced at the next save.
                std::fprintf(stderr, "pazzelmoor-gift: saved progress not restored: %s\n", e.what());
            }
        } else if (answer == TAnswer::No) {
            FKeeper->Remove();
        }  // no answer (the program ending meanwhile) keeps the file
        FSaved.reset();
    }
    if (FKeeper) FKeeper->Begin(game, nowMs);
    return std::move(FKeeper);
}

}  // namespace pzm
