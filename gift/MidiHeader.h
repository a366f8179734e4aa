#pragma once
// The chunks of a Standard MIDI file: its header ("MThd") and the chunks
// behind it (tracks, "MTrk", and any others, which readers skip). Shared by
// the song's check when a gift is made and the player's measure of its length.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pzm {

constexpr std::uint32_t kMidiTrackChunk = 0x4D54726B;  // "MTrk"

struct TMidiHeader {
    unsigned Format = 0;       // 0, 1 or 2 in a file that follows the standard
    unsigned Tracks = 0;       // the track chunks that follow
    unsigned Division = 0;     // ticks a quarter note, or (top bit set) a time code
    std::size_t ChunksAt = 0;  // the first chunk behind the header
};

// The header at the start of song: "MThd" and a length of at least 6 bytes
// that lies inside song (a longer header's further bytes are skipped). None
// otherwise.
std::optional<TMidiHeader> ReadMidiHeader(std::span<const std::uint8_t> song);

struct TMidiChunk {
    std::uint32_t Type = 0;            // its four letters, big-endian
    std::size_t Data = 0, Length = 0;  // where its data starts, and how many bytes
    std::size_t End() const { return Data + Length; }
};

// The chunk at pos: none unless its 8-byte head and its data lie inside song.
std::optional<TMidiChunk> ReadMidiChunk(std::span<const std::uint8_t> song, std::size_t pos);

}  // namespace pzm
