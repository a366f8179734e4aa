// Stands in for the player inside a small runtime of the launcher tests:
// writes what it was started with to $FAKE_PLAYER_OUT.* and, with
// FAKE_PLAYER_WAIT set, waits for a signal; exits with $FAKE_PLAYER_STATUS.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/HostEnvironment.h"

extern char** environ;

int main(int argc, char** argv) {
    const char* out = std::getenv("FAKE_PLAYER_OUT");
    if (!out) return 99;
    const std::string base = out;
    {
        std::ofstream f(base + ".tmp");
        f << "argv0=" << argv[0] << "\n";
        for (int i = 1; i < argc; ++i) f << "arg=" << argv[i] << "\n";
        const char* rt = std::getenv(pzm::kRuntimeVariable);
        f << "runtime=" << (rt ? rt : "") << "\n";
        const char* fd = std::getenv(pzm::kGiftFdVariable);
        struct stat st {};
        if (fd && ::fstat(std::atoi(fd), &st) == 0) f << "gift=" << st.st_size << " " << st.st_ino << "\n";
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);)
            if (line.find("/libc.so.6") != std::string::npos) {
                f << "libc=" << line.substr(line.find('/')) << "\n";
                break;
            }
        std::ofstream env(base + ".env");
        for (char** e = environ; *e; ++e) env << *e << "\n";
        std::ofstream host(base + ".hostenv");
        for (const std::string& e : pzm::HostEnvironment()) host << e << "\n";
    }
    std::rename((base + ".tmp").c_str(), base.c_str());
    if (std::getenv("FAKE_PLAYER_WAIT")) ::pause();
    const char* status = std::getenv("FAKE_PLAYER_STATUS");
    return status ? std::atoi(status) : 0;
}
