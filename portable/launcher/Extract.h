#pragma once
// Writing a runtime's entries into a new, empty folder.

#include <cstdint>
#include <string>

#include "Manifest.h"

namespace pzm::launch {

// Decompresses the xz stream of dataSize bytes at dataOffset in the file
// open as fd and writes manifest's entries into folder (which must be
// empty and private), every path relative to it, files created exclusively
// and never through a link. ELaunch on any failure (a short or damaged
// stream, a write error); the caller removes the folder then.
void ExtractRuntime(int fd, std::uint64_t dataOffset, std::uint64_t dataSize, const TManifest& manifest,
                    const std::string& folder);

// Removes path and everything under it, following no link; ignores what
// does not exist.
void RemoveTree(const std::string& path);

}  // namespace pzm::launch
