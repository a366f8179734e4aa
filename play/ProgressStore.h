#pragma once
// One gift's progress file: <folder>/<gift key>.json, written atomically
// (a temporary file beside it, flushed to disk, then renamed over it), so
// that a crash or a kill leaves the previous file or the new one, never a
// mixture. Files and folders are created for the user alone.

#include <optional>
#include <string>

#include "platform/Errors.h"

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

    const std::string& FilePath() const { return FPath; }
    // The file's text; none when there is no file. Raises EProgressFile when
    // it exists but cannot be read (a folder, no permission, far too large).
    std::optional<std::string> Read() const;
    // Replaces the file with text; raises EProgressFile, leaving the old file.
    void Write(const std::string& text) const;
    // Deletes the file; a missing one is fine. Raises EProgressFile otherwise.
    void Remove() const;
    // Deletes temporary files of this gift that a killed writer left behind
    // (older than a minute, so a writer of another running copy is spared).
    void RemoveLeftovers() const;

private:
    std::string FFolder;
    std::string FPath;
};

}  // namespace pzm
