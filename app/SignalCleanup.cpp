#include "app/SignalCleanup.h"

#include <unistd.h>
#include <csignal>
#include <cstring>

namespace pzm {

namespace {

// Written before the handlers can see it; read only inside them.
char gPath[4096];

extern "C" void RemoveAndDie(int sig) {
    if (gPath[0] != '\0') ::unlink(gPath);  // async-signal-safe
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

void RemoveOnSignal(const std::string& path) {
    static bool installed = false;
    if (path.size() >= sizeof gPath) return;
    std::memcpy(gPath, path.c_str(), path.size() + 1);
    if (installed) return;
    installed = true;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, RemoveAndDie);
}

}  // namespace pzm
