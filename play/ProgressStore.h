#pragma once
// One gift's progress file: <folder>/<gift key>.json, written atomically
// (a temporary file beside it, flushed to disk, then renamed over it), so
// that a crash or a kill leaves the previous file or the new one, never a
// mixture. Files and folders are created for the user alone, and a folder
// that is not the user's own (a symbolic link, another owner, writable by
// others) is never used. A lock file beside it (<gift key>.lock) tells two
// running copies of one gift apart.

#include <optional>
#include <string>

#include "platform/Errors.h"
#include "platform/OwnedFd.h"

namespace pzm {

// A progress file that cannot be read or written; the message names it.
class EProgressFile : public EError {
public:
    using EError::EError;
};

class TProgressStore {
public:
    // $XDG_STATE_HOME/pazzelmoor-gift, or ~/.local/state/pazzelmoor-gift
    // when that is unset or not an absolute path; empty without a home.
    static std::string DefaultFolder();

    TProgressStore(std::string folder, const std::string& giftKey);
    TProgressStore(const TProgressStore&) = delete;
    TProgressStore& operator=(const TProgressStore&) = delete;

    const std::string& FilePath() const { return FPath; }
    // The file's text; none when there is no file or no folder. Raises
    // EProgressFile when it exists but cannot be read (a folder, no
    // permission, far too large) or the folder is not the user's own.
    std::optional<std::string> Read() const;
    // Replaces the file with text; raises EProgressFile, leaving the old file.
    void Write(const std::string& text) const;
    // Deletes the file; a missing one is fine. Raises EProgressFile otherwise.
    void Remove() const;
    // Deletes temporary files of this gift that a killed writer left behind
    // (older than a minute, so a writer of another running copy is spared).
    void RemoveLeftovers() const;
    // Takes the gift's lock for this process until it ends (the folder made
    // if missing); false when another process holds it. Raises EProgressFile
    // when the folder or the lock file cannot be used.
    bool Lock();

private:
    // The folder, opened without following a symbolic link and checked to be
    // the user's own; -1 when it does not exist and create is false.
    int OpenFolder(bool create) const;

    std::string FFolder;
    std::string FName;  // the file's name in the folder
    std::string FPath;
    std::optional<TOwnedFd> FLock;  // the lock file, held (and so locked) while the store lives
};

}  // namespace pzm
