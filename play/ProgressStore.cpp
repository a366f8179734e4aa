/*
 * Keeps one text file per gift key and replaces it as a whole. Write fills a temporary file in the
 * same folder, syncs it and renames it over the old one, so a reader finds either the old text or
 * the new. A crash in between can leave a temporary file behind, which RemoveLeftovers deletes
 * later by its name and age. Failures are raised as EProgressFile with the path and the system's
 * reason, while a missing file counts as no progress in Read and as done in Remove.
 */
#include "play/ProgressStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace pzm {

namespace {

constexpr const char* kAppFolder = "pazzelmoor-gift";
constexpr const char* kExtension = ".json";
// mkostemp replaces the six X characters, and RemoveLeftovers relies on that count of 6.
constexpr const char* kTempSuffix = ".tmp-XXXXXX";
constexpr mode_t kFolderMode = 0700;
constexpr off_t kMaxFileBytes = 64 << 20;  // far beyond the largest puzzle's file
constexpr std::time_t kLeftoverAge = 60;   // seconds

std::string Reason(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

// Creates the folder and any missing parents for the user alone.
void MakeFolders(const std::string& folder) {
    // For /a/b this makes /a and then /a/b. Starting at 1 skips the root's own slash, and a folder
    // that exists already is no error.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST)
            throw EProgressFile(Reason("Cannot create the folder", part, errno));
    }
}

// Closes a descriptor on every path out.
class TFd {
public:
    explicit TFd(int fd) : FFd(fd) {}
    ~TFd() {
        if (FFd >= 0) ::close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    // Gives up ownership, so the destructor will not close the descriptor a second time.
    int Release() {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }

private:
    int FFd;
};

void WriteAll(int fd, const std::string& text, const std::string& path) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take fewer bytes than asked for, so the loop goes on from where it stopped. A
        // signal before the first byte just repeats the call.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 sets no errno, so it is reported as a full disk rather than repeated
        // forever.
        if (n <= 0) throw EProgressFile(Reason("Cannot write", path, n < 0 ? errno : ENOSPC));
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string TProgressStore::DefaultFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative or empty value is passed over in favour of HOME.
    if (state && state[0] == '/') return std::string(state) + "/" + kAppFolder;
    const char* home = std::getenv("HOME");
    // An empty result means no folder, which Write turns into an error.
    if (!home || home[0] != '/') return {};
    return std::string(home) + "/.local/state/" + kAppFolder;
}

TProgressStore::TProgressStore(std::string folder, const std::string& giftKey)
    : FFolder(std::move(folder)), FPath(FFolder + "/" + giftKey + kExtension) {}

std::optional<std::string> TProgressStore::Read() const {
    // O_NOFOLLOW refuses a symbolic link in the file's place, and O_NONBLOCK keeps the open from
    // hanging on a pipe without a writer.
    TFd fd(::open(FPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw EProgressFile(Reason("Cannot open", FPath, errno));
    }
    struct stat st {};
    // Asked of the open descriptor, not the path, so the checks hold for the very file that is
    // read.
    if (::fstat(fd.Get(), &st) != 0) throw EProgressFile(Reason("Cannot read", FPath, errno));
    if (!S_ISREG(st.st_mode)) throw EProgressFile("Cannot read " + FPath + ": not a regular file");
    if (st.st_size > kMaxFileBytes) throw EProgressFile("Cannot read " + FPath + ": far too large");
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EProgressFile(Reason("Cannot read", FPath, errno));
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Checked again while reading, since the file may grow after fstat. Exactly 64 << 20 =
        // 67108864 bytes still pass.
        if (static_cast<off_t>(text.size()) > kMaxFileBytes)
            throw EProgressFile("Cannot read " + FPath + ": far too large");
    }
    return text;
}

void TProgressStore::Write(const std::string& text) const {
    if (FFolder.empty()) throw EProgressFile("No folder for saved progress (HOME is not set)");
    MakeFolders(FFolder);
    // mkostemp writes the final name into its argument, so it needs a mutable, terminated copy.
    // Staying in the target's folder keeps the rename within one file system.
    std::vector<char> temp(FPath.begin(), FPath.end());
    temp.insert(temp.end(), kTempSuffix, kTempSuffix + std::strlen(kTempSuffix));
    temp.push_back('\0');
    TFd fd(::mkostemp(temp.data(), O_CLOEXEC));  // mode 0600
    if (fd.Get() < 0) throw EProgressFile(Reason("Cannot create a file in", FFolder, errno));
    const std::string tempPath(temp.data());
    try {
        WriteAll(fd.Get(), text, tempPath);
        // The data must be on disk before the rename, or a power cut could leave the final name on
        // an empty or partial file.
        if (::fsync(fd.Get()) != 0) throw EProgressFile(Reason("Cannot write", tempPath, errno));
        // Closed by hand because a destructor could not report a late write error.
        if (::close(fd.Release()) != 0) throw EProgressFile(Reason("Cannot write", tempPath, errno));
        if (::rename(tempPath.c_str(), FPath.c_str()) != 0) throw EProgressFile(Reason("Cannot replace", FPath, errno));
    } catch (...) {
        ::unlink(tempPath.c_str());
        throw;
    }
    // The rename itself reaches the disk with the folder.
    TFd dir(::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failure here is ignored: the new file is already in place.
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

void TProgressStore::Remove() const {
    if (::unlink(FPath.c_str()) != 0 && errno != ENOENT) throw EProgressFile(Reason("Cannot delete", FPath, errno));
}

void TProgressStore::RemoveLeftovers() const {
    DIR* dir = ::opendir(FFolder.c_str());
    if (!dir) return;
    const std::string name = FPath.substr(FFolder.size() + 1);
    // The six X characters are cut off: for k.json the prefix is k.json.tmp- and a match has
    // exactly six characters more.
    const std::string prefix = name + std::string(kTempSuffix).substr(0, std::strlen(kTempSuffix) - 6);
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string path = FFolder + "/" + entry;
        struct stat st {};
        // A young file may belong to another running copy that is still writing it, so an age of
        // 60 seconds is kept and 61 deleted. lstat does not follow links, so a link fails the
        // regular file test.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > kLeftoverAge)
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

}  // namespace pzm
