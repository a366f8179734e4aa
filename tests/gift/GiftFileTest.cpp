/*
 * Checks how a gift file is read: the trailer at its end, the picture and music blocks that it
 * points to, and the music's extraction into a temporary file. The fixture gives a test its own
 * folder and points TMPDIR into it, so files that an extraction leaves can be counted. Helpers
 * build gift files as body plus encoded trailer, with block offsets that either match the body or
 * are deliberately wrong. The tests then cover good files, damaged ones, size limits and unusual
 * temporary folders.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gift/GiftFile.h"

using namespace pzm;
namespace fs = std::filesystem;

namespace {

// A scratch folder, also used as TMPDIR, removed at the end.
class GiftFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart. The system folder is asked for here,
        // before TMPDIR is changed below, since the answer depends on that variable.
        FDir = fs::temp_directory_path() / ("gift_file_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(FDir);
        fs::create_directories(FDir / "tmp");
        const char* old = std::getenv("TMPDIR");
        // Copied, as the pointer from getenv may stop being valid once setenv changes the
        // variable. FHadTmp keeps apart an unset TMPDIR and an empty one, so TearDown can restore
        // either.
        if (old) FOldTmp = old;
        FHadTmp = old != nullptr;
        ::setenv("TMPDIR", (FDir / "tmp").c_str(), 1);
    }
    void TearDown() override {
        if (FHadTmp)
            ::setenv("TMPDIR", FOldTmp.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        fs::remove_all(FDir);
    }

    // A package: "player" bytes, picture, music, trailer.
    std::string Package(const std::string& name, GiftTrailer& t, const std::string& picture, const std::string& music) {
        const std::string player(100, 'P');
        // Fills the offsets in the caller's trailer too. With a picture of 9 bytes and music of 9,
        // the picture starts at 100, the music at 109 and the trailer at 118.
        t.PictureOffset = static_cast<std::int32_t>(player.size());
        t.PictureSize = static_cast<std::int32_t>(picture.size());
        t.MusicOffset = static_cast<std::int32_t>(player.size() + picture.size());
        t.MusicSize = static_cast<std::int32_t>(music.size());
        return Write(name, player + picture + music, t);
    }
    // Appends the trailer without comparing its offsets with the body, which lets tests write
    // trailers that point to the wrong place.
    std::string Write(const std::string& name, const std::string& body, const GiftTrailer& t) {
        const auto bytes = EncodeGiftTrailer(t);
        return WriteRaw(name, body + std::string(bytes.begin(), bytes.end()));
    }
    std::string WriteRaw(const std::string& name, const std::string& content) {
        const fs::path p = FDir / name;
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before the path is returned. An existing file of that name is replaced.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    std::size_t TempFiles() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(FDir / "tmp"), fs::directory_iterator()));
    }

    fs::path FDir;
    std::string FOldTmp;
    bool FHadTmp = false;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(GiftFile, ReadsTrailerPictureAndMusic) {
    GiftTrailer t;
    t.Title = "Lake";
    const std::string path = Package("gift", t, "JPEGBYTES", "MThd-song");
    const GiftTrailer read = ReadGiftTrailer(path);
    // Package has filled in the offsets and sizes of t, so this compares them as well as the
    // title.
    EXPECT_EQ(read, t);
    const auto picture = ReadPictureBytes(path, read);
    EXPECT_EQ(std::string(picture.begin(), picture.end()), "JPEGBYTES");

    const std::string music = ExtractMusic(path, read);
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(fs::path(music).parent_path(), FDir / "tmp");
    // rfind with position 0 can match just at the start, so a result of 0 means that the name
    // begins with "jig".
    EXPECT_EQ(fs::path(music).filename().string().rfind("jig", 0), 0u);
    EXPECT_EQ(ReadAll(music), "MThd-song");
    // A second extraction never reuses the first file.
    const std::string again = ExtractMusic(path, read);
    EXPECT_NE(again, music);
    EXPECT_EQ(TempFiles(), 2u);
}

TEST_F(GiftFile, NoMusicMeansNoTemporaryFile) {
    // A negative size counts as no music, not as damage, so the answer is an empty path and no
    // exception.
    for (std::int32_t size : {0, -1, -100000}) {
        GiftTrailer t;
        t.MusicSize = size;
        EXPECT_EQ(ExtractMusic(Write("gift", std::string(100, 'P'), t), t), "") << size;
    }
    EXPECT_EQ(TempFiles(), 0u);
}

TEST_F(GiftFile, DamagedOrMissingPackages) {
    // Caught by hand instead of with EXPECT_THROW, because the message must match as well as the
    // type.
    try {
        ReadGiftTrailer((FDir / "missing").string());
        ADD_FAILURE();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + (FDir / "missing").string());
    }
    EXPECT_THROW(ReadGiftTrailer(FDir.string()), EFOpenError);  // a folder
    // Shorter than the record, even when it starts like one.
    const auto bytes = EncodeGiftTrailer(GiftTrailer{});
    EXPECT_THROW(ReadGiftTrailer(WriteRaw("short", std::string(bytes.begin(), bytes.end() - 1))), EStreamError);
    EXPECT_THROW(ReadGiftTrailer(WriteRaw("empty", "")), EStreamError);
    // Exactly the record: fine.
    EXPECT_NO_THROW(ReadGiftTrailer(WriteRaw("bare", std::string(bytes.begin(), bytes.end()))));
}

TEST_F(GiftFile, BlocksOutsideTheFileAreReadErrors) {
    // The file: 100 player bytes + 10 picture bytes + the record = 3517 bytes.
    struct TCase {
        const char* what;
        std::int32_t offset, size;
        bool ok;
    };
    // A block may reach to the file's last byte, the trailer included, and an empty one may start
    // right at the end, but not one byte later. In the last row the two values add up to
    // 0xFFFFFFE0, which is -32 in 32 signed bits and would pass a plain "not past the end" test.
    const TCase cases[] = {
        {"the picture", 100, 10, true},
        {"up to the last byte", 0, 3517, true},
        {"empty block", 3517, 0, true},
        {"one byte past the end", 0, 3518, false},
        {"offset past the end", 3518, 0, false},
        {"negative offset", -1, 10, false},
        {"negative size", 100, -1, false},
        {"huge size", 100, 0x7FFFFFFF, false},
        {"offset plus size overflows 32 bits", 0x7FFFFFF0, 0x7FFFFFF0, false},
    };
    for (const auto& c : cases) {
        GiftTrailer t;
        const std::string path = Package("gift", t, "0123456789", "");
        t.PictureOffset = c.offset;
        t.PictureSize = c.size;
        t.MusicOffset = c.offset;
        t.MusicSize = c.size;
        // Writes over the file from Package under the same name, now with the bad offsets; the
        // length stays 3517, as the trailer has a fixed size.
        Write("gift", std::string(100, 'P') + "0123456789", t);
        if (c.ok) {
            EXPECT_EQ(ReadPictureBytes(path, t).size(), static_cast<std::size_t>(c.size)) << c.what;
        } else {
            try {
                ReadPictureBytes(path, t);
                ADD_FAILURE() << c.what;
            } catch (const EReadError& e) {
                EXPECT_STREQ(e.what(), "Stream read error");
            }
            // With a size of 0 or less, ExtractMusic reports no music and does not look at the
            // offset, so just the rows with a positive size must throw.
            if (c.size > 0) {
                EXPECT_THROW(ExtractMusic(path, t), EReadError) << c.what;
            }
        }
    }
    // A failed extraction leaves no file behind.
    EXPECT_EQ(TempFiles(), 0u);
}

// A gift whose song block is mostly a hole (the file takes a few blocks of
// disk whatever its length): "MThd" at the block's start and "end" at its end.
std::string SparseSongGift(const fs::path& path, GiftTrailer& t, std::int32_t songSize) {
    const std::string head(100, 'P');
    t.PictureOffset = 10;
    t.PictureSize = 20;
    t.MusicOffset = static_cast<std::int32_t>(head.size());
    t.MusicSize = songSize;
    const auto trailer = EncodeGiftTrailer(t);
    {
        std::ofstream f(path, std::ios::binary);
        f << head << "MThd";
        // Seeking past the written part leaves a hole that reads as zeros. "end" fills the song's
        // last three bytes, so the trailer follows directly at MusicOffset + songSize. The largest
        // size used, 0x7FFF0000, plus 100 still fits in 32 signed bits.
        f.seekp(t.MusicOffset + songSize - 3);
        f << "end";
        f.write(reinterpret_cast<const char*>(trailer.data()), static_cast<std::streamsize>(trailer.size()));
    }
    return path.string();
}

TEST_F(GiftFile, ASongOverTheCapIsRefusedWithItsSizeSilentlyAndLeavesNoFile) {
    // One size is a single byte over the cap, the other close to the largest that the 32-bit field
    // can hold.
    for (const std::int32_t size : {static_cast<std::int32_t>(kMaxMusicBytes + 1), std::int32_t{0x7FFF0000}}) {
        GiftTrailer t;
        const std::string path = SparseSongGift(FDir / "gift", t, size);
        ::testing::internal::CaptureStderr();
        try {
            ExtractMusic(path, ReadGiftTrailer(path));
            ADD_FAILURE() << size << " extracted";
        } catch (const ESongTooLarge& e) {
            EXPECT_EQ(e.what(), "the song is too large to play (" + std::to_string(size) + " bytes)");
        }
        // The file layer leaves telling it to the player.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(TempFiles(), 0u);
    }
}

TEST_F(GiftFile, ASparseSongUnderTheCapTakesNoMoreRoomThanItsData) {
    GiftTrailer t;
    // Exactly at the cap, which is still accepted; the test before this one starts one byte
    // higher.
    const std::string path = SparseSongGift(FDir / "gift", t, static_cast<std::int32_t>(kMaxMusicBytes));
    const std::string music = ExtractMusic(path, ReadGiftTrailer(path));
    ASSERT_FALSE(music.empty());
    struct stat st {};
    ASSERT_EQ(::stat(music.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, kMaxMusicBytes);
    // st_blocks counts units of 512 bytes, so this allows less than 1 MiB of disk for the whole
    // song.
    EXPECT_LT(st.st_blocks * 512, 1 << 20) << "the hole was written out";
    const std::string song = ReadAll(music);
    EXPECT_EQ(song.substr(0, 4), "MThd");
    EXPECT_EQ(song.substr(song.size() - 3), "end");
    // Four bytes of "MThd" and three of "end" are the 7 that are not zero, so the rest of the copy
    // must read as the hole did.
    EXPECT_EQ(std::count(song.begin(), song.end(), '\0'), kMaxMusicBytes - 7);
}

TEST_F(GiftFile, RelativeTemporaryFolderGivesAFullPath) {
    GiftTrailer t;
    const std::string path = Package("gift", t, "JPEG", "song");
    const fs::path old = fs::current_path();
    // The relative TMPDIR set next is resolved against this folder, so it names the fixture's own
    // tmp.
    fs::current_path(FDir);
    ::setenv("TMPDIR", "tmp", 1);
    const std::string music = ExtractMusic(path, t);
    // Going back before the checks shows that the returned path still works from another folder,
    // and it leaves FDir before TearDown removes it.
    fs::current_path(old);
    EXPECT_TRUE(fs::path(music).is_absolute()) << music;
    EXPECT_EQ(fs::path(music).parent_path(), FDir / "tmp");
    EXPECT_EQ(ReadAll(music), "song");
}

TEST_F(GiftFile, NoTemporaryFolderLeavesNothing) {
    GiftTrailer t;
    const std::string path = Package("gift", t, "JPEG", "song");
    ::setenv("TMPDIR", (FDir / "no-such-folder").c_str(), 1);
    EXPECT_THROW(ExtractMusic(path, t), EError);
    // A missing temporary folder is an error to report; it must not be created along the way.
    EXPECT_FALSE(fs::exists(FDir / "no-such-folder"));
}

TEST(OwnExecutable, IsThisTest) {
    const std::string self = OwnExecutablePath();
    // Tied to the name of the test binary, so renaming that means changing this line too.
    EXPECT_EQ(fs::path(self).filename(), "gift_tests");
    EXPECT_TRUE(fs::path(self).is_absolute());
}
