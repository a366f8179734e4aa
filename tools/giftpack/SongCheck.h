#pragma once
// The songs a gift can carry, told by their content (never by the file's
// name): the player plays them all from the song block through its audio
// library.

#include <cstdint>
#include <string>
#include <vector>

namespace giftpack {

enum class TSongKind { Midi, OggVorbis, Mp3, Flac };

// The player refuses a larger song block.
constexpr std::size_t kMaxSongBytes = std::size_t{64} << 20;

// "a Standard MIDI file", "an Ogg Vorbis song" ...
std::string SongKindName(TSongKind kind);

// Raises EError with one line when the bytes are none of the kinds or too
// large for the player.
TSongKind CheckSong(const std::vector<std::uint8_t>& bytes, const std::string& path);

}  // namespace giftpack
