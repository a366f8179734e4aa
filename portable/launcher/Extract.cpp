#include "Extract.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "LaunchError.h"
#include "platform/OwnedFd.h"

namespace pzm::launch {

namespace {

constexpr std::size_t kInChunk = 1 << 20;

// The decompressed bytes of the data frame, in order, pulled in pieces.
class TDataStream {
public:
    TDataStream(int fd, std::uint64_t offset, std::uint64_t size)
        : FFd(fd),
          FOffset(offset),
          FLeft(size),
          FContext(ZSTD_createDStream(), ZSTD_freeDStream),
          FIn(kInChunk),
          FOut(ZSTD_DStreamOutSize() * 4) {
        if (!FContext) throw ELaunch("out of memory");
    }
    // The next piece of at most max bytes; throws when the frame ends early.
    std::pair<const char*, std::size_t> Next(std::size_t max) {
        if (FOutPos == FOutEnd) Refill();
        const std::size_t n = std::min(max, FOutEnd - FOutPos);
        const char* p = FOut.data() + FOutPos;
        FOutPos += n;
        return {p, n};
    }
    // The frame must end exactly after the last file.
    void Finish() {
        if (FOutPos == FOutEnd && !FFrameDone) {
            FOutPos = 0;
            FOutEnd = Pump();
        }
        if (FOutPos != FOutEnd || !FFrameDone || FLeft != 0 || FInBuf.pos != FInBuf.size)
            throw ELaunch("the runtime's data does not end where its list says");
    }

private:
    void Refill() {
        FOutPos = FOutEnd = 0;
        while (FOutEnd == 0) {
            if (FFrameDone) throw ELaunch("the runtime's data is cut short");
            FOutEnd = Pump();
        }
    }

    // Decompresses until some bytes come out or the frame ends, reading more
    // of the file only when the decompressor needs it; the bytes put out.
    std::size_t Pump() {
        for (;;) {
            ZSTD_outBuffer out = {FOut.data(), FOut.size(), 0};
            const std::size_t r = ZSTD_decompressStream(FContext.get(), &out, &FInBuf);
            if (ZSTD_isError(r))
                throw ELaunch(std::string("the runtime's data is damaged (") + ZSTD_getErrorName(r) + ")");
            FFrameDone = r == 0;
            if (out.pos > 0 || FFrameDone) return out.pos;
            if (FInBuf.pos < FInBuf.size) continue;
            if (FLeft == 0) throw ELaunch("the runtime's data is cut short");
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(FLeft, FIn.size()));
            ssize_t got;
            do got = ::pread(FFd, FIn.data(), want, static_cast<off_t>(FOffset));
            while (got < 0 && errno == EINTR);
            if (got < 0) throw SystemError("reading the runtime", errno);
            if (got == 0) throw ELaunch("the runtime's data is cut short");
            FOffset += static_cast<std::uint64_t>(got);
            FLeft -= static_cast<std::uint64_t>(got);
            FInBuf = {FIn.data(), static_cast<std::size_t>(got), 0};
        }
    }

    int FFd;
    std::uint64_t FOffset;
    std::uint64_t FLeft;
    std::unique_ptr<ZSTD_DStream, std::size_t (*)(ZSTD_DStream*)> FContext;
    std::vector<char> FIn;
    std::vector<char> FOut;
    ZSTD_inBuffer FInBuf{nullptr, 0, 0};
    std::size_t FOutPos = 0;
    std::size_t FOutEnd = 0;
    bool FFrameDone = false;
};

void WriteAll(int fd, const char* p, std::size_t n, const std::string& path) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) throw SystemError("writing " + path, errno);
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

}  // namespace

void ExtractRuntime(int fd, std::uint64_t dataOffset, std::uint64_t dataSize, const TManifest& manifest,
                    const std::string& folder) {
    CheckManifest(manifest);
    const TOwnedFd root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.Get() < 0) throw SystemError("opening " + folder, errno);
    TDataStream data(fd, dataOffset, dataSize);
    for (const TManifestEntry& e : manifest.Entries) {
        const std::string shown = folder + "/" + e.Path;
        const char* path = e.Path.c_str();
        switch (e.Kind) {
            case TEntryKind::Folder:
                // Made searchable and writable for ourselves whatever its mode says.
                if (::mkdirat(root.Get(), path, (e.Mode & 0777) | 0700) != 0)
                    throw SystemError("making " + shown, errno);
                break;
            case TEntryKind::Link:
                if (::symlinkat(e.Target.c_str(), root.Get(), path) != 0) throw SystemError("making " + shown, errno);
                break;
            case TEntryKind::File: {
                TOwnedFd out(::openat(root.Get(), path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                      (e.Mode & 0777) | 0600));
                if (out.Get() < 0) throw SystemError("making " + shown, errno);
                for (std::uint64_t left = e.Size; left > 0;) {
                    const auto [p, n] = data.Next(static_cast<std::size_t>(std::min<std::uint64_t>(left, 1 << 30)));
                    WriteAll(out.Get(), p, n, shown);
                    left -= n;
                }
                if (!out.Close()) throw SystemError("writing " + shown, errno);
                break;
            }
        }
    }
    data.Finish();
}

void RemoveTree(const std::string& path) {
    ::nftw(
        path.c_str(),
        [](const char* p, const struct stat*, int type, struct FTW*) {
            if (type == FTW_DP)
                ::rmdir(p);
            else
                ::unlink(p);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace pzm::launch
