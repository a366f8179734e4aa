// pzpack: makes the portable player, the launcher followed by its runtime.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LaunchError.h"
#include "Manifest.h"
#include "ReadToEnd.h"
#include "RuntimeRecord.h"
#include "XzPack.h"
#include "platform/Sha256.h"

namespace pzm::launch {
namespace {

// Goes to stdout for -h and to stderr after an error message. The thread default it states is the
// clamp to 1..4 in PackXz, so the two have to change together.
constexpr const char* kUsage =
    "Usage: pzpack --launcher LAUNCHER --runtime RT -o OUT [--level N[e]]\n"
    "              [--block-size N[K|M]] [--threads N]\n"
    "\n"
    "Writes the portable player OUT: the static launcher LAUNCHER, then the\n"
    "runtime folder RT as a list of its entries (relative paths, modes, sizes)\n"
    "and one xz stream of its files' bytes, and records their places and the\n"
    "runtime's digest in the launcher's placeholder. The same input gives the\n"
    "same bytes. RT holds folders, regular files and relative links that stay\n"
    "inside it; RT/environment lists NAME=VALUE (${RT} is the runtime's folder\n"
    "when it runs) or -NAME lines for the player.\n"
    "\n"
    "  --launcher FILE  the pzm-launcher program\n"
    "  --runtime DIR    the runtime folder (lib/, bin/pazzelmoor-gift, ...)\n"
    "  -o FILE          the portable player to write (mode 0755)\n"
    "  --level N[e]     xz preset, 0 to 9, e for its extreme variant (default 9e)\n"
    "  --block-size N   the largest block, in bytes, K or M (default 8M): the\n"
    "                   receiver decodes blocks in parallel\n"
    "  --threads N      compression threads (default: the processors, at most\n"
    "                   4, beside the build's other jobs; the output does not\n"
    "                   depend on it)\n"
    "\n"
    "A gift is then made with giftpack make --player OUT.\n";

// main refuses to go on while one of the three paths is empty. Xz keeps its own defaults for
// options that are not given.
struct TOptions {
    std::string Launcher, Runtime, Out;
    TXzOptions Xz;
};

// ReadToEnd takes over the descriptor and closes it on success and on failure, so there is no
// close here.
std::string ReadAll(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw SystemError("cannot open " + path, errno);
    return ReadToEnd(fd, "cannot read " + path);
}

// Every entry under root, folders before what they hold, names in byte order.
void Walk(const std::string& root, const std::string& relative, TManifest& m) {
    const std::string dirPath = relative.empty() ? root : root + "/" + relative;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(dirPath.c_str()), ::closedir);
    if (!dir) throw SystemError("cannot read the folder " + dirPath, errno);
    std::vector<std::string> names;
    while (const dirent* d = ::readdir(dir.get()))
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0) names.emplace_back(d->d_name);
    // readdir gives names in whatever order the file system has them. Sorting makes the manifest,
    // and with it the order of the data and the digest, the same for the same folder on every
    // machine.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        TManifestEntry e;
        e.Path = relative.empty() ? name : relative + "/" + name;
        const std::string full = root + "/" + e.Path;
        struct stat st {};
        // lstat, not stat: a link has to be recorded as a link, not as the file or folder it
        // points to.
        if (::lstat(full.c_str(), &st) != 0) throw SystemError("cannot look at " + full, errno);
        // Only the permission bits are kept; set-user-ID, set-group-ID and sticky bits are
        // dropped.
        e.Mode = st.st_mode & 0777;
        if (S_ISDIR(st.st_mode)) {
            e.Kind = TEntryKind::Folder;
            m.Entries.push_back(e);
            Walk(root, e.Path, m);
        } else if (S_ISREG(st.st_mode)) {
            e.Kind = TEntryKind::File;
            // CompressData compares this size with the bytes it reads later.
            e.Size = static_cast<std::uint64_t>(st.st_size);
            m.Entries.push_back(e);
        } else if (S_ISLNK(st.st_mode)) {
            e.Kind = TEntryKind::Link;
            // A link's own mode means nothing on Linux, so a fixed value keeps it from changing
            // the output.
            e.Mode = 0777;
            std::string target(4096, '\0');
            const ssize_t n = ::readlink(full.c_str(), target.data(), target.size());
            if (n < 0) throw SystemError("cannot read the link " + full, errno);
            // readlink writes no terminating NUL and returns the length, so the string is cut to
            // exactly that.
            target.resize(static_cast<std::size_t>(n));
            e.Target = target;
            m.Entries.push_back(e);
        } else {
            throw ELaunch(full + " is neither a folder, a file nor a link");
        }
    }
}

// The files' bytes in manifest order as an xz stream; digest receives them raw.
std::string CompressData(const std::string& root, const TManifest& m, const TOptions& o, TSha256& digest) {
    std::vector<std::string> files;
    for (const TManifestEntry& e : m.Entries) {
        if (e.Kind != TEntryKind::File) continue;
        std::string bytes = ReadAll(root + "/" + e.Path);
        // The manifest is already serialized and hashed with the old size, and the stream has no
        // marks between files: one file of another length would shift the place of all files after
        // it.
        if (bytes.size() != e.Size) throw ELaunch(root + "/" + e.Path + " changed while it was packed");
        // Hashing the raw bytes keeps the digest free of the compression settings: the same
        // runtime packed with --level 1 or 9e gets the same digest and so the same cache folder.
        digest.Update(bytes.data(), bytes.size());
        files.push_back(std::move(bytes));
    }
    return PackXz(files, o.Xz);
}

// The offset of the launcher's empty placeholder; it must be there once.
std::size_t FindPlaceholder(const std::string& launcher) {
    // The whole 96-byte record is searched for, the magic and the zeros after it. A bare copy of
    // the magic text does not match, nor does a launcher whose record is already filled in.
    const TRuntimeRecord empty = EmptyRuntimeRecord();
    const std::string_view want(reinterpret_cast<const char*>(&empty), sizeof empty);
    const std::size_t at = launcher.find(want);
    if (at == std::string::npos || launcher.find(want, at + 1) != std::string::npos)
        throw ELaunch("the launcher holds no single empty runtime placeholder");
    return at;
}

// The launcher is checked first, so that a wrong one fails before the slow compression. The digest
// takes the manifest and then the files' raw bytes, so a changed mode, name or link target gives a
// new digest just as changed contents do.
void Pack(const TOptions& o) {
    std::string launcher = ReadAll(o.Launcher);
    const std::size_t place = FindPlaceholder(launcher);
    TManifest m;
    Walk(o.Runtime, "", m);
    CheckManifest(m);
    const std::string manifest = m.Serialize();
    TSha256 digest;
    digest.Update(manifest.data(), manifest.size());
    const std::string data = CompressData(o.Runtime, m, o, digest);

    TRuntimeRecord r = EmptyRuntimeRecord();
    // The parts follow each other without gaps, in the order the write loop below uses. A launcher
    // of 1000 bytes and a manifest of 200 give ManifestOffset 1000 and DataOffset 1200.
    r.ManifestOffset = launcher.size();
    r.ManifestSize = manifest.size();
    r.DataOffset = r.ManifestOffset + r.ManifestSize;
    r.DataSize = data.size();
    r.RawSize = m.DataSize();
    // 32 hex digits are the first 128 bits of the SHA-256. Digest has room for 40 characters, and
    // the 8 left over stay zero from the empty record, which terminates the text.
    const std::string hex = digest.HexDigest().substr(0, 32);
    std::memcpy(r.Digest, hex.data(), hex.size());
    // Overwrites the placeholder with a record of the same length, so launcher.size() and the
    // offsets taken from it still hold.
    std::memcpy(launcher.data() + place, &r, sizeof r);

    // Written beside OUT and renamed at the end: the rename stays on one file system and replaces
    // OUT in one step, so a half-written player never stands under that name.
    const std::string temp = o.Out + ".pzpack-tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    if (fd < 0) throw SystemError("cannot write " + temp, errno);
    bool ok = true;
    // as_const gives all three pointers the same type, const std::string*, which the braced list
    // needs.
    for (const std::string* part : {&std::as_const(launcher), &manifest, &data}) {
        for (std::size_t done = 0; ok && done < part->size();) {
            const ssize_t n = ::write(fd, part->data() + done, part->size() - done);
            // An interrupted write is repeated, and a short one continues from done. After a
            // failure ok also keeps the remaining parts from being written.
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<std::size_t>(n);
        }
    }
    // Taken before fchmod and close, which can overwrite errno.
    const int error = errno;
    // The mode given to open is reduced by the umask (077 would leave 0700) and has no effect on a
    // temporary file that already exists. ok stands last here and in the next line so that both
    // calls run even after a failed write.
    ok = ::fchmod(fd, 0755) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), o.Out.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw SystemError("cannot write " + o.Out, error ? error : EIO);
    }
    std::printf("%s: launcher %zu bytes, runtime %zu entries, %llu bytes in %zu (digest %s)\n", o.Out.c_str(),
                launcher.size(), m.Entries.size(), static_cast<unsigned long long>(r.RawSize), data.size(),
                hex.c_str());
}

// Reads a whole decimal number from 0 to 1000. Trailing characters are refused, and a number too
// large for long comes back from strtol as its limit, which the upper bound refuses.
int Number(const std::string& text, const char* what) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 1000) throw ELaunch(std::string("bad ") + what + ": " + text);
    return static_cast<int>(v);
}

// "9e" becomes level 9 with Extreme set, "6" level 6 without it. A lone "e" leaves no digits,
// which Number refuses.
void Level(const std::string& text, TXzOptions& xz) {
    const bool extreme = !text.empty() && text.back() == 'e';
    const int level = Number(extreme ? text.substr(0, text.size() - 1) : text, "level");
    if (level > 9) throw ELaunch("the level must lie in 0..9");
    xz.Level = static_cast<std::uint32_t>(level);
    xz.Extreme = extreme;
}

// "8M" is 8 << 20 = 8388608 and "4K" is 4096, the smallest size allowed; a number without a unit
// counts bytes. v is bounded before it is shifted, so the shift cannot overflow 64 bits: at most
// 2^30 << 20 = 2^50.
std::size_t BlockSize(const std::string& text) {
    const char unit = text.empty() ? '\0' : text.back();
    const int shift = unit == 'K' ? 10 : unit == 'M' ? 20 : 0;
    char* end = nullptr;
    const std::string digits = shift ? text.substr(0, text.size() - 1) : text;
    const unsigned long long v = std::strtoull(digits.c_str(), &end, 10);
    // At least 4 KiB, at most 1 GiB: an LZMA2 dictionary's bounds.
    if (digits.empty() || *end != '\0' || v == 0 || v > (1ull << 30) || (v << shift) < 4096 ||
        (v << shift) > (1ull << 30))
        throw ELaunch("bad block size: " + text + " (4096 to 1G)");
    return static_cast<std::size_t>(v << shift);
}

}  // namespace
}  // namespace pzm::launch

int main(int argc, char** argv) {
    using namespace pzm::launch;
    TOptions o;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            // Tested before a value is asked for, since help is the one option without a value.
            if (a == "-h" || a == "--help") {
                std::fputs(kUsage, stdout);
                return 0;
            }
            if (i + 1 >= argc) throw ELaunch("missing value after " + a);
            // The next argument is taken as the value whatever it looks like, even with a leading
            // dash. An option given twice keeps its last value.
            const std::string v = argv[++i];
            if (a == "--launcher")
                o.Launcher = v;
            else if (a == "--runtime")
                o.Runtime = v;
            else if (a == "-o" || a == "--output")
                o.Out = v;
            else if (a == "--level")
                Level(v, o.Xz);
            else if (a == "--block-size")
                o.Xz.BlockSize = BlockSize(v);
            else if (a == "--threads")
                o.Xz.Threads = static_cast<unsigned>(Number(v, "thread count"));
            else
                throw ELaunch("unknown option " + a);
        }
        if (o.Launcher.empty() || o.Runtime.empty() || o.Out.empty())
            throw ELaunch("--launcher, --runtime and -o are needed");
        Pack(o);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pzpack: %s\n%s", e.what(), kUsage);
        return 2;
    }
}
