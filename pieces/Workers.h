#pragma once
// Per-piece work spread over worker threads. The calling thread works too and
// between its chunks reports how many items are finished, in order and
// without gaps, so that progress texts come out as from a single loop; it
// returns when every item is done. The helper threads are the process's own,
// started when first needed, parked between calls and ended at exit.

#include <cstdint>
#include <functional>

namespace pzm {

class TWorkers {
public:
    static constexpr int kMaxThreads = 64;
    // The most threads a frame's work (a drag's compose, a paint's copy to
    // the screen) takes by its size: it is bound by memory bandwidth, which
    // about eight fill (4 threads 1.6-1.8 ms, 8 threads 1.1-1.3 ms, 15
    // threads 1.3-2.6 ms for a 4K frame on a shared 15-core machine).
    static constexpr int kFrameThreads = 8;

    // threads: how many threads in all, the caller's included; 0 takes one
    // per core, or fewer for small work; -n the same with n cores left free
    // (one thread at least).
    // most: the most threads a count by size takes.
    explicit TWorkers(int threads, int most = kMaxThreads);
    // The workers of a frame's work: at most kFrameThreads by its size.
    static TWorkers ForFrame(int threads) { return TWorkers(threads, kFrameThreads); }

    // work(begin, end) for disjoint ranges covering [0, count); done(n) for
    // n = 1 .. count on the calling thread. pixels: about how many pixels the
    // whole work touches; without a thread count given, small work stays on
    // fewer threads, since waking one costs more than it saves. An exception
    // from work is thrown here once every thread has stopped.
    void For(int count, std::int64_t pixels, const std::function<void(int, int)>& work,
             const std::function<void(int)>& done) const;

    int Threads() const { return FThreads; }

private:
    int FThreads;
    int FMost;
    bool FBySize;  // threads follow the work's size
};

}  // namespace pzm
