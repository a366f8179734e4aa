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

    // threads: how many threads in all, the caller's included; 0 takes one
    // per core, or fewer for small work; -n the same with n cores left free
    // (one thread at least).
    // most: the most threads a count by size takes.
    explicit TWorkers(int threads, int most = kMaxThreads);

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
