#pragma once
// How long a standard MIDI file plays: from its start to its end of track.
// The synthesizer's player goes on after that until its last sounds have
// died away and for a grace period (seconds of silence): the song's repeat
// is timed from this length instead.

#include <cstdint>
#include <optional>
#include <span>

namespace pzm {

// Seconds from the start to the end-of-track event of the track that ends
// last, with the file's tempo changes (from any track; 120 beats a minute
// until the first). None for anything that is not a well-formed standard
// MIDI file.
std::optional<double> SongSeconds(std::span<const std::uint8_t> song);

}  // namespace pzm
