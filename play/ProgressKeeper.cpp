/*
 * Moves saved progress between the game and the store with two threads. The caller's thread
 * settles access, loads, takes snapshots and leaves one job at a time; the worker in Run encodes
 * and writes, or deletes. FJob, FPending, FBusy and FStop pass between them under FMutex, while
 * FLastSaved, FLastSaveMs and FAccess belong to the caller's side.
 */
#include "play/ProgressKeeper.h"

#include <cstdio>

#include "play/Jigsaw.h"

namespace pzm {

// FWorker is the last member declared, so the mutex, the conditions and the flags exist before Run
// starts to use them.
TProgressKeeper::TProgressKeeper(const std::string& folder, std::string giftKey)
    : FStore(folder, giftKey), FGiftKey(std::move(giftKey)), FWorker([this] { Run(); }) {}

TProgressKeeper::~TProgressKeeper() {
    {
        // Set under the mutex, so the worker cannot miss the wake between testing FStop and going
        // to sleep.
        std::lock_guard lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    FWorker.join();
}

bool TProgressKeeper::Keeps() {
    if (FAccess != TAccess::Unknown) return FAccess == TAccess::Kept;
    // Stored before the attempt, so a failure that throws also settles the matter and later calls
    // do not try again.
    FAccess = TAccess::NotKept;
    try {
        if (!FStore.Lock()) {
            FAccess = TAccess::HeldElsewhere;
            Report("progress is not kept: the puzzle is open in another copy of the player, which keeps it");
            return false;
        }
    } catch (const EError& e) {
        Report(std::string("progress is not kept: ") + e.what());
        return false;
    }
    FAccess = TAccess::Kept;
    return true;
}

std::optional<TSavedGame> TProgressKeeper::Load(const TJigsaw& game) {
    if (!Keeps()) return std::nullopt;
    try {
        // Reached only with the store's lock held.
        FStore.RemoveLeftovers();
        const std::optional<std::string> text = FStore.Read();
        if (!text) return std::nullopt;
        TSavedGame saved = DecodeSavedGame(*text, game.PieceCount);
        CheckSavedGameFits(saved, game, FGiftKey);
        return saved;
    } catch (const EError& e) {
        Report("saved progress " + FStore.FilePath() + " ignored: " + e.what());
        return std::nullopt;
    }
}

bool TProgressKeeper::AtCalmMoment(const TJigsaw& game) {
    return CanKeepNow(game) && game.LiftedPieces.empty() && game.MouseState == TMouseState::Idle;
}

bool TProgressKeeper::CanKeepNow(const TJigsaw& game) {
    return game.Ready && game.Playing() && !game.Solved && !game.AutoSolveRunning;
}

void TProgressKeeper::Begin(const TJigsaw& game, std::int64_t nowMs) {
    FLastSaved = CaptureGame(game, FGiftKey);
    FLastSaveMs = nowMs;
}

void TProgressKeeper::SaveIfDue(const TJigsaw& game, std::int64_t nowMs) {
    // Keeps comes last because its first call touches the disk. With a save at 10000, the next is
    // possible from 13000.
    if (!FLastSaved || !AtCalmMoment(game) || nowMs - FLastSaveMs < kSaveIntervalMs || !Keeps()) return;
    TSavedGame now = CaptureGame(game, FGiftKey);
    // FLastSaveMs stays as it was, so the next call compares again without a new wait.
    if (FLastSaved->SameBoard(now)) return;
    FLastSaved = now;
    FLastSaveMs = nowMs;
    {
        std::lock_guard lock(FMutex);
        FPending = std::move(now);
    }
    Queue(TJob::Write);
}

void TProgressKeeper::Save(const TJigsaw& game) {
    if (!Keeps()) return;
    FLastSaved = CaptureGame(game, FGiftKey);
    {
        std::lock_guard lock(FMutex);
        FPending = *FLastSaved;
    }
    Queue(TJob::Write);
}

void TProgressKeeper::Remove() {
    if (!Keeps()) return;
    // SaveIfDue now does nothing until Begin or Save sets a state again, so play after the finish
    // does not bring the file back by itself.
    FLastSaved.reset();
    Queue(TJob::Remove);
}

void TProgressKeeper::Queue(TJob job) {
    {
        std::lock_guard lock(FMutex);
        // One slot, no list: a Write the worker has not yet taken is replaced by a Remove, and
        // only the Remove runs.
        FJob = job;
    }
    FWake.notify_all();
}

void TProgressKeeper::Flush() {
    std::unique_lock lock(FMutex);
    // Both tests are needed: the worker clears FJob before the disk work, and FBusy covers the
    // time until it is done.
    FIdle.wait(lock, [this] { return FJob == TJob::None && !FBusy; });
}

void TProgressKeeper::Run() {
    std::unique_lock lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this] { return FStop || FJob != TJob::None; });
        // A job still queued when FStop is set is done first; the loop ends at the next round.
        if (FJob == TJob::None) return;  // stopping with nothing left to do
        const TJob job = FJob;
        FJob = TJob::None;
        const TSavedGame saved = job == TJob::Write ? std::move(FPending) : TSavedGame();
        FBusy = true;
        // The disk work runs without the mutex, so the caller can queue the next job without
        // waiting for it.
        lock.unlock();
        try {
            if (job == TJob::Write)
                FStore.Write(EncodeSavedGame(saved));
            else
                FStore.Remove();
        } catch (const EError& e) {
            // A disk that stays full fails every later save the same way.
            if (job == TJob::Remove || !FSaveFailed)
                Report(std::string("progress not ") + (job == TJob::Write ? "saved: " : "deleted: ") + e.what());
            FSaveFailed = FSaveFailed || job == TJob::Write;
        }
        lock.lock();
        FBusy = false;
        FIdle.notify_all();
    }
}

void TProgressKeeper::Report(const std::string& line) {
    std::fprintf(stderr, "pazzelmoor-gift: %s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace pzm
