#pragma once
// The sample gift's song: a standard MIDI file (format 1) of the "Ode to
// Joy" theme (Beethoven, public domain) in C major at 120 beats a minute,
// about 34 seconds: flute melody, string chords and a plucked bass on
// channels 1 to 3, each with its program change.

#include <cstdint>
#include <vector>

namespace giftpack {

std::vector<std::uint8_t> SampleSong();

}  // namespace giftpack
