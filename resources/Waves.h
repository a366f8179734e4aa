#pragma once
// The two wave sounds compiled into the program (made by tools/wavegen):
// resources of type "WAVDATA" named WAVE1 (a click) and WAVE2 (a fanfare).

#include <cstdint>
#include <span>
#include <string_view>

namespace pzm {

// The resource's bytes, a complete RIFF WAVE file; names compare without
// regard to case. Empty when there is no such resource.
std::span<const std::uint8_t> FindWaveResource(std::string_view type, std::string_view name);

}  // namespace pzm
