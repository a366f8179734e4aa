/*
 * Collects a descriptor's remaining bytes in 64 KiB pieces until read returns 0, starting at its
 * current position.
 */
#include "ReadToEnd.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "LaunchError.h"

namespace pzm::launch {

std::string ReadToEnd(int fd, const std::string& what) {
    std::string bytes;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may change errno before the exception is built.
            const int error = errno;
            ::close(fd);
            throw SystemError(what, error);
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

}  // namespace pzm::launch
