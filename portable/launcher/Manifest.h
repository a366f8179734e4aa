#pragma once
// The list of a runtime's entries: folders, files and symbolic links with
// their relative paths, modes and sizes, in archive order. The files' bytes
// follow one another in the same order in the archive's data. The list is
// checked whole before anything is written, and at every start it tells
// whether an extracted folder is still complete.
//
// Bytes (little-endian): "PZMMANI1", u32 count, then per entry: u8 kind
// ('d', 'f', 'l'), u32 mode (the 0777 permission bits), u64 size (a file's length),
// u16 path length, the path, and for a link u16 target length and target.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pzm::launch {

enum class TEntryKind : char { Folder = 'd', File = 'f', Link = 'l' };

struct TManifestEntry {
    TEntryKind Kind = TEntryKind::File;
    std::uint32_t Mode = 0644;
    std::uint64_t Size = 0;
    std::string Path;    // relative, "/"-separated
    std::string Target;  // a link's target, relative

    bool operator==(const TManifestEntry&) const = default;
};

struct TManifest {
    std::vector<TManifestEntry> Entries;

    // The sum of the files' sizes.
    std::uint64_t DataSize() const;
    std::string Serialize() const;
    // The entries, or the reason the bytes are no manifest of a safe
    // runtime (CheckManifest), as ELaunch.
    static TManifest Parse(std::string_view bytes);
};

// Why path cannot name an entry inside the runtime's folder, or "" when it
// can: an empty path, an absolute one, an empty, "." or ".." component, a
// NUL byte, a component over 255 bytes or a path over 4095 bytes.
std::string PathProblem(std::string_view path);

// Throws ELaunch unless every path is sound, each appears once, every
// entry's folder is a folder listed before it (so nothing is written
// through a link), and every link's target is relative and stays inside the
// runtime.
void CheckManifest(const TManifest& manifest);

// The first entry that folder lacks or holds otherwise (a missing entry, a
// different kind, a file of another size): what makes it incomplete.
std::optional<std::string> FirstDamage(const TManifest& manifest, const std::string& folder);

}  // namespace pzm::launch
