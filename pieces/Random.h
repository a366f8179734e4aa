#pragma once
// The game's one random generator. Seeded from the gift, never from the
// clock, so the cut, the scatter and every later choice repeat run by run.

#include <cstdint>

namespace pzm {

class TRandom {
public:
    std::uint32_t RandomSeed = 0;

    // A number in 0..n-1 (0 when n is 0); every call advances the state.
    int RandomBelow(int n) {
        RandomSeed = RandomSeed * 134775813u + 1u;
        return static_cast<int>((static_cast<std::uint64_t>(RandomSeed) * static_cast<std::uint32_t>(n)) >> 32);
    }
};

}  // namespace pzm
