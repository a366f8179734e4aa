/*
 * Checks from inside a SignalFreeThread that signals are blocked there, and afterwards that the
 * starting thread's own mask is unchanged.
 */
#include "platform/SignalFreeThread.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

bool Blocked(int sig) {
    sigset_t now;
    // With a null set this changes nothing and only reads the mask.
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    return sigismember(&now, sig) == 1;
}

TEST(SignalFreeThread, TheThreadBlocksEverySignalAndTheCallerKeepsItsMask) {
    ASSERT_FALSE(Blocked(SIGTERM));
    bool term = false, interrupt = false, hangUp = false;
    pzm::SignalFreeThread([&] {
        term = Blocked(SIGTERM);
        interrupt = Blocked(SIGINT);
        hangUp = Blocked(SIGHUP);
    }).join();
    EXPECT_TRUE(term && interrupt && hangUp);
    EXPECT_FALSE(Blocked(SIGTERM));
    EXPECT_FALSE(Blocked(SIGINT));
}

}  // namespace
