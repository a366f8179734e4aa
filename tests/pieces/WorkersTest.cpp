// The per-piece work on several threads: every item once, progress from the
// calling thread in order, the helper threads kept between calls, calls from
// several threads at once and from inside a work function, and a
// construction byte for byte the same at any thread count.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pieces/Pieces.h"
#include "pieces/Workers.h"
#include "tests/pieces/PiecesFixture.h"

namespace pzm {
namespace {

// Drives TWorkers::For with work lambdas that take half-open item ranges and with progress
// lambdas, and checks what both leave in captured variables. Sum packs one such call with its own
// progress checks, and a later test runs it from several threads and from inside another call's
// work. Build runs a whole TPieces construction at a given thread count and flattens the outcome
// into a TResult, so that two runs can be compared field by field. What the work lambdas share is
// atomic or under a mutex; the progress lambdas write plain variables, which is sound only while
// they run on the calling thread.
TEST(Workers, DoEveryItemOnceAndReportEachCountInOrderOnTheCaller) {
    for (int threads : {1, 3, 8}) {
        for (int count : {1, 7, 1000}) {
            std::vector<std::atomic<int>> seen(static_cast<std::size_t>(count));
            std::vector<int> reported;
            const std::thread::id caller = std::this_thread::get_id();
            bool onCaller = true;
            TWorkers(threads).For(
                count, std::int64_t{1} << 30,
                [&](int begin, int end) {
                    // Which thread gets which range is not fixed, so the slots are atomic. An item
                    // handed out twice would end at 2, a skipped one at 0.
                    for (int k = begin; k < end; ++k) ++seen[static_cast<std::size_t>(k)];
                },
                [&](int done) {
                    // Latched: one report from another thread leaves it false for good.
                    onCaller = onCaller && std::this_thread::get_id() == caller;
                    reported.push_back(done);
                });
            for (const auto& s : seen) ASSERT_EQ(s.load(), 1) << threads << " threads, " << count;
            // The size is asserted first, so that the loop below can't index past the end. For 7
            // items the reports must read 1, 2, ... 7.
            ASSERT_EQ(static_cast<int>(reported.size()), count);
            for (int n = 0; n < count; ++n) ASSERT_EQ(reported[static_cast<std::size_t>(n)], n + 1);
            EXPECT_TRUE(onCaller);
        }
    }
}

// The lambdas hold references to locals of this test, so For may throw only once no work function
// is running any more. The counter shows this: a range still being worked on when the exception
// arrives would leave it above 0.
TEST(Workers, AFailingItemIsThrownOnTheCallerAfterTheOthersStop) {
    std::atomic<int> running{0};
    EXPECT_THROW(TWorkers(4).For(
                     400, std::int64_t{1} << 30,
                     [&](int begin, int end) {
                         ++running;
                         for (int k = begin; k < end; ++k)
                             if (k == 123) {
                                 // The throw skips the decrement after the loop, so this path has
                                 // to balance the counter itself; otherwise the final check would
                                 // read 1 although the work had ended.
                                 --running;
                                 throw std::runtime_error("piece 123");
                             }
                         --running;
                     },
                     [](int) {}),
                 std::runtime_error);
    EXPECT_EQ(running.load(), 0);
}

// Sums 0 .. count-1 on threads, checking the progress reports as it goes.
std::int64_t Sum(int threads, int count) {
    std::atomic<std::int64_t> sum{0};
    int last = 0;
    bool inOrder = true;
    TWorkers(threads).For(
        count, std::int64_t{1} << 30,
        [&](int begin, int end) {
            for (int k = begin; k < end; ++k) sum += k;
        },
        [&](int done) {
            // With last starting at 0 the reports must run 1, 2, ... count; a gap or a repeat
            // makes this false and it stays so.
            inOrder = inOrder && done == last + 1;
            last = done;
        });
    // The EXPECT forms are needed here: a failing ASSERT returns without a value, which does not
    // compile in a function that returns one.
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(last, count);
    return sum.load();
}

TEST(Workers, TheHelperThreadsAreKeptBetweenCalls) {
    // Kernel thread ids, which a thread started anew does not take again soon.
    std::mutex lock;
    std::set<pid_t> helpers;
    const pid_t caller = gettid();
    for (int call = 0; call < 50; ++call)
        TWorkers(6).For(
            600, std::int64_t{1} << 30,
            [&](int, int) {
                // Long enough that the helpers take chunks too.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                const std::lock_guard<std::mutex> hold(lock);
                // The caller may take chunks too, so its id is kept out and the set holds helpers
                // only.
                if (gettid() != caller) helpers.insert(gettid());
            },
            [](int) {});
    // A few threads served every call, and they are still there, parked,
    // holding off signals (which are the main thread's to take).
    EXPECT_GE(helpers.size(), 1u);
    // If each call had started a new helper that took a chunk, there would be 50 ids or more.
    EXPECT_LT(helpers.size(), 50u);
    for (const pid_t tid : helpers) {
        // The kernel keeps this entry only while the thread exists, so opening it shows that the
        // helper has outlived the calls.
        std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
        ASSERT_TRUE(status) << tid;
        std::string line;
        unsigned long long blocked = 0;
        // The prefix is 7 characters long, and stoull skips the blank after it and reads the mask
        // as hexadecimal. Without such a line the mask stays 0 and the check below fails.
        while (std::getline(status, line))
            if (line.rfind("SigBlk:", 0) == 0) blocked = std::stoull(line.substr(7), nullptr, 16);
        // Signal n is bit n - 1 of the mask: SIGTERM is 15, so bit 14 (0x4000) has to be set.
        EXPECT_TRUE(blocked >> (SIGTERM - 1) & 1) << tid;
    }
}

TEST(Workers, WorkCountedBySizeTakesNoMoreThreadsThanItsMost) {
    for (const int most : {1, 3}) {
        std::mutex lock;
        std::set<std::thread::id> working;
        TWorkers(0, most).For(
            200, std::int64_t{1} << 40,
            [&](int, int) {
                // The pause gives a thread beyond the limit time to take a chunk and so show up in
                // the set.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                const std::lock_guard<std::mutex> hold(lock);
                working.insert(std::this_thread::get_id());
            },
            [](int) {});
        // The caller's id is not left out here, so it counts towards the limit: with 1, the 200
        // items must stay on a single thread.
        EXPECT_LE(static_cast<int>(working.size()), most);
    }
}

TEST(Workers, CallsFromSeveralThreadsAtOnceAndFromInsideWorkEachFinish) {
    constexpr int kCallers = 6, kCalls = 40, kCount = 500;
    std::atomic<int> wrong{0};
    {
        // The jthreads join when this vector is destroyed at the end of the block, so the count of
        // wrong sums is read only after the callers have finished.
        std::vector<std::jthread> callers;
        for (int c = 0; c < kCallers; ++c)
            callers.emplace_back([&, c] {
                // The thread counts run from 2 to 8: caller 5 in its call 3 asks for 2 + 8 % 7 =
                // 3. The right sum is 500 * 499 / 2 = 124750. The caller's number is captured by
                // value because the loop outside goes on changing it.
                for (int call = 0; call < kCalls; ++call)
                    if (Sum(2 + (c + call) % 7, kCount) != kCount * (kCount - 1) / 2) ++wrong;
            });
    }
    EXPECT_EQ(wrong.load(), 0);
    // Every item's work is itself a call on threads, while the outer call
    // holds the helpers.
    std::atomic<std::int64_t> total{0};
    TWorkers(4).For(
        16, std::int64_t{1} << 30,
        [&](int begin, int end) {
            // An inner call that waited for the outer call's helpers to come free could hang,
            // since the outer call is itself waiting for this item. Each item adds 4950, so 16 of
            // them give 79200.
            for (int k = begin; k < end; ++k) total += Sum(4, 100);
        },
        [](int) {});
    EXPECT_EQ(total.load(), 16 * (100 * 99 / 2));
}

// Copies of what a construction produced, so that they outlive the game and its shell. Boxes holds
// seven numbers per piece: a difference at index i belongs to piece i / 7.
struct TResult {
    std::vector<std::int32_t> Boxes, Keys;
    std::vector<std::uint8_t> Masks;
    std::vector<std::uint8_t> Image;
    std::vector<std::string> Status;
    int SlotWidth = 0;
};

TResult Build(int threads, int w, int h, int wanted, int irregularity, bool rotate) {
    test::TRecordingShell shell;
    TPieces game(shell);
    game.WorkerThreads = threads;
    game.Picture = test::TestPicture(w, h);
    game.OverlayPicture = game.Picture;
    game.PieceCountWanted = wanted;
    game.Irregularity = irregularity;
    // With the seed fixed, two calls that differ only in the thread count must give equal results.
    game.CutSeed = 9001;
    game.BuildPieces();
    // Turning works on the finished pieces, so it follows the build; the sheets and boxes are read
    // only after it.
    if (rotate) {
        game.RotationEnabled = true;
        game.SetAllTurns(true);
    }
    TResult r;
    for (const TFormPiece* p : game.PieceItems) {
        r.Boxes.insert(r.Boxes.end(), {p->HomeX, p->HomeY, p->Width, p->Height, p->SheetX, p->SheetY, p->Rotation});
        r.Keys.push_back(p->ColorKey);
    }
    r.Masks.assign(game.OutlineSheet.Data(), game.OutlineSheet.Data() + game.OutlineSheet.ByteSize());
    // Appended behind the outline sheet, so one comparison covers both.
    r.Masks.insert(r.Masks.end(), game.MaskSheet.Data(), game.MaskSheet.Data() + game.MaskSheet.ByteSize());
    r.Image.assign(game.ImageSheet.Data(),
                   game.ImageSheet.Data() + static_cast<std::size_t>(game.SheetWidth) * game.SheetHeight);
    r.Status = shell.Status;
    r.SlotWidth = game.SlotWidth;
    return r;
}

TEST(Workers, TheConstructionIsTheSameAtAnyThreadCount) {
    struct TCase {
        int w, h, wanted, irregularity;
        bool rotate;
    };
    // Irregularity 20 makes lines cross, so that regions reach past their
    // flood windows and some cells share one: the whole-raster fallback.
    for (const TCase c : {TCase{640, 480, 300, 8, false}, TCase{700, 500, 600, 20, false}, TCase{300, 200, 40, 0, true},
                          TCase{640, 480, 300, 10, true}}) {
        const TResult one = Build(1, c.w, c.h, c.wanted, c.irregularity, c.rotate);
        for (int threads : {3, 8}) {
            const TResult many = Build(threads, c.w, c.h, c.wanted, c.irregularity, c.rotate);
            const std::string what = std::to_string(c.wanted) + " pieces, irregularity " +
                                     std::to_string(c.irregularity) + ", " + std::to_string(threads) + " threads";
            EXPECT_EQ(many.SlotWidth, one.SlotWidth) << what;
            EXPECT_EQ(many.Boxes, one.Boxes) << what;
            EXPECT_EQ(many.Keys, one.Keys) << what;
            EXPECT_TRUE(many.Masks == one.Masks) << what;
            EXPECT_TRUE(many.Image == one.Image) << what;
            // The status texts must match in number and order too, so what the user is shown may
            // not depend on the thread count.
            EXPECT_EQ(many.Status, one.Status) << what;
        }
    }
}

}  // namespace
}  // namespace pzm
