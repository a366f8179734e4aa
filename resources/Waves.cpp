/*
 * Finds a compiled-in sound by linear search of a constant table whose entries view the arrays
 * without copying them.
 */
#include "resources/Waves.h"

#include <algorithm>
#include <cctype>

namespace pzm {

// The bounds matter: the spans in the table take their lengths from them.
extern const std::uint8_t kWave1[1280];
extern const std::uint8_t kWave2[82432];

namespace {

struct TResource {
    std::string_view Type;
    std::string_view Name;
    std::span<const std::uint8_t> Bytes;
};

const TResource kResources[] = {
    {"WAVDATA", "WAVE1", kWave1},
    {"WAVDATA", "WAVE2", kWave2},
};

bool SameText(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // Plain char may be signed, and toupper is undefined for negative values other than EOF.
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::span<const std::uint8_t> FindWaveResource(std::string_view type, std::string_view name) {
    for (const TResource& r : kResources)
        if (SameText(r.Type, type) && SameText(r.Name, name)) return r.Bytes;
    return {};
}

}  // namespace pzm
