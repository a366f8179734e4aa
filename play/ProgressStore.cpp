/*
 * Stores one gift's progress as a file in the user's state folder. Reading, writing, deleting,
 * clearing leftovers and locking all go through OpenFolder, which checks the folder and hands back
 * its descriptor; the file names are then resolved against that descriptor and not against the
 * path again. A write fills a temporary file and renames it over the old one, so a reader finds
 * either the old text or the new one. Most failures are thrown as EProgressFile with the path and
 * the system's reason.
 */
#include "play/ProgressStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/OwnedFd.h"

namespace pzm {

namespace {

constexpr const char* kAppFolder = "pazzelmoor-gift";
constexpr const char* kExtension = ".json";
constexpr const char* kLockExtension = ".lock";
constexpr const char* kTempSuffix = ".tmp-";  // then six letters or digits
constexpr int kTempLetters = 6;
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
constexpr off_t kMaxFileBytes = 64 << 20;  // far beyond the largest puzzle's file
// Leaves alone a temporary file that may still be in the middle of a write.
constexpr std::time_t kLeftoverAge = 60;   // seconds

std::string Reason(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

// Creates the folder's missing parents for the user alone; the folder itself
// is made and checked by OpenFolder.
void MakeParents(const std::string& folder) {
    // Starts at 1 to pass over the root slash. "/home/u/.local/state" makes "/home", "/home/u" and
    // "/home/u/.local"; the last part has no slash after it and is left out. A parent that exists
    // already is no error.
    for (std::size_t at = 1; at < folder.size(); ++at) {
        if (folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST)
            throw EProgressFile(Reason("Cannot create the folder", part, errno));
    }
}

void WriteAll(int fd, const std::string& text, const std::string& path) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take only part of the text, so the loop goes on with the rest. A signal means
        // trying again; a result of 0 sets no errno and is reported as a full disk.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw EProgressFile(Reason("Cannot write", path, n < 0 ? errno : ENOSPC));
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// A new file "<name>.tmp-XXXXXX" in the folder, created exclusively for the user alone.
std::pair<int, std::string> CreateTemp(int dir, const std::string& name) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::minstd_rand random(std::random_device{}());
    // O_EXCL, not the random letters, guarantees a new file: a name already taken gives EEXIST and
    // another try, any other error ends the search. On failure the caller builds its message from
    // errno.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = name + kTempSuffix;
        for (int i = 0; i < kTempLetters; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
        const int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (fd >= 0) return {fd, temp};
        if (errno != EEXIST) return {-1, {}};
    }
    errno = EEXIST;
    return {-1, {}};
}

}  // namespace

std::string TProgressStore::DefaultFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // The variable counts only as an absolute path; an empty or relative value falls through to
    // HOME.
    if (state && state[0] == '/') return std::string(state) + "/" + kAppFolder;
    const char* home = std::getenv("HOME");
    // The empty result is turned into an error by OpenFolder, not here.
    if (!home || home[0] != '/') return {};
    return std::string(home) + "/.local/state/" + kAppFolder;
}

TProgressStore::TProgressStore(std::string folder, const std::string& giftKey)
    : FFolder(std::move(folder)), FName(giftKey + kExtension), FPath(FFolder + "/" + FName) {}

// The caller owns the descriptor returned. The result is -1 only when create is false and the
// folder does not exist; every other failure throws.
int TProgressStore::OpenFolder(bool create) const {
    if (FFolder.empty()) throw EProgressFile("No folder for saved progress (HOME is not set or not absolute)");
    if (create) {
        MakeParents(FFolder);
        if (::mkdir(FFolder.c_str(), kFolderMode) != 0 && errno != EEXIST)
            throw EProgressFile(Reason("Cannot create the folder", FFolder, errno));
    }
    TOwnedFd fd(::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT && !create) return -1;
        // O_NOFOLLOW makes the open fail on a symbolic link; lstat only serves to give that case
        // its own message.
        if (errno == ELOOP || errno == ENOTDIR) {
            struct stat st {};
            if (::lstat(FFolder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
                throw EProgressFile("The folder " + FFolder + " is a symbolic link");
        }
        throw EProgressFile(Reason("Cannot open the folder", FFolder, errno));
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the folder checked is the one used afterwards.
    // Mode 0755 passes, 0775 is refused for its group write bit.
    if (::fstat(fd.Get(), &st) != 0) throw EProgressFile(Reason("Cannot open the folder", FFolder, errno));
    if (st.st_uid != ::geteuid()) throw EProgressFile("The folder " + FFolder + " belongs to another user");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw EProgressFile("The folder " + FFolder + " can be changed by other users");
    return fd.Release();
}

std::optional<std::string> TProgressStore::Read() const {
    const TOwnedFd dir(OpenFolder(false));
    if (dir.Get() < 0) return std::nullopt;
    // O_NONBLOCK keeps the open from waiting if the name is a pipe without a writer; the file type
    // test below then refuses it.
    TOwnedFd fd(::openat(dir.Get(), FName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw EProgressFile(Reason("Cannot open", FPath, errno));
    }
    struct stat st {};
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
        // Tested again while reading, because the file can grow after fstat gave its size.
        if (static_cast<off_t>(text.size()) > kMaxFileBytes)
            throw EProgressFile("Cannot read " + FPath + ": far too large");
    }
    return text;
}

void TProgressStore::Write(const std::string& text) const {
    const TOwnedFd dir(OpenFolder(true));
    auto [tempFd, temp] = CreateTemp(dir.Get(), FName);
    TOwnedFd fd(tempFd);
    if (fd.Get() < 0) throw EProgressFile(Reason("Cannot create a file in", FFolder, errno));
    // Errors name the file being replaced, not the temporary one.
    try {
        // Until the rename succeeds the old progress file is untouched, and a failure at any step
        // here deletes the temporary file.
        WriteAll(fd.Get(), text, FPath);
        // The data must be on disk before the rename; otherwise a crash could leave the final name
        // on an incomplete file.
        if (::fsync(fd.Get()) != 0) throw EProgressFile(Reason("Cannot write", FPath, errno));
        // Some file systems report a failed write only at close. Release comes first so that the
        // destructor does not close the descriptor a second time.
        if (::close(fd.Release()) != 0) throw EProgressFile(Reason("Cannot write", FPath, errno));
        if (::renameat(dir.Get(), temp.c_str(), dir.Get(), FName.c_str()) != 0)
            throw EProgressFile(Reason("Cannot replace", FPath, errno));
    } catch (...) {
        ::unlinkat(dir.Get(), temp.c_str(), 0);
        throw;
    }
    // The rename itself reaches the disk with the folder.
    ::fsync(dir.Get());
}

void TProgressStore::Remove() const {
    // A missing folder or file counts as deleted.
    const TOwnedFd dir(OpenFolder(false));
    if (dir.Get() < 0) return;
    if (::unlinkat(dir.Get(), FName.c_str(), 0) != 0 && errno != ENOENT)
        throw EProgressFile(Reason("Cannot delete", FPath, errno));
}

void TProgressStore::RemoveLeftovers() const {
    const TOwnedFd folder(OpenFolder(false));
    if (folder.Get() < 0) return;
    // closedir closes the descriptor it was given, so the scan gets a copy and folder stays open
    // for fstatat and unlinkat.
    const int scan = ::dup(folder.Get());
    if (scan < 0) return;
    DIR* dir = ::fdopendir(scan);
    if (!dir) {
        ::close(scan);
        return;
    }
    const std::string prefix = FName + kTempSuffix;
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        // The name must be the prefix plus exactly six characters, as in "<key>.json.tmp-aB3xY9".
        // The prefix holds the gift's key, so other gifts' files are passed over.
        if (entry.size() != prefix.size() + kTempLetters || entry.compare(0, prefix.size(), prefix) != 0) continue;
        struct stat st {};
        if (::fstatat(folder.Get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            now - st.st_mtime > kLeftoverAge)
            ::unlinkat(folder.Get(), entry.c_str(), 0);
    }
    ::closedir(dir);
}

// Returns false only when another open of the lock file holds the lock. The system drops the lock
// when its descriptor is closed, also at the end of the process, so a lock file left in the folder
// does not mean that it is held.
bool TProgressStore::Lock() {
    if (FLock) return true;
    const TOwnedFd dir(OpenFolder(true));
    // "<key>.json" becomes "<key>.lock". A file of its own is needed because each write replaces
    // the progress file, and a lock on that would stay with the old one.
    const std::string name = FName.substr(0, FName.size() - std::strlen(kExtension)) + kLockExtension;
    TOwnedFd fd(::openat(dir.Get(), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kFileMode));
    if (fd.Get() < 0) throw EProgressFile(Reason("Cannot open", FFolder + "/" + name, errno));
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        throw EProgressFile(Reason("Cannot lock", FFolder + "/" + name, errno));
    }
    // Keeps the descriptor open beyond this call; closing it here would give the lock up again.
    FLock.emplace(fd.Release());
    return true;
}

}  // namespace pzm
