#include "audio/SdlAudio.h"

#include <cassert>

#include "audio/SdlLibrary.h"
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

// The libraries, loaded by now: every call below comes after a device opened.
const TSdlLibrary& Sdl() { return *TSdlLibrary::Get(); }

struct TDevice {
    bool Open = false;
    bool Midi = false;
};

TDevice OpenDevice(const std::string& soundFonts) {
    const TSdlLibrary* sdl = TSdlLibrary::Get();
    if (!sdl) return {};
    // SDL would turn SIGINT and SIGTERM into quit events that nobody reads:
    // the player keeps the system's handling (and its own song-file cleanup).
    sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {};
    sdl->Mix_Init(MIX_INIT_MID);
    // Before the device opens: the MIDI decoder reads it only then.
    sdl->Mix_SetSoundFonts(soundFonts.c_str());
    if (sdl->Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkFrames) != 0) {
        sdl->Mix_Quit();
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return {};
    }
    sdl->Mix_AllocateChannels(1);
    return {true, sdl->Mix_HasMusicDecoder("MIDI") == SDL_TRUE};
}

void CloseDevice() {
    Sdl().Mix_CloseAudio();
    Sdl().Mix_Quit();
    Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* ConvertWave(std::span<const std::uint8_t> wave) {
    return Sdl().Mix_LoadWAV_RW(Sdl().SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1);
}

// The device opened in the background, until a TSdlAudio takes it.
struct TOpening {
    std::string SoundFonts;
    std::thread Thread;
    // Written by the thread; read once it has been joined.
    TDevice Device;
    std::vector<std::pair<std::span<const std::uint8_t>, Mix_Chunk*>> Waves;

    TOpening(std::vector<std::span<const std::uint8_t>> waves, std::string soundFonts)
        : SoundFonts(std::move(soundFonts)) {
        for (auto w : waves) Waves.emplace_back(w, nullptr);
        Thread = std::thread([this] {
            Device = OpenDevice(SoundFonts);
            if (!Device.Open) return;
            for (auto& [bytes, chunk] : Waves)
                if (!bytes.empty()) chunk = ConvertWave(bytes);
        });
    }
    TOpening(const TOpening&) = delete;
    TOpening& operator=(const TOpening&) = delete;

    // Waits for the thread. The device is the caller's.
    TDevice Take() {
        Thread.join();
        const TDevice d = Device;
        Device = {};
        return d;
    }

    // Nobody took the device: closed at exit.
    ~TOpening() {
        if (Thread.joinable()) Thread.join();
        if (!Device.Open) return;
        for (auto& w : Waves)
            if (w.second) Sdl().Mix_FreeChunk(w.second);
        CloseDevice();
    }
};

std::unique_ptr<TOpening>& Opening() {
    static std::unique_ptr<TOpening> opening;
    return opening;
}

}  // namespace

std::string TSdlAudio::SoundFonts() { return DefaultSoundFonts(); }

void TSdlAudio::SetSoundFonts(std::string paths) { DefaultSoundFonts() = std::move(paths); }

void TSdlAudio::OpenInBackground(std::vector<std::span<const std::uint8_t>> waves, std::string soundFonts) {
    assert(!gAudio && !Opening());
    Opening() = std::make_unique<TOpening>(std::move(waves), std::move(soundFonts));
}

TSdlAudio::TSdlAudio(TPoster post, std::string soundFonts)
    : FPost(std::move(post)), FUiThread(std::this_thread::get_id()) {
    assert(!gAudio);
    gAudio = this;
    std::unique_ptr<TOpening> opening = std::move(Opening());
    TDevice device;
    if (opening && opening->SoundFonts == soundFonts) {
        device = opening->Take();
        if (device.Open) FPrepared = std::move(opening->Waves);
    } else {
        opening.reset();  // another soundfont: that device closes first
        device = OpenDevice(soundFonts);
    }
    FOpen = device.Open;
    FMidi = device.Midi;
    if (FOpen) Sdl().Mix_HookMusicFinished(&TSdlAudio::MusicFinishedHook);
}

TSdlAudio::~TSdlAudio() {
    if (FOpen) {
        StopMusic();
        Sdl().Mix_HookMusicFinished(nullptr);
        FreeSong();
        StopWaves();
        for (int n = 1; n <= kMaxWaves; ++n) FreeWave(n);
        for (auto& w : FPrepared)
            if (w.second) Sdl().Mix_FreeChunk(w.second);
        CloseDevice();
    }
    gAudio = nullptr;
}

bool TSdlAudio::LoadWave(int n, std::span<const std::uint8_t> wave) {
    if (!FOpen || n < 1 || n > kMaxWaves || wave.empty()) return false;
    FreeWave(n);
    for (auto p = FPrepared.begin(); p != FPrepared.end(); ++p) {
        if (p->first.data() != wave.data() || p->first.size() != wave.size()) continue;
        FWaves[n - 1] = p->second;
        FPrepared.erase(p);
        return FWaves[n - 1] != nullptr;
    }
    FWaves[n - 1] = ConvertWave(wave);
    return FWaves[n - 1] != nullptr;
}

void TSdlAudio::FreeWave(int n) {
    if (n < 1 || n > kMaxWaves || !FWaves[n - 1]) return;
    if (Sdl().Mix_GetChunk(kEffectsChannel) == FWaves[n - 1]) Sdl().Mix_HaltChannel(kEffectsChannel);
    Sdl().Mix_FreeChunk(FWaves[n - 1]);
    FWaves[n - 1] = nullptr;
}

void TSdlAudio::PlayWave(int n) {
    if (FOpen && n >= 1 && n <= kMaxWaves && FWaves[n - 1]) Sdl().Mix_PlayChannel(kEffectsChannel, FWaves[n - 1], 0);
}

void TSdlAudio::StopWaves() {
    if (FOpen) Sdl().Mix_HaltChannel(kEffectsChannel);
}

bool TSdlAudio::MusicAvailable() const { return FOpen && FMidi; }

void TSdlAudio::PlayMusic(const std::string& path) {
    StopMusic();
    if (!FOpen) throw EError("The audio device is not open");
    // The same song again (its repeat) plays from the loaded copy, so that a
    // repeat does not load the soundfont again.
    if (!FSong || path != FSongPath) {
        FreeSong();
        FSong = Sdl().Mix_LoadMUS(path.c_str());
        if (!FSong) throw EError(Sdl().SDL_GetError());
        FSongPath = path;
    }
    ++FPlay;
    if (Sdl().Mix_PlayMusic(FSong, 1) != 0) {
        const std::string error = Sdl().SDL_GetError();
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
    if (FOpen) Sdl().Mix_HaltMusic();
}

void TSdlAudio::FreeSong() {
    if (!FSong) return;
    Sdl().Mix_FreeMusic(FSong);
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
