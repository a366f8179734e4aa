#include "Extract.h"

#include <fcntl.h>
#include <ftw.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "LaunchError.h"
#include "platform/OwnedFd.h"

namespace pzm::launch {

namespace {

constexpr std::size_t kOutChunk = 4 << 20;
// More decoder threads than this gain little on a runtime's few blocks.
constexpr std::uint32_t kMostThreads = 8;

std::string Damaged(lzma_ret r) {
    switch (r) {
        case LZMA_MEM_ERROR:
        case LZMA_MEMLIMIT_ERROR:
            return "out of memory while unpacking the runtime";
        case LZMA_BUF_ERROR:
            return "the runtime's data is cut short";
        case LZMA_NO_CHECK:
        case LZMA_UNSUPPORTED_CHECK:
            return "the runtime's data is damaged (its check is missing)";
        case LZMA_FORMAT_ERROR:
            return "the runtime's data is damaged (not an xz stream)";
        case LZMA_OPTIONS_ERROR:
            return "the runtime's data is damaged (unknown options)";
        default:
            return "the runtime's data is damaged (a check or a structure is wrong)";
    }
}

// The stream's bytes, read whole: the decoder hands every block to a
// thread at once instead of as the reading reaches it.
std::vector<std::uint8_t> ReadStream(int fd, std::uint64_t offset, std::uint64_t size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw SystemError("reading the runtime", errno);
    const std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
    if (offset > fileSize || size > fileSize - offset) throw ELaunch("the runtime's data is cut short");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw SystemError("reading the runtime", errno);
        if (got == 0) throw ELaunch("the runtime's data is cut short");
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

// The decompressed bytes of the data stream, in order, pulled in pieces;
// blocks are decoded ahead on the processors while the caller writes.
class TDataStream {
public:
    TDataStream(int fd, std::uint64_t offset, std::uint64_t size) : FIn(ReadStream(fd, offset, size)), FOut(kOutChunk) {
        lzma_mt mt{};
        // Fails at the first error, which a damaged block's check is.
        mt.flags = LZMA_TELL_NO_CHECK | LZMA_TELL_UNSUPPORTED_CHECK | LZMA_FAIL_FAST;
        mt.threads = std::clamp<std::uint32_t>(lzma_cputhreads(), 1, kMostThreads);
        // Beyond this the decoder works on fewer threads, never stops.
        const std::uint64_t memory = lzma_physmem();
        mt.memlimit_threading = memory > 0 ? memory / 4 : std::uint64_t{256} << 20;
        mt.memlimit_stop = UINT64_MAX;
        const lzma_ret r = lzma_stream_decoder_mt(&FLzma, &mt);
        if (r != LZMA_OK) throw ELaunch(Damaged(r));
        FLzma.next_in = FIn.data();
        FLzma.avail_in = FIn.size();
    }
    ~TDataStream() { lzma_end(&FLzma); }
    TDataStream(const TDataStream&) = delete;
    TDataStream& operator=(const TDataStream&) = delete;

    // The next piece of at most max bytes; throws when the stream ends early.
    std::pair<const char*, std::size_t> Next(std::size_t max) {
        if (FOutPos == FOutEnd) Refill();
        const std::size_t n = std::min(max, FOutEnd - FOutPos);
        const char* p = reinterpret_cast<const char*>(FOut.data()) + FOutPos;
        FOutPos += n;
        return {p, n};
    }
    // The stream must end exactly after the last file, and where the file
    // says it ends.
    void Finish() {
        if (FOutPos == FOutEnd && !FStreamDone) {
            FOutPos = 0;
            FOutEnd = Pump();
        }
        if (FOutPos != FOutEnd || !FStreamDone || FLzma.avail_in != 0)
            throw ELaunch("the runtime's data does not end where its list says");
    }

private:
    void Refill() {
        FOutPos = FOutEnd = 0;
        while (FOutEnd == 0) {
            if (FStreamDone) throw ELaunch("the runtime's data is cut short");
            FOutEnd = Pump();
        }
    }

    // Decompresses until some bytes come out or the stream ends; the bytes
    // put out.
    std::size_t Pump() {
        for (;;) {
            FLzma.next_out = FOut.data();
            FLzma.avail_out = FOut.size();
            const lzma_ret r = lzma_code(&FLzma, LZMA_FINISH);
            const std::size_t produced = FOut.size() - FLzma.avail_out;
            FStreamDone = r == LZMA_STREAM_END;
            if (r != LZMA_OK && r != LZMA_STREAM_END) throw ELaunch(Damaged(r));
            if (produced > 0 || FStreamDone) return produced;
        }
    }

    lzma_stream FLzma = LZMA_STREAM_INIT;
    std::vector<std::uint8_t> FIn;
    std::vector<std::uint8_t> FOut;
    std::size_t FOutPos = 0;
    std::size_t FOutEnd = 0;
    bool FStreamDone = false;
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
