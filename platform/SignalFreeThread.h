#pragma once
// A thread that takes no signals, so that they reach the threads that expect
// them: the main thread holds signals off while a temporary file is being
// created and registered for removal, which a signal taken by another thread
// would get around.

#include <pthread.h>

#include <csignal>
#include <thread>
#include <utility>

namespace pzm {

template <class F>
std::jthread SignalFreeThread(F&& f) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    // The new thread starts with every signal blocked; this one gets its own
    // mask back whatever happens.
    struct TRestore {
        const sigset_t& mask;
        ~TRestore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
    } restore{old};
    return std::jthread(std::forward<F>(f));
}

}  // namespace pzm
