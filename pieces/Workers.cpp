#include "pieces/Workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/SignalFreeThread.h"

namespace pzm {

namespace {

constexpr int kChunksPerThread = 8;                 // small enough chunks to even out uneven pieces
constexpr std::int64_t kPixelsPerThread = 1 << 20;  // about a millisecond of work

// The cores this process may run on (taskset, cgroup cpusets), else all.
int CoresToRunOn() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
}

// The process's helper threads, started when first wanted and parked between
// calls, so that a frame's work costs a wake-up instead of a thread start.
// Each call posts a job; idle helpers join it until it has as many as it
// asked for. The caller works on its own job too and can finish it alone, so
// a call made while every helper is busy (another thread's, or one nested in
// a work function) still ends.
class TPool {
public:
    static TPool& Instance() {
        static TPool pool;
        return pool;
    }

    TPool(const TPool&) = delete;
    TPool& operator=(const TPool&) = delete;

    ~TPool() {
        {
            const std::lock_guard<std::mutex> lock(FLock);
            FStop = true;
        }
        FWake.notify_all();
        FThreads.clear();  // joins them
    }

    // Runs own on the caller and help on up to helpers threads at once;
    // returns once every one of them has left. Both must return once nothing
    // is left to do, however many threads run them.
    void Run(int helpers, const std::function<void()>& help, const std::function<void()>& own) {
        TJob job{&help, helpers, 0};
        {
            const std::lock_guard<std::mutex> lock(FLock);
            const int idle = static_cast<int>(FThreads.size()) - FBusy - FClaimed;
            for (int k = std::max(0, helpers - idle);
                 k > 0 && static_cast<int>(FThreads.size()) < TWorkers::kMaxThreads; --k)
                FThreads.push_back(SignalFreeThread([this] { Serve(); }));
            FJobs.push_back(&job);
            FClaimed += helpers;
        }
        for (int k = 0; k < helpers; ++k) FWake.notify_one();
        own();
        std::unique_lock<std::mutex> lock(FLock);
        // No helper joins from here on.
        const auto queued = std::find(FJobs.begin(), FJobs.end(), &job);
        if (queued != FJobs.end()) FJobs.erase(queued);
        FClaimed -= job.Wanted;
        job.Wanted = 0;
        FLeft.wait(lock, [&] { return job.Active == 0; });
    }

private:
    struct TJob {
        const std::function<void()>* Help;
        int Wanted;  // helpers it still takes
        int Active;  // helpers inside Help
    };

    TPool() = default;

    void Serve() {
        std::unique_lock<std::mutex> lock(FLock);
        for (;;) {
            FWake.wait(lock, [this] { return FStop || !FJobs.empty(); });
            if (FStop) return;
            TJob& job = *FJobs.front();
            if (--job.Wanted == 0) FJobs.pop_front();
            --FClaimed;
            ++job.Active;
            ++FBusy;
            lock.unlock();
            (*job.Help)();
            lock.lock();
            --FBusy;
            if (--job.Active == 0) FLeft.notify_all();
        }
    }

    std::mutex FLock;
    std::condition_variable FWake;       // a job was posted, or the pool stops
    std::condition_variable FLeft;       // a job's last helper left it
    std::deque<TJob*> FJobs;             // jobs that take more helpers, oldest first
    std::vector<std::jthread> FThreads;  // take no signals: they live as long as the process
    int FBusy = 0;                       // helpers inside a job
    int FClaimed = 0;                    // helpers that posted jobs still take
    bool FStop = false;
};

}  // namespace

TWorkers::TWorkers(int threads, int most) : FMost(std::max(1, most)), FBySize(threads <= 0) {
    if (threads <= 0) threads = CoresToRunOn() + threads;
    FThreads = std::clamp(threads, 1, TWorkers::kMaxThreads);
}

void TWorkers::For(int count, std::int64_t pixels, const std::function<void(int, int)>& work,
                   const std::function<void(int)>& done) const {
    if (count <= 0) return;
    const std::int64_t bySize = FBySize ? std::clamp<std::int64_t>(pixels / kPixelsPerThread, 1, FMost) : FThreads;
    const int threads = static_cast<int>(std::min<std::int64_t>({FThreads, count, bySize}));
    const int chunk = std::max(1, count / (threads * kChunksPerThread));
    std::atomic<int> next{0}, finished{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    // One chunk; false once nothing is left or a chunk has failed.
    const auto step = [&] {
        const int begin = next.fetch_add(chunk);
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
    const auto own = [&] {
        while (step()) report(finished.load());
    };
    if (threads == 1)
        own();
    else
        TPool::Instance().Run(
            threads - 1,
            [&] {
                while (step()) {
                }
            },
            own);
    if (error) std::rethrow_exception(error);
    report(count);
}

}  // namespace pzm
