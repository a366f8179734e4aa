#pragma once
// Keeps one gift's game in progress between runs: finds valid saved progress
// at the start, saves snapshots at calm moments on a worker thread (the
// encoding and the disk wait stay off the caller's thread), and deletes the
// file when the puzzle is finished. Progress is kept only with a folder that
// is the user's own and while no other running copy of the gift keeps it
// (the store's lock, taken at the first Load or Save). Problems go to stderr
// as one line each, a failing save once a run; none of them stops the game.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "play/ProgressStore.h"
#include "play/SavedGame.h"

namespace pzm {

class TJigsaw;

class TProgressKeeper {
public:
    // Shortest time between two saves during play, in milliseconds.
    static constexpr std::int64_t kSaveIntervalMs = 3000;

    TProgressKeeper(const std::string& folder, std::string giftKey);
    // Writes what is still pending, then ends the worker.
    ~TProgressKeeper();
    TProgressKeeper(const TProgressKeeper&) = delete;
    TProgressKeeper& operator=(const TProgressKeeper&) = delete;

    const TProgressStore& Store() const { return FStore; }
    // Another running copy of the gift keeps its progress: this one keeps none.
    bool HeldElsewhere() const { return FAccess == TAccess::HeldElsewhere; }

    // Saved progress that fits this freshly built game, or none; a file that
    // cannot be used is reported and left alone (the next save replaces it).
    std::optional<TSavedGame> Load(const TJigsaw& game);

    // Nothing is lifted, dragged or being solved, and the puzzle is unfinished.
    static bool AtCalmMoment(const TJigsaw& game);
    // The game may be kept now (at a close or the end of the session): in play,
    // unfinished and not being solved. A held lift does not count: its pieces
    // keep the places they were lifted from until the drop.
    static bool CanKeepNow(const TJigsaw& game);
    // Takes the game as it stands (fresh or restored) as the state the next
    // saves compare with; nowMs on any steady millisecond clock.
    void Begin(const TJigsaw& game, std::int64_t nowMs);
    // At a calm moment and at least kSaveIntervalMs after the last save:
    // saves when the board or the score changed since (the clock alone
    // does not count). Does nothing before Begin.
    void SaveIfDue(const TJigsaw& game, std::int64_t nowMs);
    // Queues a snapshot of the game now, also when only the clock moved.
    void Save(const TJigsaw& game);
    // Queues deleting the file, after any write queued before.
    void Remove();
    // Returns once everything queued has been done.
    void Flush();

private:
    enum class TJob { None, Write, Remove };
    enum class TAccess { Unknown, Kept, NotKept, HeldElsewhere };
    // Settles at the first call whether this run keeps progress; true if it does.
    bool Keeps();
    void Queue(TJob job);
    void Run();
    void Report(const std::string& line);

    TProgressStore FStore;
    std::string FGiftKey;
    std::optional<TSavedGame> FLastSaved;  // what the last save (or Begin) saw
    std::int64_t FLastSaveMs = 0;
    TAccess FAccess = TAccess::Unknown;

    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    TJob FJob = TJob::None;  // the latest job wins: it supersedes any before it
    TSavedGame FPending;
    bool FBusy = false;
    bool FStop = false;
    bool FSaveFailed = false;  // worker only: a failing save was reported
    std::thread FWorker;
};

}  // namespace pzm
