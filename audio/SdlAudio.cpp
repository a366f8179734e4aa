#include "audio/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cassert>

#include "platform/Errors.h"

namespace pzm {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkFrames = 1024;  // about 23 ms of latency
constexpr int kEffectsChannel = 0;  // one channel: a new sound cuts off the old
// The synthesizer plays on for about 2 s after a song's last note; a song
// that ends sooner did not play (the decoder refused its contents) and is
// not repeated.
constexpr std::chrono::milliseconds kShortestPlay{500};

// SDL's hook has no user data: the one open output.
TSdlAudio* gAudio = nullptr;

std::string& DefaultSoundFonts() {
    static std::string paths = TSdlAudio::kSoundFont;
    return paths;
}

}  // namespace

std::string TSdlAudio::SoundFonts() { return DefaultSoundFonts(); }

void TSdlAudio::SetSoundFonts(std::string paths) { DefaultSoundFonts() = std::move(paths); }

TSdlAudio::TSdlAudio(TPoster post, std::string soundFonts)
    : FPost(std::move(post)), FUiThread(std::this_thread::get_id()) {
    assert(!gAudio);
    gAudio = this;
    // SDL would turn SIGINT and SIGTERM into quit events that nobody reads:
    // the player keeps the system's handling (and its own song-file cleanup).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    Mix_Init(MIX_INIT_MID);
    // Before the device opens: the MIDI decoder reads it only then.
    Mix_SetSoundFonts(soundFonts.c_str());
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkFrames) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    FOpen = true;
    Mix_AllocateChannels(1);
    FMidi = Mix_HasMusicDecoder("MIDI") == SDL_TRUE;
    Mix_HookMusicFinished(&TSdlAudio::MusicFinishedHook);
}

TSdlAudio::~TSdlAudio() {
    if (FOpen) {
        StopMusic();
        Mix_HookMusicFinished(nullptr);
        FreeSong();
        StopWaves();
        for (int n = 1; n <= kMaxWaves; ++n) FreeWave(n);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    gAudio = nullptr;
}

bool TSdlAudio::LoadWave(int n, std::span<const std::uint8_t> wave) {
    if (!FOpen || n < 1 || n > kMaxWaves || wave.empty()) return false;
    FreeWave(n);
    FWaves[n - 1] = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1);
    return FWaves[n - 1] != nullptr;
}

void TSdlAudio::FreeWave(int n) {
    if (n < 1 || n > kMaxWaves || !FWaves[n - 1]) return;
    if (Mix_GetChunk(kEffectsChannel) == FWaves[n - 1]) Mix_HaltChannel(kEffectsChannel);
    Mix_FreeChunk(FWaves[n - 1]);
    FWaves[n - 1] = nullptr;
}

void TSdlAudio::PlayWave(int n) {
    if (FOpen && n >= 1 && n <= kMaxWaves && FWaves[n - 1]) Mix_PlayChannel(kEffectsChannel, FWaves[n - 1], 0);
}

void TSdlAudio::StopWaves() {
    if (FOpen) Mix_HaltChannel(kEffectsChannel);
}

bool TSdlAudio::MusicAvailable() const { return FOpen && FMidi; }

void TSdlAudio::PlayMusic(const std::string& path) {
    StopMusic();
    if (!FOpen) throw EError("The audio device is not open");
    // The same song again (its repeat) plays from the loaded copy, so that a
    // repeat does not load the soundfont again.
    if (!FSong || path != FSongPath) {
        FreeSong();
        FSong = Mix_LoadMUS(path.c_str());
        if (!FSong) throw EError(Mix_GetError());
        FSongPath = path;
    }
    ++FPlay;
    if (Mix_PlayMusic(FSong, 1) != 0) {
        const std::string error = Mix_GetError();
        FreeSong();
        throw EError(error);
    }
    FSongPlaying = true;
    FSongStart = std::chrono::steady_clock::now();
}

void TSdlAudio::StopMusic() {
    ++FPlay;
    FSongPlaying = false;
    // The finished hook also runs inside the halt, on this thread, where it is
    // ignored.
    if (FOpen) Mix_HaltMusic();
}

void TSdlAudio::FreeSong() {
    if (!FSong) return;
    Mix_FreeMusic(FSong);
    FSong = nullptr;
    FSongPath.clear();
}

void TSdlAudio::MusicFinishedHook() {
    if (gAudio) gAudio->MusicFinished();
}

void TSdlAudio::MusicFinished() {
    // A halt by this program runs the hook on the user-interface thread; a
    // song's own end comes from the audio thread, holding the mixer's lock.
    if (std::this_thread::get_id() == FUiThread) return;
    const unsigned play = FPlay.load();
    FPost([this, alive = std::weak_ptr<bool>(FAlive), play] {
        if (alive.expired() || play != FPlay.load() || !FSongPlaying) return;
        FSongPlaying = false;
        if (std::chrono::steady_clock::now() - FSongStart >= kShortestPlay) MusicEnded();
    });
}

}  // namespace pzm
