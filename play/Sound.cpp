/*
 * Loads numbered wave resources into the audio output and plays them on request. The store that
 * loaded last also serves the free PlayWave function, through a shared pointer that FreeWaves
 * clears. The audio output must outlive the store, whose destructor still calls it.
 */
#include "play/Sound.h"

#include <cstdio>

namespace pzm {

namespace {

// The store that loaded its waves last, until it frees them.
const TSoundStore* gProgramStore = nullptr;

constexpr std::string_view kWaveType = "WAVDATA";

}  // namespace

TSoundStore::TSoundStore(TAudio& audio, TResourceFinder find) : FAudio(audio), FFind(std::move(find)) {}

TSoundStore::~TSoundStore() { FreeWaves(); }

std::span<const std::uint8_t> TSoundStore::FindWave(const TResourceFinder& find, int n) {
    // Room for any int: 4 letters, up to 11 characters for -2147483648 and the closing null make
    // 16.
    char name[16];
    std::snprintf(name, sizeof name, "Wave%d", n);
    return find ? find(kWaveType, name) : std::span<const std::uint8_t>();
}

void TSoundStore::LoadWaves(int n) {
    FreeWaves();
    if (n > kMaxWaves || n < 0) return;
    FWaveCount = n;
    for (int i = 1; i <= n; ++i) {
        const std::span<const std::uint8_t> wave = FindWave(FFind, i);
        FLoaded[i - 1] = !wave.empty() && FAudio.LoadWave(i, wave);
    }
    gProgramStore = this;
}

void TSoundStore::FreeWaves() {
    // Comes before the early return, since LoadWaves(0) registers a store without waves. A store
    // that has been replaced leaves its successor registered.
    if (gProgramStore == this) gProgramStore = nullptr;
    if (FWaveCount == 0) return;
    FAudio.StopWaves();
    for (int i = 1; i <= FWaveCount; ++i)
        if (FLoaded[i - 1]) FAudio.FreeWave(i);
    for (bool& loaded : FLoaded) loaded = false;
    FWaveCount = 0;
}

void TSoundStore::PlayWave(int n) const {
    if (HasWave(n)) FAudio.PlayWave(n);
}

void PlayWave(int n) {
    if (gProgramStore) gProgramStore->PlayWave(n);
}

}  // namespace pzm
