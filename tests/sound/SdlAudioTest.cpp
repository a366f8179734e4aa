// The SDL output under SDL's dummy driver: the probe, the song's end told
// from a stop, the library's errors. Songs play in real time: they are short.

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/MidiLength.h"
#include "audio/SdlAudio.h"
#include "platform/Errors.h"
#include "resources/Waves.h"
#include "tools/giftpack/Midi.h"

namespace pzm {
namespace {

// The user-interface thread's queue, pumped by the test.
class TQueue {
public:
    TSdlAudio::TPoster Poster() {
        return [this](std::function<void()> f) {
            std::lock_guard lock(FMutex);
            FCalls.push_back(std::move(f));
        };
    }
    void Pump() {
        std::deque<std::function<void()>> calls;
        {
            std::lock_guard lock(FMutex);
            calls.swap(FCalls);
        }
        for (auto& f : calls) f();
    }
    // Pumps until pred holds or the time is up.
    template <class P>
    bool PumpUntil(P pred, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            Pump();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    std::mutex FMutex;
    std::deque<std::function<void()>> FCalls;
};

// A standard MIDI file with one short note (a quarter of a second).
std::vector<std::uint8_t> ShortSong() {
    std::vector<std::uint8_t> m = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
    const std::vector<std::uint8_t> track = {0x00, 0xC0, 0x38, 0x00, 0x90, 72,   100,  0x81,
                                             0x70, 0x80, 72,   64,   0x00, 0xFF, 0x2F, 0x00};
    m.insert(m.end(), {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track.size())});
    m.insert(m.end(), track.begin(), track.end());
    return m;
}

// A standard MIDI file of one track (480 ticks a quarter, 120 beats a minute:
// a millisecond is 0.96 ticks) from its events, each "delta time, bytes".
std::vector<std::uint8_t> Song(const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& events) {
    std::vector<std::uint8_t> track;
    for (const auto& [delta, bytes] : events) {
        std::uint8_t v[4];
        int n = 0;
        for (std::uint32_t d = delta; n == 0 || d; d >>= 7) v[n++] = static_cast<std::uint8_t>(d & 0x7F);
        while (n--) track.push_back(static_cast<std::uint8_t>(v[n] | (n ? 0x80 : 0)));
        track.insert(track.end(), bytes.begin(), bytes.end());
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> m = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    for (int i = 3; i >= 0; --i) m.push_back(static_cast<std::uint8_t>(track.size() >> (8 * i)));
    m.insert(m.end(), track.begin(), track.end());
    return m;
}

// SDL's disk driver writing the device's samples (16-bit stereo) to a file,
// as fast as they are made or in real time, for one TSdlAudio's life.
class TDiskDriver {
public:
    TDiskDriver(std::string file, bool realTime) : FFile(std::move(file)) {
        for (const char* n : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}) {
            const char* v = std::getenv(n);
            FSaved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        }
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", FFile.c_str(), 1);
        if (realTime)
            unsetenv("SDL_DISKAUDIODELAY");
        else
            setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    ~TDiskDriver() {
        for (const auto& [n, v] : FSaved)
            if (v)
                setenv(n.c_str(), v->c_str(), 1);
            else
                unsetenv(n.c_str());
        std::remove(FFile.c_str());
    }
    TDiskDriver(const TDiskDriver&) = delete;
    TDiskDriver& operator=(const TDiskDriver&) = delete;

    // The samples written so far, left and right interleaved.
    std::vector<std::int16_t> Samples() const {
        std::ifstream in(FFile, std::ios::binary);
        std::vector<std::int16_t> s;
        std::int16_t v;
        while (in.read(reinterpret_cast<char*>(&v), sizeof v)) s.push_back(v);
        return s;
    }

private:
    std::string FFile;
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

constexpr int kRate = 44100;

// A song's length: its last end of track, through its tempo changes;
// nothing for what is not a well-formed file.
TEST(SongSeconds, FollowsTheTempoToTheLastEndOfTrack) {
    // 480 ticks a quarter: a quarter at 120 beats a minute, then one at 60.
    const auto twoQuarters =
        Song({{0, {0x90, 60, 100}}, {480, {0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}}, {480, {0x80, 60, 0}}});
    EXPECT_DOUBLE_EQ(SongSeconds(twoQuarters).value_or(-1), 1.5);
    // Running status: the note's end without its status byte.
    const auto running = Song({{0, {0x90, 60, 100}}, {960, {60, 0}}});
    EXPECT_DOUBLE_EQ(SongSeconds(running).value_or(-1), 1.0);
    // 25 frames a second of 40 ticks: 1000 ticks a second.
    auto smpte = Song({{2500, {0x90, 60, 0}}});
    smpte[12] = static_cast<std::uint8_t>(256 - 25);
    smpte[13] = 40;
    EXPECT_DOUBLE_EQ(SongSeconds(smpte).value_or(-1), 2.5);
    // A header longer than six bytes: the tracks start behind all of it.
    auto longHeader = running;
    longHeader[7] = 8;
    longHeader.insert(longHeader.begin() + 14, {0xAA, 0xBB});
    EXPECT_DOUBLE_EQ(SongSeconds(longHeader).value_or(-1), 1.0);

    auto truncated = twoQuarters;
    truncated.resize(truncated.size() - 3);
    auto noEnd = running;
    noEnd[noEnd.size() - 3] = 0x01;  // a text event instead of the end
    auto noStatus = Song({{0, {60, 100}}});
    const std::vector<std::uint8_t> whole = ShortSong();
    const std::vector<std::uint8_t> header(whole.begin(), whole.begin() + 14);
    for (const auto& bad : {truncated, noEnd, noStatus, header, std::vector<std::uint8_t>(400, 0x5A)})
        EXPECT_FALSE(SongSeconds(bad).has_value());
}

class SdlAudio : public testing::Test {
protected:
    std::string Write(const char* name, const std::vector<std::uint8_t>& bytes) {
        // The process's own name, so that suites run side by side keep apart.
        const std::string path = testing::TempDir() + std::to_string(::getpid()) + "-" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        FFiles.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const std::string& f : FFiles) std::remove(f.c_str());
    }
    TQueue Queue;

private:
    std::vector<std::string> FFiles;
};

// A player without a song file to remove must still end on SIGTERM and SIGINT.
TEST_F(SdlAudio, LeavesTheSignalsAlone) {
    TSdlAudio audio(Queue.Poster());
    for (int sig : {SIGTERM, SIGINT}) {
        struct sigaction action {};
        ASSERT_EQ(sigaction(sig, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << sig;
    }
}

TEST_F(SdlAudio, WithoutTheSoundfontNoMusicCanPlayAndWithItAgain) {
    {
        TSdlAudio audio(Queue.Poster(), "/nonexistent/none.sf2");
        EXPECT_TRUE(audio.DeviceOpen());
        EXPECT_FALSE(audio.MusicAvailable(true));
        // An Ogg, MP3 or FLAC song needs no soundfont.
        EXPECT_TRUE(audio.MusicAvailable(false));
    }
    TSdlAudio audio(Queue.Poster());
    EXPECT_TRUE(audio.MusicAvailable(true));
}

TEST_F(SdlAudio, OnlyTheSongsOwnEndIsReportedAndItCanPlayAgainFromTheLoadedCopy) {
    const std::string song = Write("short.mid", ShortSong());
    TSdlAudio audio(Queue.Poster());
    int ends = 0;
    audio.SetMusicEndHandler([&] { ++ends; });
    audio.PlayMusic(song);
    audio.StopMusic();  // the halt runs the library's hook at once: not an end
    audio.PlayMusic(song);
    audio.PlayMusic(song);  // replaces the play before: not an end either
    ASSERT_TRUE(Queue.PumpUntil([&] { return ends > 0; }, std::chrono::seconds(8)));
    EXPECT_EQ(ends, 1);
    audio.PlayMusic(song);
    ASSERT_TRUE(Queue.PumpUntil([&] { return ends > 1; }, std::chrono::seconds(8)));
    EXPECT_EQ(ends, 2);
}

TEST_F(SdlAudio, AFinishPostedForAnOutputThatHasGoneDoesNothing) {
    const std::string song = Write("gone.mid", ShortSong());
    int ends = 0;
    {
        TSdlAudio audio(Queue.Poster());
        audio.SetMusicEndHandler([&] { ++ends; });
        audio.PlayMusic(song);
        std::this_thread::sleep_for(std::chrono::seconds(4));  // ended, the report queued
    }
    Queue.Pump();
    EXPECT_EQ(ends, 0);
}

// The announced device is the one the output uses, with its soundfont and
// its waves; waves given before it is there are kept until it is, and a wave
// with other bytes is converted as usual.
TEST_F(SdlAudio, TakesOverTheDeviceOpenedInTheBackground) {
    const auto click = FindWaveResource("WAVDATA", "Wave1");
    const auto fanfare = FindWaveResource("WAVDATA", "Wave2");
    ASSERT_FALSE(click.empty());
    ASSERT_FALSE(fanfare.empty());
    const std::string song = Write("background.mid", ShortSong());
    for (bool started : {true, false}) {  // unstarted, the first need starts it
        TSdlAudio::OpenInBackground({click});
        TSdlAudio audio(Queue.Poster());
        EXPECT_TRUE(audio.LoadWave(1, click));
        EXPECT_TRUE(audio.LoadWave(2, fanfare));
        EXPECT_TRUE(audio.LoadWave(3, click));
        audio.FreeWave(3);
        if (started) TSdlAudio::StartOpening();
        EXPECT_TRUE(audio.DeviceOpen());
        EXPECT_TRUE(audio.MusicAvailable(true));
        EXPECT_TRUE(audio.LoadWave(4, fanfare));
        audio.PlayWave(1);
        int ends = 0;
        audio.SetMusicEndHandler([&] { ++ends; });
        audio.PlayMusic(song);
        ASSERT_TRUE(Queue.PumpUntil([&] { return ends > 0; }, std::chrono::seconds(8))) << started;
    }
}

// The mixer's thread, which wakes every buffer while the device is open.
int AudioThreads() {
    int n = 0;
    for (const auto& t : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(t.path() / "comm");
        std::string name;
        std::getline(comm, name);
        n += name.rfind("SDLAudio", 0) == 0;
    }
    return n;
}

// Silent for the time asked, the device rests, its thread gone; a wave or a
// song that plays keeps it open (also while asked to rest); the next wave or
// song opens it again. (The thread names itself once it runs: the count is
// waited for.)
TEST_F(SdlAudio, TheDeviceRestsAfterASilenceAndWakesForTheNextSound) {
    using namespace std::chrono_literals;
    const auto click = FindWaveResource("WAVDATA", "Wave1");
    const std::string song = Write("rest.mid", ShortSong());
    TSdlAudio audio(Queue.Poster());
    const auto resting = [&](std::chrono::milliseconds silence) {
        return Queue.PumpUntil(
            [&] {
                audio.RestWhenSilent(silence);
                return AudioThreads() == 0;
            },
            5s);
    };
    const auto open = [&] { return Queue.PumpUntil([] { return AudioThreads() == 1; }, 5s); };
    ASSERT_TRUE(audio.LoadWave(1, click));
    ASSERT_TRUE(audio.DeviceOpen());
    ASSERT_TRUE(open());
    audio.RestWhenSilent();
    EXPECT_TRUE(open()) << "not silent for long enough";
    EXPECT_TRUE(resting(0ms));
    for (int round = 0; round < 2; ++round) {
        audio.PlayWave(1);
        EXPECT_TRUE(open()) << round;
        EXPECT_TRUE(resting(100ms)) << round;
    }
    int ends = 0;
    audio.SetMusicEndHandler([&] { ++ends; });
    audio.PlayMusic(song);
    audio.RestWhenSilent(0ms);
    EXPECT_TRUE(open()) << "a song plays";
    audio.StopMusic();
    EXPECT_TRUE(resting(0ms));
    audio.PlayMusic(song);
    ASSERT_TRUE(Queue.PumpUntil([&] { return ends > 0; }, 8s));
}

// Announced with other soundfonts: that device is closed and the output opens
// its own, with its soundfonts.
TEST_F(SdlAudio, ADeviceWithOtherSoundfontsIsNotTaken) {
    TSdlAudio::OpenInBackground({}, "/nonexistent/none.sf2");
    TSdlAudio::StartOpening();
    {
        TSdlAudio audio(Queue.Poster());
        EXPECT_TRUE(audio.MusicAvailable(true));
    }
    TSdlAudio::OpenInBackground({});
    TSdlAudio audio(Queue.Poster(), "/nonexistent/none.sf2");
    EXPECT_TRUE(audio.DeviceOpen());
    EXPECT_FALSE(audio.MusicAvailable(true));
}

// A device that nobody takes is closed: the next announced one opens.
TEST_F(SdlAudio, AnAnnouncedDeviceNobodyTookIsClosed) {
    TSdlAudio::OpenInBackground({}, "/nonexistent/none.sf2");
    TSdlAudio::StartOpening();
    TSdlAudio::OpenInBackground({});
    TSdlAudio audio(Queue.Poster());
    EXPECT_TRUE(audio.MusicAvailable(true));
}

// Named as the temporary song files are, without an extension.
TEST_F(SdlAudio, ASongThatCannotBeOpenedRaisesTheLibrarysText) {
    const std::string garbage = Write("jigGarbage", std::vector<std::uint8_t>(400, 0x5A));
    TSdlAudio audio(Queue.Poster());
    for (const std::string& path : {garbage, testing::TempDir() + "no-such-song.mid"}) {
        try {
            audio.PlayMusic(path);
            ADD_FAILURE() << path << " played";
        } catch (const EError& e) {
            EXPECT_STRNE(e.what(), "") << path;
        }
    }
}

// Garbage behind a MIDI header opens, and its play ends at once: that is no
// end to repeat the song for.
TEST_F(SdlAudio, ASongThatEndsAtOnceIsNotReportedAsPlayedToItsEnd) {
    std::vector<std::uint8_t> bytes(400, 0x5A);
    const char header[] = "MThd";
    std::copy(header, header + 4, bytes.begin());
    const std::string song = Write("jigHeaderOnly", bytes);
    TSdlAudio audio(Queue.Poster());
    int ends = 0;
    audio.SetMusicEndHandler([&] { ++ends; });
    audio.PlayMusic(song);
    Queue.PumpUntil([] { return false; }, std::chrono::milliseconds(800));
    EXPECT_EQ(ends, 0);
}

TEST_F(SdlAudio, WithoutADeviceEverythingIsSilentAndSongsFail) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        TSdlAudio audio(Queue.Poster());
        EXPECT_FALSE(audio.DeviceOpen());
        EXPECT_FALSE(audio.MusicAvailable(true));
        const std::uint8_t wave[64] = {};
        EXPECT_FALSE(audio.LoadWave(1, wave));
        audio.PlayWave(1);
        EXPECT_THROW(audio.PlayMusic("x.mid"), EError);
    }
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// A song of one short drum beat starts again at its end of track, not
// seconds later when the synthesizer has also waited out its grace period:
// the time from one play's beat to the next one's is the song's length and
// the restart's latency, at most a few tens of milliseconds.
TEST_F(SdlAudio, ASongStartsAgainAtItsEndOfTrack) {
    constexpr int kSongMs = 500;
    const std::string song = Write("beat.mid", Song({{0, {0x99, 42, 100}}, {kSongMs * 480 / 500, {0x89, 42, 0}}}));
    TDiskDriver disk(Write("beat.raw", {}), true);
    {
        TSdlAudio audio(Queue.Poster());
        ASSERT_TRUE(audio.MusicAvailable(true));
        audio.SetMusicEndHandler([&] { audio.PlayMusic(song); });
        audio.PlayMusic(song);
        Queue.PumpUntil([] { return false; }, std::chrono::milliseconds(6 * kSongMs));
    }
    // The starts of the sounds after 50 ms of silence, in milliseconds.
    const std::vector<std::int16_t> s = disk.Samples();
    constexpr int kFrame = kRate / 1000;
    std::vector<int> starts;
    int quiet = 50;
    for (std::size_t ms = 0; (ms + 1) * kFrame * 2 <= s.size(); ++ms) {
        int peak = 0;
        for (std::size_t i = ms * kFrame * 2; i < (ms + 1) * kFrame * 2; ++i)
            peak = std::max(peak, std::abs(int{s[i]}));
        if (peak < 30) {
            ++quiet;
        } else {
            if (quiet >= 50) starts.push_back(static_cast<int>(ms));
            quiet = 0;
        }
    }
    ASSERT_GE(starts.size(), 4u) << "plays in " << s.size() / 2 / kFrame << " ms";
    for (std::size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], kSongMs) << i;
        EXPECT_LE(starts[i] - starts[i - 1], kSongMs + 60) << i;
    }
}

// Neither the sample song nor a loud one (four-note chords at full velocity
// on piano, strings, flute and bass at once, for a second) reaches full
// scale anywhere.
TEST_F(SdlAudio, SongsDoNotClip) {
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> loud;
    const std::uint8_t programs[] = {0, 48, 73, 33};
    for (std::uint8_t ch = 0; ch < 4; ++ch) {
        loud.push_back({0, {static_cast<std::uint8_t>(0xC0 | ch), programs[ch]}});
        for (std::uint8_t n : {48, 55, 60, 64})
            loud.push_back(
                {0, {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(n - (ch == 3 ? 24 : 0)), 127}});
    }
    loud.push_back({960, {0xB0, 123, 0}});
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } songs[] = {{"sample.mid", giftpack::SampleSong()}, {"loud.mid", Song(loud)}};
    for (const auto& song : songs) {
        const std::string path = Write(song.name, song.bytes);
        TDiskDriver disk(Write("level.raw", {}), false);
        {
            TSdlAudio audio(Queue.Poster());
            ASSERT_TRUE(audio.MusicAvailable(true));
            bool ended = false;
            audio.SetMusicEndHandler([&] { ended = true; });
            audio.PlayMusic(path);
            ASSERT_TRUE(Queue.PumpUntil([&] { return ended; }, std::chrono::seconds(60))) << song.name;
        }
        const std::vector<std::int16_t> s = disk.Samples();
        int peak = 0;
        std::size_t full = 0;
        for (std::int16_t v : s) {
            peak = std::max(peak, std::abs(int{v}));
            if (v >= 32767 || v <= -32767) ++full;
        }
        EXPECT_GT(s.size(), std::size_t{kRate}) << song.name;
        EXPECT_GT(peak, 3000) << song.name << ": all but silent";
        EXPECT_EQ(full, 0u) << song.name << ": " << full << " of " << s.size() << " samples at full scale, peak "
                            << peak;
    }
}

}  // namespace
}  // namespace pzm
