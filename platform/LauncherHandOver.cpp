/*
 * Validates two environment variables on first use and caches each outcome, failures included, for
 * the life of the process.
 */
#include "platform/LauncherHandOver.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "platform/HostEnvironment.h"

namespace pzm {

namespace {

int ReadGiftDescriptor() {
    const char* text = std::getenv(kGiftFdVariable);
    if (!text) return -1;
    const std::string_view s(text);
    int fd = -1;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), fd);
    // "7x" parses as 7 but leaves end at the x, so it is refused, as are "-3" and an empty text.
    if (error != std::errc() || end != s.data() + s.size() || fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const int flags = ::fcntl(fd, F_GETFD);
    // The other descriptor flags are kept; if the flag cannot be set, the descriptor is refused.
    if (flags < 0 || ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != 0) return -1;
    return fd;
}

}  // namespace

int LauncherGiftDescriptor() {
    static const int fd = ReadGiftDescriptor();
    return fd;
}

const std::string& LauncherRuntime() {
    static const std::string folder = [] {
        const char* text = std::getenv(kRuntimeVariable);
        // An empty text fails the test on its terminating zero.
        return std::string(text && text[0] == '/' ? text : "");
    }();
    return folder;
}

}  // namespace pzm
