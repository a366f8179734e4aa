#include "app/SignalCleanup.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace pzm {

namespace {

// How long a close asked for by a signal may take before the signal's own end.
constexpr unsigned kGraceSeconds = 1;

// Written before the handlers can see it; read only inside them.
char gPath[4096];
int gPipe[2] = {-1, -1};
volatile std::sig_atomic_t gCloseSignal = 0;

void RemoveSong() {
    if (gPath[0] != '\0') ::unlink(gPath);  // async-signal-safe
}

// The signal's default action now, also from inside its own handler.
[[noreturn]] void DieOf(int sig) {
    std::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    std::raise(sig);
    ::_exit(128 + sig);  // a signal whose default is not to end the process
}

extern "C" void RemoveAndDie(int sig) {
    RemoveSong();
    DieOf(sig);
}

extern "C" void CloseOnSignal(int sig) {
    RemoveSong();
    if (gCloseSignal != 0) DieOf(sig);  // asked twice: no more waiting
    gCloseSignal = sig;
    const int saved = errno;
    const char byte = 1;
    if (::write(gPipe[1], &byte, 1) != 1) DieOf(sig);
    errno = saved;
    ::alarm(kGraceSeconds);
}

extern "C" void GraceOver(int) { DieOf(gCloseSignal != 0 ? gCloseSignal : SIGTERM); }

// Installs handler for sig unless the player was started with sig ignored.
void Install(int sig, void (*handler)(int)) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    struct sigaction act {};
    act.sa_handler = handler;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESTART;
    ::sigaction(sig, &act, nullptr);
}

}  // namespace

void WatchSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    const bool pipeMade = ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) == 0;
    Install(SIGINT, RemoveAndDie);
    for (int sig : {SIGTERM, SIGHUP}) Install(sig, pipeMade ? CloseOnSignal : RemoveAndDie);
    if (pipeMade) Install(SIGALRM, GraceOver);
}

void RemoveOnSignal(const std::string& path) {
    if (path.size() >= sizeof gPath) return;
    std::memcpy(gPath, path.c_str(), path.size() + 1);
    WatchSignals();
}

int CloseRequests() { return gPipe[0]; }

void EndByCloseSignal() {
    if (gCloseSignal == 0) return;
    ::alarm(0);
    DieOf(gCloseSignal);
}

}  // namespace pzm
