/*
 * Splits a counted job into chunks that the caller and its helper threads draw from one shared
 * atomic counter. The constructor fixes the upper limit of threads, and For may lower it for small
 * work. Helpers only work; the caller also reports progress between its own chunks. The first
 * exception stops the handing out of chunks and is rethrown after the join.
 */
#include "pieces/Workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace pzm {

namespace {

constexpr int kMaxThreads = 64;
constexpr int kChunksPerThread = 8;                 // small enough chunks to even out uneven pieces
constexpr std::int64_t kPixelsPerThread = 1 << 20;  // about a millisecond of work

// The cores this process may run on (taskset, cgroup cpusets), else all.
int CoresToRunOn() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

TWorkers::TWorkers(int threads) : FBySize(threads <= 0) {
    // With 8 cores, 0 gives 8 threads and -2 gives 6; the clamp turns a zero or negative result
    // into 1.
    if (threads <= 0) threads = CoresToRunOn() + threads;
    FThreads = std::clamp(threads, 1, kMaxThreads);
}

void TWorkers::For(int count, std::int64_t pixels, const std::function<void(int, int)>& work,
                   const std::function<void(int)>& done) const {
    if (count <= 0) return;
    const std::int64_t bySize = FBySize ? std::max<std::int64_t>(1, pixels / kPixelsPerThread) : FThreads;
    const int threads = static_cast<int>(std::min<std::int64_t>({FThreads, count, bySize}));
    // 1000 items on 4 threads make chunks of 1000 / 32 = 31.
    const int chunk = std::max(1, count / (threads * kChunksPerThread));
    std::atomic<int> next{0}, finished{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    // One chunk; false once nothing is left or a chunk has failed.
    const auto step = [&] {
        const int begin = next.fetch_add(chunk);
        // The counter may run past count, since each thread takes one more chunk before it stops.
        if (begin >= count || failed.load()) return false;
        const int end = std::min(count, begin + chunk);
        try {
            work(begin, end);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(errorLock);
            if (!error) error = std::current_exception();
            failed = true;
            return false;
        }
        finished.fetch_add(end - begin);
        return true;
    };
    int reported = 0;
    const auto report = [&](int upTo) {
        while (reported < upTo) done(++reported);
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(static_cast<std::size_t>(threads - 1));
        for (int t = 1; t < threads; ++t)
            helpers.emplace_back([&] {
                while (step()) {
                }
            });
        while (step()) report(finished.load());
    }  // joins the helpers
    if (error) std::rethrow_exception(error);
    // Covers what the helpers finished after the caller's last report.
    report(count);
}

}  // namespace pzm
