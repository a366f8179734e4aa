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
#include <string>
#include <thread>
#include <vector>

#include "audio/SdlAudio.h"
#include "platform/Errors.h"
#include "resources/Waves.h"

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
        EXPECT_FALSE(audio.MusicAvailable());
    }
    TSdlAudio audio(Queue.Poster());
    EXPECT_TRUE(audio.MusicAvailable());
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
        EXPECT_TRUE(audio.MusicAvailable());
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
        EXPECT_TRUE(audio.MusicAvailable());
    }
    TSdlAudio::OpenInBackground({});
    TSdlAudio audio(Queue.Poster(), "/nonexistent/none.sf2");
    EXPECT_TRUE(audio.DeviceOpen());
    EXPECT_FALSE(audio.MusicAvailable());
}

// A device that nobody takes is closed: the next announced one opens.
TEST_F(SdlAudio, AnAnnouncedDeviceNobodyTookIsClosed) {
    TSdlAudio::OpenInBackground({}, "/nonexistent/none.sf2");
    TSdlAudio::StartOpening();
    TSdlAudio::OpenInBackground({});
    TSdlAudio audio(Queue.Poster());
    EXPECT_TRUE(audio.MusicAvailable());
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
        EXPECT_FALSE(audio.MusicAvailable());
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

}  // namespace
}  // namespace pzm
