#pragma once
// The player's audio output: SDL2_mixer for the waves and for the song, MIDI
// through FluidSynth and a General MIDI soundfont. Opened once for the run,
// if wanted on a thread of its own while the program starts. After a while
// of silence the device may rest (closed, so that the mixer's thread no
// longer wakes the program every buffer); the next sound opens it again.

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

    // Announces a device opened in the background, with the soundfonts and
    // the waves given (their bytes must stay for the run). The TSdlAudio made
    // next takes it over: it opens nothing itself, keeps the waves it is given
    // meanwhile, and waits for the device only when a call first needs it
    // (playing, or asking whether music can play). Call it before that
    // TSdlAudio; a device that nobody takes is closed at exit.
    static void OpenInBackground(std::vector<std::span<const std::uint8_t>> waves,
                                 std::string soundFonts = SoundFonts());
    // Starts the announced opening's work on its thread: loading the
    // libraries, SDL's audio and the mixer, then converting the waves to the
    // device's format. Until then the thread does nothing (loading libraries
    // holds the dynamic loader's lock, which Qt's start needs); the first
    // call that needs the device starts it if nobody has.
    static void StartOpening();

    // Opens the audio device (failure leaves a silent output), or, after
    // OpenInBackground, takes the announced one over. At most one lives at a
    // time; create and use it on the user-interface thread.
    explicit TSdlAudio(TPoster post, std::string soundFonts = SoundFonts());
    ~TSdlAudio() override;
    TSdlAudio(const TSdlAudio&) = delete;
    TSdlAudio& operator=(const TSdlAudio&) = delete;

    // The soundfont the next TSdlAudio loads by default (tests change it).
    static std::string SoundFonts();
    static void SetSoundFonts(std::string paths);

    bool DeviceOpen() const;

    bool LoadWave(int n, std::span<const std::uint8_t> wave) override;
    void FreeWave(int n) override;
    void PlayWave(int n) override;
    void StopWaves() override;
    bool MusicAvailable(bool midiSong) const override;
    void PlayMusic(const std::string& path) override;
    void StopMusic() override;
    // Lets the device rest when nothing has played for the given time.
    static constexpr std::chrono::milliseconds kRestAfter{5000};
    void RestWhenSilent(std::chrono::milliseconds silence = kRestAfter);

private:
    struct TOpening;
    static constexpr int kMaxWaves = 8;
    // Announced, until a TSdlAudio takes it.
    static std::unique_ptr<TOpening>& Announced();
    // Takes the announced device over (or opens one), once, when a call
    // first asks about it.
    void KnowDevice() const;
    void TakeDevice();
    // Also takes the converted waves over, once, when a call first needs the
    // mixer, and loads the waves given until then.
    void Settle();
    static void MusicFinishedHook();
    // Opens a resting device again before a sound plays.
    void Wake();
    bool Mixing() const { return FSettled && FOpen && !FResting; }
    void MusicFinished();
    // The mixer's every block, after mixing: a song of known length has
    // ended when as many frames as it lasts have been mixed since it started.
    static void PostMixHook(void* unused, std::uint8_t* stream, int bytes);
    void Mixed(int frames);
    // Tells the user-interface thread that the current play ended: at its
    // end of track, or as the synthesizer says.
    void PostEnd(bool endOfTrack);
    // Reads the song at path once, loads it from those bytes and learns its
    // length from them.
    void LoadSong(const std::string& path);
    void FreeSong();

    TPoster FPost;
    std::string FSoundFonts;
    bool FDeviceKnown = false;
    bool FSettled = false;
    // The announced device until it is needed; null once settled.
    std::unique_ptr<TOpening> FOpening;
    // The waves given before the device was settled, by number.
    std::vector<std::pair<int, std::span<const std::uint8_t>>> FPending;
    bool FOpen = false;
    bool FMidi = false;
    bool FResting = false;  // the mixer closed while nothing plays
    // The last time a sound was asked for or found playing.
    std::chrono::steady_clock::time_point FLastSound = std::chrono::steady_clock::now();
    std::thread::id FUiThread;
    Mix_Chunk* FWaves[kMaxWaves] = {};
    // Waves converted in the background, by their bytes, not yet loaded.
    std::vector<std::pair<std::span<const std::uint8_t>, Mix_Chunk*>> FPrepared;
    Mix_Music* FSong = nullptr;
    std::vector<std::uint8_t> FSongBytes;  // what FSong plays from
    long long FSongFrames = 0;             // the loaded song's length in frames, 0 when unknown
    // The current play's end (0: the synthesizer says when) and the frames
    // mixed since it started; written by both threads.
    std::atomic<long long> FEndFrames{0};
    std::atomic<long long> FMixedFrames{0};
    std::atomic<bool> FEndPosted{false};
    std::string FSongPath;
    // Counts the plays and stops: a finish seen for an older play is stale.
    std::atomic<unsigned> FPlay{0};
    bool FSongPlaying = false;
    std::chrono::steady_clock::time_point FSongStart;
    // Lets a posted finish see that this output has gone meanwhile.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace pzm
