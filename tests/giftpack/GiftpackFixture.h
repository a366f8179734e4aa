#pragma once
// The gift tool run as a program, each test in a folder of its own.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gift/GiftFile.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/Midi.h"
#include "tools/giftpack/SampleScene.h"

namespace giftpack_test {

using namespace pzm;
namespace fs = std::filesystem;

using TBytes = std::vector<std::uint8_t>;

struct TRun {
    int Status;  // exit status; 124 = timed out, > 128 = killed by a signal
    std::string Out, Err;
};

inline std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
inline void WriteAll(const fs::path& p, const TBytes& b) { WriteAll(p, std::string(b.begin(), b.end())); }

// Rewrites the trailer of a gift.
inline void Patch(const fs::path& gift, void (*change)(GiftTrailer&)) {
    GiftTrailer t = ReadGiftTrailer(gift.string());
    change(t);
    std::string bytes = ReadAll(gift);
    const auto trailer = EncodeGiftTrailer(t);
    bytes.replace(bytes.size() - kGiftTrailerSize, kGiftTrailerSize, std::string(trailer.begin(), trailer.end()));
    WriteAll(gift, bytes);
}

// Each test in its own folder, which is also the tool's TMPDIR.
class Giftpack : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("giftpack_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir / "tmp");
    }
    void TearDown() override { fs::remove_all(Dir); }

    // Arguments are single-quoted; none of ours holds a quote.
    TRun Run(const std::string& args) {
        const std::string cmd = "cd '" + Dir.string() + "' && TMPDIR='" + (Dir / "tmp").string() +
                                "' timeout 60 '" PZM_GIFTPACK "' " + args + " >stdout 2>stderr";
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), ReadAll(Dir / "stdout"),
                ReadAll(Dir / "stderr")};
    }

    // A small gift: a fake player, a real picture, optionally a song.
    fs::path MakeGift(const std::string& name, bool music, const std::string& extra = "") {
        fs::copy_file(PZM_TEST_PLAYER, Dir / "player", fs::copy_options::overwrite_existing);
        WriteAll(Dir / "pic.jpg", giftpack::EncodeJpeg(giftpack::DrawSampleScene(120, 90)));
        WriteAll(Dir / "song.mid", giftpack::SampleSong());
        const TRun r = Run("make --player player --picture pic.jpg " + std::string(music ? "--music song.mid " : "") +
                           extra + " -o " + name);
        EXPECT_EQ(r.Status, 0) << r.Err;
        return Dir / name;
    }

    bool TmpEmpty() const { return fs::is_empty(Dir / "tmp"); }

    fs::path Dir;
};

}  // namespace giftpack_test
