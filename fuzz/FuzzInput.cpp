/*
 * Puts a byte buffer behind a path that a file reader can open, screens JPEG data by its declared
 * size, and sets the directory for temporary files. The in-memory file keeps one descriptor and
 * one path, so each Fill replaces the contents behind the same path.
 */
#include "fuzz/FuzzInput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace pzmfuzz {

TInputFile::TInputFile() : FFd(::memfd_create("fuzz-gift", MFD_CLOEXEC)) {
    if (FFd < 0) throw std::runtime_error("memfd_create failed");
    FPath = "/proc/self/fd/" + std::to_string(FFd);
}

void TInputFile::Fill(const std::uint8_t* data, std::size_t size) {
    // Emptied first, or a shorter input would keep the tail of a longer one before it.
    if (::ftruncate(FFd, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(FFd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
}

bool SmallPicture(const std::vector<std::uint8_t>& jpeg, int maxSide, long long maxPixels) {
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] < 0xC0 || jpeg[i + 1] > 0xCF || jpeg[i + 1] == 0xC4 || jpeg[i + 1] == 0xC8 ||
            jpeg[i + 1] == 0xCC)
            continue;
        // Big-endian, behind the marker, a two-byte length and the precision byte: 00 30 00 40 is
        // 48 high, 64 wide.
        const int h = jpeg[i + 5] << 8 | jpeg[i + 6];
        const int w = jpeg[i + 7] << 8 | jpeg[i + 8];
        if (w > maxSide || h > maxSide || static_cast<long long>(w) * h > maxPixels) return false;
    }
    return true;
}

void UsePrivateTempDirectory() {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    const std::filesystem::path dir = base / ("pzm-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("TMPDIR", dir.c_str(), 1);
}

}  // namespace pzmfuzz
