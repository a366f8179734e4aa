#pragma once
// Where a portable player keeps its runtime: a record inside the launcher's
// own image that pzpack fills in. The gift's picture, song and trailer follow
// the portable player, so the runtime cannot be found from the file's end.

#include <cstddef>
#include <cstdint>
#include <string>

namespace pzm::launch {

// The placeholder's first bytes, found by pzpack in the launcher's file.
inline constexpr char kRuntimeRecordMagic[] = "PZM-RUNTIME-REC1";

struct TRuntimeRecord {
    char Magic[16];
    // Absolute offsets in the portable player's file; 0 sizes until filled.
    std::uint64_t ManifestOffset;
    std::uint64_t ManifestSize;
    std::uint64_t DataOffset;
    std::uint64_t DataSize;  // the xz stream of every file's bytes
    std::uint64_t RawSize;   // those bytes uncompressed
    // Lower-case hex naming the runtime's content (the cache folder's name),
    // NUL-terminated.
    char Digest[40];

    bool Filled() const { return ManifestSize != 0; }
    // The digest as text, or "" unless it is 1 to 39 lower-case hex digits.
    std::string DigestText() const {
        std::string text;
        for (const char c : Digest) {
            if (c == '\0') break;
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
            text += c;
        }
        return text.size() < sizeof(Digest) ? text : std::string();
    }
};

static_assert(sizeof(TRuntimeRecord) == 96);

// The placeholder as the launcher is linked: the magic, everything else 0.
constexpr TRuntimeRecord EmptyRuntimeRecord() {
    TRuntimeRecord r{};
    for (std::size_t i = 0; i < sizeof r.Magic; ++i) r.Magic[i] = kRuntimeRecordMagic[i];
    return r;
}

}  // namespace pzm::launch
