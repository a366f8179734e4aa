#pragma once
// A file descriptor closed on every path out of its scope (header-only: the
// static launcher uses it too).

#include <unistd.h>

namespace pzm {

class TOwnedFd {
public:
    explicit TOwnedFd(int fd) : FFd(fd) {}
    ~TOwnedFd() {
        if (FFd >= 0) ::close(FFd);
    }
    TOwnedFd(const TOwnedFd&) = delete;
    TOwnedFd& operator=(const TOwnedFd&) = delete;
    int Get() const { return FFd; }
    // Hands the descriptor over: it is no longer closed here.
    int Release() {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }
    // Closes now, reporting a failed close (a late write error).
    bool Close() { return ::close(Release()) == 0; }

private:
    int FFd;
};

}  // namespace pzm
