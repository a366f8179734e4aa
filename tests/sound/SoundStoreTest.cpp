// The sound store over a recording output, the Sound switch of the game
// object, and the two wave resources the generator made.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "play/Jigsaw.h"
#include "play/Sound.h"
#include "resources/Waves.h"
#include "tests/board/BoardFixture.h"

namespace pzm {
namespace {

// Stands in for the sound device and keeps what the store asks of it. Loads go to Loaded, while
// plays, frees and stops go to Log in the order they come, so a test can compare whole sequences.
// The music calls do nothing.
class TRecordingAudio : public TAudio {
public:
    bool LoadWave(int n, std::span<const std::uint8_t> wave) override {
        // The size is kept even when Accept makes the load fail, so Loaded alone does not show
        // that a wave was taken.
        Loaded[n] = wave.size();
        return Accept;
    }
    void FreeWave(int n) override {
        Log.push_back("free " + std::to_string(n));
        Loaded.erase(n);
    }
    void PlayWave(int n) override { Log.push_back("play " + std::to_string(n)); }
    void StopWaves() override { Log.push_back("stop"); }
    bool MusicAvailable(bool) const override { return false; }
    void PlayMusic(const std::string&) override {}
    void StopMusic() override {}

    // Set to false before LoadWaves to act as an output that takes no wave.
    bool Accept = true;
    std::map<int, std::size_t> Loaded;  // wave number -> bytes
    std::vector<std::string> Log;
};

const std::uint8_t kBytes[3] = {1, 2, 3};

// Looks up the names as the resources are stored, upper case.
std::span<const std::uint8_t> Finder(std::string_view type, std::string_view name, std::vector<std::string>& asked) {
    // Noted before the match, so names that find nothing show up in the list too.
    asked.push_back(std::string(type) + "/" + std::string(name));
    // The match is exact in case and ignores the type; any other name, such as Wave3, gets an
    // empty span, which stands for a missing resource.
    if (name == "Wave1" || name == "Wave2") return kBytes;
    return {};
}

using Log = std::vector<std::string>;

TEST(SoundStore, LoadsTheNamedWavesAndPlaysOnlyThose) {
    TRecordingAudio audio;
    std::vector<std::string> asked;
    // The store is declared after audio and asked, so it is destroyed first and neither reference
    // dangles.
    TSoundStore store(audio, [&](std::string_view t, std::string_view n) { return Finder(t, n, asked); });
    store.LoadWaves(3);
    // Numbers start at 1 and are asked for in order, and the missing third does not cut the count
    // of 3 below.
    EXPECT_EQ(asked, (std::vector<std::string>{"WAVDATA/Wave1", "WAVDATA/Wave2", "WAVDATA/Wave3"}));
    EXPECT_EQ(store.WaveCount(), 3);
    EXPECT_TRUE(store.HasWave(1));
    EXPECT_TRUE(store.HasWave(2));
    EXPECT_FALSE(store.HasWave(3));  // no such resource: silently empty
    // Runs past both ends of the loaded range; only 1 and 2 may reach the output, the empty slot 3
    // included among the silent ones.
    for (int n : {-1, 0, 1, 2, 3, 4, 5}) store.PlayWave(n);
    EXPECT_EQ(audio.Log, (Log{"play 1", "play 2"}));
    audio.Log.clear();
    store.FreeWaves();
    // The stop must come before the frees, so that no wave is released while it may still sound.
    // Wave 3 was never loaded and so is not freed.
    EXPECT_EQ(audio.Log, (Log{"stop", "free 1", "free 2"}));
    EXPECT_TRUE(audio.Loaded.empty());
    store.PlayWave(1);
    // Still the three entries from FreeWaves: playing after it adds nothing.
    EXPECT_EQ(audio.Log.size(), 3u);
}

TEST(SoundStore, MoreThanFourWavesLoadsNothing) {
    TRecordingAudio audio;
    std::vector<std::string> asked;
    TSoundStore store(audio, [&](std::string_view t, std::string_view n) { return Finder(t, n, asked); });
    // One above the limit turns the whole request down; it is not cut to four, and the finder is
    // not even asked.
    store.LoadWaves(5);
    EXPECT_EQ(store.WaveCount(), 0);
    EXPECT_TRUE(asked.empty());
    store.PlayWave(1);
    EXPECT_TRUE(audio.Log.empty());
}

TEST(SoundStore, AWaveTheOutputRefusesStaysEmpty) {
    TRecordingAudio audio;
    audio.Accept = false;  // no device
    std::vector<std::string> asked;
    TSoundStore store(audio, [&](std::string_view t, std::string_view n) { return Finder(t, n, asked); });
    store.LoadWaves(2);
    store.PlayWave(1);
    EXPECT_TRUE(audio.Log.empty());
}

TEST(SoundStore, TheProgramWidePlayWaveReachesTheLoadedStoreUntilItIsFreed) {
    TRecordingAudio audio;
    std::vector<std::string> asked;
    {
        TSoundStore store(audio, [&](std::string_view t, std::string_view n) { return Finder(t, n, asked); });
        // The free function, not the method: with no waves loaded yet it must do nothing.
        PlayWave(2);
        EXPECT_TRUE(audio.Log.empty());
        store.LoadWaves(2);
        PlayWave(2);
        EXPECT_EQ(audio.Log, (Log{"play 2"}));
    }
    // Drops whatever the end of the store logged, so the check below sees only the late call.
    audio.Log.clear();
    PlayWave(2);  // the store has gone
    EXPECT_TRUE(audio.Log.empty());
}

TEST(SoundSwitch, OnConfirmsWithTheJoinSoundOffIsSilentAndEffectsFollowIt) {
    test::TRecordingShell shell;
    TJigsaw jigsaw(shell);
    jigsaw.PlaySoundEffect(TSound::Finish);
    jigsaw.SetSound(false);
    jigsaw.PlaySoundEffect(TSound::Join);
    jigsaw.PlaySoundEffect(TSound::Finish);
    // Only the first Finish got through: switching off makes no sound, and both effects asked for
    // while off are dropped, not kept for later.
    EXPECT_EQ(shell.Sounds, (std::vector<TSound>{TSound::Finish}));
    EXPECT_FALSE(jigsaw.SoundOn);
    jigsaw.SetSound(true);
    EXPECT_TRUE(jigsaw.SoundOn);
    EXPECT_EQ(shell.Sounds, (std::vector<TSound>{TSound::Finish, TSound::Join}));
}

// --- the generated waves --------------------------------------------------------

std::uint32_t Le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// What one wave must look like; Size counts the whole file, its 44 header bytes included.
struct TWaveCase {
    const char* Name;
    std::size_t Size;
    std::uint32_t Rate;
    double MinSeconds, MaxSeconds;  // from the first to the last audible sample
};

class GeneratedWave : public testing::TestWithParam<TWaveCase> {};

TEST_P(GeneratedWave, IsACompleteEightBitMonoPcmFileOfItsLength) {
    const TWaveCase& c = GetParam();
    // The type is in lower case here and the names come as Wave1 and WAVE2, so the lookup has to
    // accept these spellings.
    const std::span<const std::uint8_t> w = FindWaveResource("wavdata", c.Name);
    // An assertion that ends the test, because the fixed offsets below would read past a missing
    // or shorter wave.
    ASSERT_EQ(w.size(), c.Size);
    const std::uint8_t* p = w.data();
    EXPECT_EQ(std::memcmp(p, "RIFF", 4), 0);
    EXPECT_EQ(Le32(p + 4), c.Size - 8);
    EXPECT_EQ(std::memcmp(p + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le32(p + 16), 16u);
    EXPECT_EQ(Le16(p + 20), 1);  // PCM
    EXPECT_EQ(Le16(p + 22), 1);  // mono
    EXPECT_EQ(Le32(p + 24), c.Rate);
    // Bytes per second equal the sample rate, as a mono 8-bit sample takes one byte.
    EXPECT_EQ(Le32(p + 28), c.Rate);
    EXPECT_EQ(Le16(p + 32), 1);
    EXPECT_EQ(Le16(p + 34), 8);
    EXPECT_EQ(std::memcmp(p + 36, "data", 4), 0);
    ASSERT_EQ(Le32(p + 40), c.Size - 44);
    // Start values crossed over, so a wave with no audible sample fails the assertion after the
    // loop.
    std::size_t first = w.size(), last = 0;
    // 8-bit samples are unsigned with silence at 128, so values from 124 to 132 count as silent.
    for (std::size_t i = 44; i < w.size(); ++i)
        if (std::abs(int(w[i]) - 128) > 4) {
            first = std::min(first, i);
            last = i;
        }
    ASSERT_LT(first, last);
    // One byte is one sample, so this allows a hundredth of a second: 110 samples at 11025, 220 at
    // 22050.
    EXPECT_LT(first - 44, c.Rate / 100);  // starts at once
    const double seconds = double(last - first) / c.Rate;
    EXPECT_GE(seconds, c.MinSeconds);
    EXPECT_LE(seconds, c.MaxSeconds);
    EXPECT_NEAR(w.back(), 128, 1);  // ends in silence, no click at the end
}

INSTANTIATE_TEST_SUITE_P(Waves, GeneratedWave,
                         testing::Values(TWaveCase{"Wave1", 1280, 11025, 0.03, 0.1},
                                         TWaveCase{"WAVE2", 82432, 22050, 3.2, 3.74}),
                         [](const testing::TestParamInfo<TWaveCase>& i) { return std::string(i.param.Name); });

TEST(GeneratedWave, OtherNamesAndTypesFindNothing) {
    EXPECT_TRUE(FindWaveResource("WAVDATA", "WAVE3").empty());
    EXPECT_TRUE(FindWaveResource("RCDATA", "WAVE1").empty());
    // The beginning of a stored name must not match; the line above tries a known name under
    // another type.
    EXPECT_TRUE(FindWaveResource("WAVDATA", "WAVE").empty());
}

}  // namespace
}  // namespace pzm
