#include "audio/SdlAudio.h"

#include <cassert>
#include <future>
#include <limits>
#include <utility>
#include <vector>

#include "audio/MidiLength.h"
#include "audio/SdlLibrary.h"
#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "platform/LauncherHandOver.h"
#include "platform/SignalFreeThread.h"

namespace pzm {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkFrames = 1024;  // about 23 ms of latency
constexpr int kEffectsChannel = 0;  // one channel: a new sound cuts off the old
// The synthesizer plays on for a few seconds after a song's end of track; a
// song whose play the synthesizer ends sooner did not play (the decoder
// refused its contents) and is not repeated.
constexpr std::chrono::milliseconds kShortestPlay{500};
// A song of known length shorter than this ends by the synthesizer's word:
// it would be repeated at every mixed block.
constexpr double kShortestSongSeconds = 0.1;
// The song's level (of the mixer's 128), which the synthesizer's gain
// follows: at the full level the sample song clips, and four instruments'
// four-note chords at full velocity reach full scale at a level of 24; at
// this one they peak at 30451, the sample song at 5827 (about -15 dB).
constexpr int kMusicVolume = 20;
constexpr int kFrameBytes = kChannels * 2;  // 16-bit samples

// SDL's hook has no user data: the one open output.
TSdlAudio* gAudio = nullptr;

std::string& DefaultSoundFonts() {
    // A portable player's soundfont comes with its runtime.
    static std::string paths = LauncherRuntime().empty() ? std::string(TSdlAudio::kSoundFont)
                                                         : LauncherRuntime() + "/share/sounds/sf2/TimGM6mb.sf2";
    return paths;
}

// The libraries, loaded by now: every call below comes after a device opened.
const TSdlLibrary& Sdl() { return *TSdlLibrary::Get(); }

struct TDevice {
    bool Open = false;
    bool Midi = false;
};

// mixerOpen: false for a device resting with its mixer closed.
void CloseDevice(bool mixerOpen = true) {
    if (mixerOpen) Sdl().Mix_CloseAudio();
    Sdl().Mix_Quit();
    Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The mixer on the opened audio subsystem, one channel for the waves.
bool OpenMixer() {
    if (Sdl().Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkFrames) != 0) return false;
    Sdl().Mix_AllocateChannels(1);
    return true;
}

TDevice OpenDevice(const std::string& soundFonts) {
    const TSdlLibrary* sdl = TSdlLibrary::Get();
    if (!sdl) return {};
    // SDL would turn SIGINT and SIGTERM into quit events that nobody reads:
    // the player keeps the system's handling (and its own song-file cleanup).
    sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The name sound servers show for the player's stream (the portable
    // player's process is the loader, whose name would show instead); the
    // environment's SDL_APP_NAME still wins.
    sdl->SDL_SetHint(SDL_HINT_APP_NAME, "Pazzelmoor Gift");
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {};
    sdl->Mix_Init(MIX_INIT_MID);
    // Before the device opens: the MIDI decoder reads it only then.
    sdl->Mix_SetSoundFonts(soundFonts.c_str());
    if (!OpenMixer()) {
        CloseDevice(false);
        return {};
    }
    return {true, sdl->Mix_HasMusicDecoder("MIDI") == SDL_TRUE};
}

Mix_Chunk* ConvertWave(std::span<const std::uint8_t> wave) {
    return Sdl().Mix_LoadWAV_RW(Sdl().SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1);
}

}  // namespace

// The announced device: its work, on a thread of its own, once started. The
// device is known as soon as it is open; the waves are converted after that.
struct TSdlAudio::TOpening {
    std::string SoundFonts;
    // Written by the thread; read once it has been joined.
    std::vector<std::pair<std::span<const std::uint8_t>, Mix_Chunk*>> Waves;
    std::jthread Thread;
    bool Started = false;
    // The device became a TSdlAudio's: it closes it.
    bool Taken = false;

    TOpening(std::vector<std::span<const std::uint8_t>> waves, std::string soundFonts)
        : SoundFonts(std::move(soundFonts)) {
        for (auto w : waves) Waves.emplace_back(w, nullptr);
    }
    TOpening(const TOpening&) = delete;
    TOpening& operator=(const TOpening&) = delete;

    void Start() {
        if (Started) return;
        Started = true;
        // Signal-free, like the mixer's thread it makes: signals reach the
        // threads that expect them.
        Thread = SignalFreeThread([this] {
            const TDevice device = OpenDevice(SoundFonts);
            FDevice.set_value(device);
            if (device.Open)
                for (auto& [bytes, chunk] : Waves)
                    if (!bytes.empty()) chunk = ConvertWave(bytes);
            // SDL keeps data (its error text) for each thread that calls it;
            // it frees it by itself only for the threads it made.
            if (const TSdlLibrary* sdl = TSdlLibrary::Get()) sdl->SDL_TLSCleanup();
        });
    }

    // Waits until the device is open (or has failed), starting the work if
    // nobody has; the waves may still be converting.
    TDevice Device() {
        Start();
        if (!FKnown.valid()) FKnown = FDevice.get_future().share();
        return FKnown.get();
    }

    // Waits for the waves too.
    void Finish() {
        Start();
        Thread.join();
    }

    ~TOpening() {
        if (Thread.joinable()) Thread.join();
        for (auto& w : Waves)
            if (w.second) Sdl().Mix_FreeChunk(w.second);
        if (Started && !Taken && Device().Open) CloseDevice();
    }

private:
    std::promise<TDevice> FDevice;
    std::shared_future<TDevice> FKnown;
};

std::unique_ptr<TSdlAudio::TOpening>& TSdlAudio::Announced() {
    static std::unique_ptr<TOpening> opening;
    return opening;
}

std::string TSdlAudio::SoundFonts() { return DefaultSoundFonts(); }

void TSdlAudio::SetSoundFonts(std::string paths) { DefaultSoundFonts() = std::move(paths); }

void TSdlAudio::OpenInBackground(std::vector<std::span<const std::uint8_t>> waves, std::string soundFonts) {
    Announced() = std::make_unique<TOpening>(std::move(waves), std::move(soundFonts));
}

void TSdlAudio::StartOpening() {
    if (Announced())
        Announced()->Start();
    else if (gAudio && gAudio->FOpening)
        gAudio->FOpening->Start();
}

TSdlAudio::TSdlAudio(TPoster post, std::string soundFonts)
    : FPost(std::move(post)), FSoundFonts(std::move(soundFonts)), FUiThread(std::this_thread::get_id()) {
    assert(!gAudio);
    gAudio = this;
    FOpening = std::move(Announced());
    if (!FOpening) Settle();
}

void TSdlAudio::KnowDevice() const {
    // No change a caller sees: the device was there to be taken.
    if (!FDeviceKnown) const_cast<TSdlAudio*>(this)->TakeDevice();
}

void TSdlAudio::TakeDevice() {
    FDeviceKnown = true;
    TDevice device;
    if (FOpening && FOpening->SoundFonts == FSoundFonts) {
        device = FOpening->Device();
        FOpening->Taken = true;
    } else {
        // Another soundfont: that device closes before this one opens.
        FOpening.reset();
        device = OpenDevice(FSoundFonts);
    }
    FOpen = device.Open;
    FMidi = device.Midi;
}

void TSdlAudio::Settle() {
    KnowDevice();
    if (FSettled) return;
    FSettled = true;
    if (FOpening) {
        FOpening->Finish();
        FPrepared = std::exchange(FOpening->Waves, {});
        FOpening.reset();
    }
    const auto pending = std::exchange(FPending, {});
    if (!FOpen) return;
    Sdl().Mix_HookMusicFinished(&TSdlAudio::MusicFinishedHook);
    Sdl().Mix_SetPostMix(&TSdlAudio::PostMixHook, nullptr);
    for (const auto& [n, wave] : pending) LoadWave(n, wave);
}

TSdlAudio::~TSdlAudio() {
    if (FDeviceKnown) Settle();
    if (FOpen) {
        StopMusic();
        Sdl().Mix_HookMusicFinished(nullptr);
        Sdl().Mix_SetPostMix(nullptr, nullptr);
        FreeSong();
        StopWaves();
        for (int n = 1; n <= kMaxWaves; ++n) FreeWave(n);
        for (auto& w : FPrepared)
            if (w.second) Sdl().Mix_FreeChunk(w.second);
        CloseDevice(!FResting);
    }
    gAudio = nullptr;
}

void TSdlAudio::RestWhenSilent(std::chrono::milliseconds silence) {
    Settle();
    if (!Mixing()) return;
    const auto now = std::chrono::steady_clock::now();
    if (Sdl().Mix_Playing(-1) != 0 || Sdl().Mix_PlayingMusic() != 0) {
        FLastSound = now;
        return;
    }
    if (now - FLastSound < silence) return;
    // The song's synthesizer was made for the closed mixer: it is loaded again when asked.
    FreeSong();
    Sdl().Mix_CloseAudio();
    FResting = true;
}

void TSdlAudio::Wake() {
    if (!FResting) return;
    FResting = false;
    // A device that cannot be opened again leaves the output silent.
    if (!OpenMixer()) {
        FOpen = false;
        CloseDevice(false);
    }
}

bool TSdlAudio::DeviceOpen() const {
    KnowDevice();
    return FOpen;
}

bool TSdlAudio::LoadWave(int n, std::span<const std::uint8_t> wave) {
    if (n < 1 || n > kMaxWaves || wave.empty()) return false;
    if (!FSettled) {
        if (FDeviceKnown && !FOpen) return false;
        // Kept until the device and the converted waves are there.
        FreeWave(n);
        FPending.emplace_back(n, wave);
        return true;
    }
    if (!FOpen) return false;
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
    std::erase_if(FPending, [n](const auto& p) { return p.first == n; });
    if (n < 1 || n > kMaxWaves || !FWaves[n - 1]) return;
    if (Mixing() && Sdl().Mix_GetChunk(kEffectsChannel) == FWaves[n - 1]) Sdl().Mix_HaltChannel(kEffectsChannel);
    Sdl().Mix_FreeChunk(FWaves[n - 1]);
    FWaves[n - 1] = nullptr;
}

void TSdlAudio::PlayWave(int n) {
    Settle();
    if (!FOpen || n < 1 || n > kMaxWaves || !FWaves[n - 1]) return;
    Wake();
    FLastSound = std::chrono::steady_clock::now();
    if (FOpen) Sdl().Mix_PlayChannel(kEffectsChannel, FWaves[n - 1], 0);
}

void TSdlAudio::StopWaves() {
    if (Mixing()) Sdl().Mix_HaltChannel(kEffectsChannel);
}

bool TSdlAudio::MusicAvailable(bool midiSong) const {
    KnowDevice();
    return FOpen && (FMidi || !midiSong);
}

void TSdlAudio::PlayMusic(const std::string& path) {
    StopMusic();
    Settle();
    Wake();
    FLastSound = std::chrono::steady_clock::now();
    if (!FOpen) throw EError("The audio device is not open");
    // The same song again (its repeat) plays from the loaded copy, so that a
    // repeat does not load the soundfont again.
    if (!FSong || path != FSongPath) {
        FreeSong();
        LoadSong(path);
        FSongPath = path;
    }
    ++FPlay;
    Sdl().Mix_VolumeMusic(kMusicVolume);
    if (Sdl().Mix_PlayMusic(FSong, 1) != 0) {
        const std::string error = Sdl().SDL_GetError();
        FreeSong();
        throw EError(error);
    }
    // Counted from the first block mixed with the song (or the one after).
    FMixedFrames = 0;
    FEndPosted = false;
    FEndFrames = FSongFrames;
    FSongPlaying = true;
    FSongStart = std::chrono::steady_clock::now();
}

void TSdlAudio::StopMusic() {
    FEndFrames = 0;
    ++FPlay;
    FSongPlaying = false;
    // The finished hook also runs inside the halt, on this thread, where it is
    // ignored.
    FLastSound = std::chrono::steady_clock::now();
    if (Mixing()) Sdl().Mix_HaltMusic();
}

void TSdlAudio::LoadSong(const std::string& path) {
    std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw EError(path + " is too large to play");
    // The mixer plays from these bytes (a streamed song reads them while it
    // plays): they are kept until the song is freed.
    Mix_Music* song = Sdl().Mix_LoadMUS_RW(Sdl().SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!song) throw EError(Sdl().SDL_GetError());
    FSong = song;
    FSongBytes = std::move(bytes);
    const std::optional<double> seconds = SongSeconds(FSongBytes);
    FSongFrames = seconds && *seconds >= kShortestSongSeconds ? static_cast<long long>(*seconds * kFrequency) : 0;
}

void TSdlAudio::FreeSong() {
    if (!FSong) return;
    Sdl().Mix_FreeMusic(FSong);
    FSong = nullptr;
    FSongBytes = {};
    FSongFrames = 0;
    FSongPath.clear();
}

void TSdlAudio::MusicFinishedHook() {
    if (gAudio) gAudio->MusicFinished();
}

void TSdlAudio::MusicFinished() {
    // A halt by this program runs the hook on the user-interface thread; a
    // song's own end comes from the audio thread, holding the mixer's lock.
    if (std::this_thread::get_id() == FUiThread) return;
    PostEnd(false);
}

void TSdlAudio::PostMixHook(void*, std::uint8_t*, int bytes) {
    if (gAudio) gAudio->Mixed(bytes / kFrameBytes);
}

void TSdlAudio::Mixed(int frames) {
    // On the audio thread, holding the mixer's lock.
    const long long end = FEndFrames.load();
    if (end <= 0 || FEndPosted.load()) return;
    if (FMixedFrames.fetch_add(frames) + frames < end) return;
    FEndPosted = true;
    PostEnd(true);
}

void TSdlAudio::PostEnd(bool endOfTrack) {
    const unsigned play = FPlay.load();
    FPost([this, alive = std::weak_ptr<bool>(FAlive), play, endOfTrack] {
        if (alive.expired() || play != FPlay.load() || !FSongPlaying) return;
        FSongPlaying = false;
        if (endOfTrack || std::chrono::steady_clock::now() - FSongStart >= kShortestPlay) MusicEnded();
    });
}

}  // namespace pzm
