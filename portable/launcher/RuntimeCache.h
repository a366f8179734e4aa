#pragma once
// Where a portable player's runtime runs from: the shared cache folder
// $XDG_CACHE_HOME/pazzelmoor-gift/runtime-DIGEST/ (default ~/.cache/...),
// extracted the first time and whenever it is found incomplete, or else a
// private folder for this run alone.

#include <string>
#include <vector>

#include "Manifest.h"
#include "RuntimeRecord.h"

namespace pzm::launch {

// The runtime inside the portable player's file, open as Fd.
struct TRuntimeSource {
    int Fd = -1;
    TRuntimeRecord Record{};
    TManifest Manifest;
};

struct TRuntimeFolder {
    std::string Path;
    // Made for this run (the cache could not be used): removed after it.
    bool Private = false;
};

// The cache's "pazzelmoor-gift" folder from env (NAME=VALUE entries): under
// XDG_CACHE_HOME when that is absolute, else under $HOME/.cache; "" when
// neither is absolute.
std::string CacheFolder(const std::vector<std::string>& env);

// Whether path, or the nearest of its parents that exists, lies on a file
// system mounted noexec (the loader cannot map code from there).
bool IsNoExec(const std::string& path);

// The cache's runtime folder, complete: used as it is, or extracted into a
// temporary folder beside it and renamed into place (a start that loses the
// race to another uses the winner's folder; an incomplete one is swapped
// for the new one). Where the cache cannot be written or is mounted noexec,
// a private folder (mode 0700) under $XDG_RUNTIME_DIR, $TMPDIR or /tmp.
// ELaunch with every reason when nothing works.
TRuntimeFolder PrepareRuntime(const TRuntimeSource& source, const std::vector<std::string>& env);

}  // namespace pzm::launch
