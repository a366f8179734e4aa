#pragma once
// The player's audio output: SDL2_mixer for the waves and for the song, MIDI
// through FluidSynth and a General MIDI soundfont. Opened once for the run,
// if wanted on a thread of its own while the program starts.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "play/Sound.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace pzm {

class TSdlAudio : public TAudio {
public:
    // Runs a call on the user-interface thread, later; safe from any thread.
    using TPoster = std::function<void(std::function<void()>)>;

    static constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

    // Starts opening the device on a thread of its own: loading the
    // libraries, SDL's audio, the mixer with the soundfonts, then the waves
    // given, converted to the device's format (their bytes must stay for the
    // run). The next TSdlAudio made with the same soundfonts takes that
    // device over, waiting for the thread if it is not done, and LoadWave
    // takes a prepared wave whose bytes are the same. Call it before any
    // TSdlAudio; the device is closed at exit if none takes it.
    static void OpenInBackground(std::vector<std::span<const std::uint8_t>> waves,
                                 std::string soundFonts = SoundFonts());

    // Opens the audio device, or takes over the one opened in the background
    // (failure leaves a silent output). At most one lives at a time; create
    // it on the user-interface thread.
    explicit TSdlAudio(TPoster post, std::string soundFonts = SoundFonts());
    ~TSdlAudio() override;
    TSdlAudio(const TSdlAudio&) = delete;
    TSdlAudio& operator=(const TSdlAudio&) = delete;

    // The soundfont the next TSdlAudio loads by default (tests change it).
    static std::string SoundFonts();
    static void SetSoundFonts(std::string paths);

    bool DeviceOpen() const { return FOpen; }

    bool LoadWave(int n, std::span<const std::uint8_t> wave) override;
    void FreeWave(int n) override;
    void PlayWave(int n) override;
    void StopWaves() override;
    bool MusicAvailable() const override;
    void PlayMusic(const std::string& path) override;
    void StopMusic() override;

private:
    static constexpr int kMaxWaves = 8;
    static void MusicFinishedHook();
    void MusicFinished();
    void FreeSong();

    TPoster FPost;
    bool FOpen = false;
    bool FMidi = false;
    std::thread::id FUiThread;
    Mix_Chunk* FWaves[kMaxWaves] = {};
    // Waves converted in the background, by their bytes, not yet loaded.
    std::vector<std::pair<std::span<const std::uint8_t>, Mix_Chunk*>> FPrepared;
    Mix_Music* FSong = nullptr;
    std::string FSongPath;
    // Counts the plays and stops: a finish seen for an older play is stale.
    std::atomic<unsigned> FPlay{0};
    bool FSongPlaying = false;
    std::chrono::steady_clock::time_point FSongStart;
    // Lets a posted finish see that this output has gone meanwhile.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace pzm
