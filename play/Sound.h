#pragma once
// Sound effects and background music, through an audio output that the
// shell supplies (the player's is SDL's; tests may use none at all).

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace pzm {

// One audio output for the run: waves kept by number on one effects channel,
// and one song at a time.
class TAudio {
public:
    virtual ~TAudio() = default;

    // Keeps a complete RIFF WAVE file as wave n; the bytes must outlive it.
    // False when the output cannot use it.
    virtual bool LoadWave(int n, std::span<const std::uint8_t> wave) = 0;
    virtual void FreeWave(int n) = 0;
    // Starts wave n and returns at once; a sound still playing is cut off.
    virtual void PlayWave(int n) = 0;
    virtual void StopWaves() = 0;

    // Whether a song can be played: an open device and, for a MIDI song, a
    // MIDI decoder (its soundfont found); Ogg, MP3 and FLAC songs need none.
    virtual bool MusicAvailable(bool midiSong) const = 0;
    // Stops the song, then plays the file once from its start. Raises EError
    // with the library's text when the file cannot be opened or played.
    virtual void PlayMusic(const std::string& path) = 0;
    virtual void StopMusic() = 0;

    // Called on the user-interface thread when a song started by PlayMusic has
    // played to its end; never for a song that was stopped or replaced.
    void SetMusicEndHandler(std::function<void()> handler) { FMusicEnd = std::move(handler); }

protected:
    void MusicEnded() const {
        if (FMusicEnd) FMusicEnd();
    }

private:
    std::function<void()> FMusicEnd;
};

// Finds a resource of the program by type and name (names compare without
// regard to case); empty when there is none.
using TResourceFinder = std::function<std::span<const std::uint8_t>(std::string_view type, std::string_view name)>;

// The program's wave sounds: resources of type "WAVDATA" named "Wave1".. ,
// kept loaded from creation of the main window to its destruction.
class TSoundStore {
public:
    static constexpr int kMaxWaves = 4;

    TSoundStore(TAudio& audio, TResourceFinder find);
    ~TSoundStore();
    TSoundStore(const TSoundStore&) = delete;
    TSoundStore& operator=(const TSoundStore&) = delete;

    // Wave n's bytes as find gives them (empty when it has none).
    static std::span<const std::uint8_t> FindWave(const TResourceFinder& find, int n);

    // Loads waves 1..n (none when n is above kMaxWaves); a wave whose resource
    // is missing stays empty. The store becomes the program's (PlayWave below).
    void LoadWaves(int n);
    // Stops any sound, then frees the loaded waves.
    void FreeWaves();
    // Starts wave n when it is loaded; any other n does nothing.
    void PlayWave(int n) const;

    int WaveCount() const { return FWaveCount; }
    bool HasWave(int n) const { return n >= 1 && n <= FWaveCount && FLoaded[n - 1]; }

private:
    TAudio& FAudio;
    TResourceFinder FFind;
    int FWaveCount = 0;
    bool FLoaded[kMaxWaves] = {};
};

// Plays wave n of the program's sound store, whatever the Sound option (the
// order form's print); does nothing while no store is loaded.
void PlayWave(int n);

}  // namespace pzm
