/*
 * Reads the parts of a gift out of its file: the trailer from the last bytes, then the picture and
 * the music from the offsets and sizes the trailer gives. The picture comes back in memory, while
 * the music is copied in chunks to a temporary file whose path is returned. The block functions
 * work on a file that is already open, and the functions taking a path open it for that one call.
 * Failures are thrown, and a temporary file that is not finished is removed on the way out.
 */
#include "gift/GiftFile.h"

#include "gift/ReadFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/LauncherHandOver.h"

namespace pzm {

namespace {

// Holds off every asynchronous signal while it lives.
class TSignalsHeld {
public:
    // Only the calling thread's mask changes. The old mask is kept rather than cleared, so signals
    // that were blocked before stay blocked afterwards.
    TSignalsHeld() {
        sigset_t all;
        ::sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, &FOld);
    }
    ~TSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &FOld, nullptr); }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t FOld{};
};

// A new temporary file; removed again unless Keep() is called. The watch
// learns of the file before a signal can end the program.
class TTempFile {
public:
    // The watch is held by reference and called again from the destructor, so it must outlive this
    // object.
    TTempFile(std::string tmpl, const TTempFileWatch& watch) : FPath(std::move(tmpl)), FWatch(watch) {
        const TSignalsHeld held;
        // mkstemp writes the chosen name over the X characters in FPath itself, so from here on
        // FPath is the real path.
        FFd = ::mkstemp(FPath.data());
        if (FFd < 0) throw EError("Cannot create file " + FPath + " (" + std::strerror(errno) + ")");
        if (FWatch) FWatch(FPath);
    }
    ~TTempFile() {
        if (FFd >= 0) ::close(FFd);
        if (!FKept) {
            ::unlink(FPath.c_str());
            // The empty path is reported only after the file is gone, so the watch knows the name
            // for as long as the file may exist.
            if (FWatch) FWatch(std::string());
        }
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    // A chunk of zeros is skipped over, leaving a hole that Keep() closes
    // with the file's length.
    void WriteOrSkip(const std::uint8_t* data, std::size_t size) {
        if (std::all_of(data, data + size, [](std::uint8_t b) { return b == 0; })) {
            // FLength counts skipped zeros too. The seek alone does not lengthen the file, so a
            // skipped last chunk is missing until Keep() sets the length.
            FLength += static_cast<off_t>(size);
            if (::lseek(FFd, FLength, SEEK_SET) < 0) Fail(errno);
            return;
        }
        Write(data, size);
    }
    void Write(const std::uint8_t* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(FFd, data, size);
            if (n < 0 && errno == EINTR) continue;
            // A write that takes no bytes sets no error number, so it is reported as a full disk
            // instead of being retried forever.
            if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
            FLength += n;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }
    std::string Keep() {
        if (::ftruncate(FFd, FLength) != 0) Fail(errno);
        if (::close(FFd) != 0) {
            // Keeps the destructor from closing the descriptor a second time. FKept is still
            // false, so the file is removed.
            FFd = -1;
            throw EError("Cannot write file " + FPath + " (" + std::strerror(errno) + ")");
        }
        FFd = -1;
        FKept = true;
        return FPath;
    }

private:
    [[noreturn]] void Fail(int error) const {
        throw EError("Cannot write file " + FPath + " (" + std::strerror(error) + ")");
    }

    std::string FPath;
    const TTempFileWatch& FWatch;
    int FFd = -1;
    off_t FLength = 0;
    bool FKept = false;
};

// Absolute, so that the returned path stays valid whatever the current folder.
std::string TempDirectory() {
    const char* dir = std::getenv("TMPDIR");
    std::string d = dir && *dir ? dir : "/tmp";
    if (d.front() != '/') {
        std::error_code ec;
        const std::filesystem::path cwd = std::filesystem::current_path(ec);
        if (!ec) d = (cwd / d).string();
    }
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d;
}

}  // namespace

TReadFile::TReadFile(const std::string& path) : FFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (FFd < 0 || ::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // The destructor does not run when a constructor throws, so a descriptor that was opened
        // has to be closed here.
        if (FFd >= 0) ::close(FFd);
        throw EFOpenError(path);
    }
    FSize = st.st_size;
}

TReadFile::~TReadFile() { ::close(FFd); }

void TReadFile::CheckRange(long long offset, long long size) const {
    // Compares with what is left behind offset instead of adding, which could overflow. In a file
    // of 100 bytes, offset 90 allows size 10 but not 11.
    if (offset < 0 || size < 0 || offset > FSize || size > FSize - offset) throw EReadError();
}

void TReadFile::ReadAt(long long offset, std::uint8_t* to, std::size_t size) const {
    while (size > 0) {
        const ssize_t n = ::pread(FFd, to, size, offset);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the block was complete, for instance because it shrank
        // after its size was taken.
        if (n <= 0) throw EReadError();
        to += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
}

TGiftTrailerBytes ReadTrailerBlock(const TReadFile& file) {
    if (file.Size() < static_cast<long long>(kGiftTrailerSize)) throw EStreamError();
    TGiftTrailerBytes bytes;
    file.ReadAt(file.Size() - static_cast<long long>(kGiftTrailerSize), bytes.data(), bytes.size());
    return bytes;
}

std::vector<std::uint8_t> ReadPictureBlock(const TReadFile& file, const GiftTrailer& trailer) {
    file.CheckRange(trailer.PictureOffset, trailer.PictureSize);
    // Checked before the buffer is allocated, so that a size from the trailer cannot ask for more
    // memory than the limit.
    if (trailer.PictureSize > kMaxPictureBytes)
        throw EError("The picture is too large to cut (" + std::to_string(trailer.PictureSize) +
                     " bytes of JPEG data)");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(trailer.PictureSize));
    file.ReadAt(trailer.PictureOffset, bytes.data(), bytes.size());
    return bytes;
}

std::string CopyMusicBlock(const TReadFile& file, const GiftTrailer& trailer, const TTempFileWatch& watch) {
    if (!trailer.HasMusic()) return {};
    file.CheckRange(trailer.MusicOffset, trailer.MusicSize);
    if (trailer.MusicSize > kMaxMusicBytes) throw ESongTooLarge(trailer.MusicSize);
    // Created only after the checks above. If a read or write below throws, the destructor removes
    // the partial copy.
    TTempFile temp(TempDirectory() + "/jigXXXXXX", watch);
    std::vector<std::uint8_t> chunk(64 * 1024);
    long long offset = trailer.MusicOffset;
    long long left = trailer.MusicSize;
    // A song of 150000 bytes goes in steps of 65536, 65536 and 18928.
    while (left > 0) {
        const auto n = static_cast<std::size_t>(std::min<long long>(left, static_cast<long long>(chunk.size())));
        file.ReadAt(offset, chunk.data(), n);
        temp.WriteOrSkip(chunk.data(), n);
        offset += static_cast<long long>(n);
        left -= static_cast<long long>(n);
    }
    // From here the file is no longer removed by temp, so deleting it is up to whoever receives
    // the path.
    return temp.Keep();
}

TGiftTrailerBytes ReadGiftTrailerBytes(const std::string& path) { return ReadTrailerBlock(TReadFile(path)); }

GiftTrailer ReadGiftTrailer(const std::string& path) { return DecodeGiftTrailer(ReadGiftTrailerBytes(path)); }

std::vector<std::uint8_t> ReadPictureBytes(const std::string& path, const GiftTrailer& trailer) {
    return ReadPictureBlock(TReadFile(path), trailer);
}

std::string ExtractMusic(const std::string& path, const GiftTrailer& trailer, const TTempFileWatch& watch) {
    if (!trailer.HasMusic()) return {};
    return CopyMusicBlock(TReadFile(path), trailer, watch);
}

std::string OwnExecutablePath() {
    if (const int fd = LauncherGiftDescriptor(); fd >= 0) return "/proc/self/fd/" + std::to_string(fd);
    std::string buf(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) throw EError("Cannot find the program's own file");
        // readlink cuts a long path without an error, so a completely filled buffer may hold only
        // part of it. A path of exactly 256 bytes is therefore read again with 512.
        if (static_cast<std::size_t>(n) < buf.size()) {
            buf.resize(static_cast<std::size_t>(n));
            return buf;
        }
        buf.resize(buf.size() * 2);
    }
}

}  // namespace pzm
