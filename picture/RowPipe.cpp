/*
 * Runs a bounded ring of row chunks between a maker thread and the calling thread. The counters
 * made and used, guarded by one mutex, say which slots hold rows and which may be refilled, and
 * one condition variable wakes either side when they change. Failure on either side travels
 * through the same lock, and the thread is joined before the function returns or throws.
 */
#include "picture/RowPipe.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "platform/SignalFreeThread.h"

namespace pzm {

namespace {

constexpr int kChunkRows = 16;
constexpr int kChunks = 8;  // in flight: enough to ride out a slow chunk on either side

}  // namespace

void PipeRows(std::size_t rowBytes, int height, const std::function<void(std::uint8_t*, int)>& make,
              const std::function<void(const std::uint8_t*, int)>& use) {
    // Rounds up, so a height of 100 gives 7 chunks, the last with 100 - 96 = 4 rows; a height of 0
    // gives none.
    const int chunks = (height + kChunkRows - 1) / kChunkRows;
    const std::size_t chunkBytes = rowBytes * kChunkRows;
    const auto ring = std::make_unique_for_overwrite<std::uint8_t[]>(chunkBytes * kChunks);
    const auto rows = [&](int chunk) { return std::min(kChunkRows, height - chunk * kChunkRows); };
    const auto slot = [&](int chunk) { return ring.get() + static_cast<std::size_t>(chunk % kChunks) * chunkBytes; };

    std::mutex lock;
    std::condition_variable changed;
    int made = 0;  // chunks made, and used
    int used = 0;
    bool stop = false;  // the user gave up
    std::exception_ptr makeError;
    {
        const std::jthread maker = SignalFreeThread([&] {
            try {
                for (int c = 0; c < chunks; ++c) {
                    {
                        std::unique_lock hold(lock);
                        // Chunk 8 shares slot 0 with chunk 0, so it must wait until used is at
                        // least 1.
                        changed.wait(hold, [&] { return c - used < kChunks || stop; });
                        if (stop) return;
                    }
                    // Runs unlocked so both sides can work at once; the slot belongs to the maker
                    // until made passes c.
                    make(slot(c), rows(c));
                    const std::lock_guard hold(lock);
                    made = c + 1;
                    changed.notify_all();
                }
            } catch (...) {
                const std::lock_guard hold(lock);
                makeError = std::current_exception();
                changed.notify_all();
            }
        });
        try {
            for (int c = 0; c < chunks; ++c) {
                {
                    std::unique_lock hold(lock);
                    changed.wait(hold, [&] { return made > c || makeError; });
                    // Reached only on a maker's error; chunks finished before it still satisfy
                    // made > c and are used first.
                    if (made <= c) break;
                }
                use(slot(c), rows(c));
                const std::lock_guard hold(lock);
                used = c + 1;
                changed.notify_all();
            }
        } catch (...) {
            {
                const std::lock_guard hold(lock);
                // Without this a maker waiting on a full ring would never wake, and the join would
                // hang.
                stop = true;
                changed.notify_all();
            }
            throw;  // after the maker has stopped: the thread joins on the way out
        }
    }
    // The maker has been joined here, so reading without the lock is sound.
    if (makeError) std::rethrow_exception(makeError);
}

}  // namespace pzm
