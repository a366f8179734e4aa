// The runtime's data stream: made the same at any thread count, and never
// extracted into wrong files, whichever byte of it is damaged or wherever
// it is cut.

#include "Extract.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LaunchError.h"
#include "XzPack.h"
#include "platform/OwnedFd.h"

namespace pzm::launch {
namespace {

namespace fs = std::filesystem;

// Bytes that compress a little: words of a few letters, drawn by a fixed
// generator.
std::string Text(std::size_t size, unsigned seed) {
    std::string s;
    for (unsigned x = seed; s.size() < size;) {
        x = x * 1103515245u + 12345u;
        s += static_cast<char>((x >> 16) % 5 == 0 ? ' ' : 'a' + (x >> 20) % 12);
    }
    return s;
}

// A runtime of a program (ELF magic, so through the x86 filter), a
// soundfont-like file, a plain one and an empty one, in blocks of 4 KiB:
// every kind of block, and several of them.
struct TFixture {
    TManifest Manifest;
    std::vector<std::string> Files;

    TFixture() {
        std::string elf =
            "\x7f"
            "ELF" +
            Text(6000, 1);
        std::string sf2 = std::string("RIFF\x10\0\0\0sfbk", 12) + Text(2000, 2);
        Files = {elf, sf2, Text(1500, 3), ""};
        const char* paths[] = {"lib/libx.so", "share/a.sf2", "share/b.txt", "share/empty"};
        Manifest.Entries = {{TEntryKind::Folder, 0755, 0, "lib", {}}, {TEntryKind::Folder, 0755, 0, "share", {}}};
        for (std::size_t i = 0; i < Files.size(); ++i)
            Manifest.Entries.push_back({TEntryKind::File, 0644, Files[i].size(), paths[i], {}});
    }
    static TXzOptions Options(unsigned threads) {
        TXzOptions o;
        o.Level = 6;
        o.Extreme = false;
        o.BlockSize = 4096;
        o.Threads = threads;
        return o;
    }
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ExtractStream : public ::testing::Test {
protected:
    void SetUp() override {
        FRoot = fs::temp_directory_path() / ("pzm-extract-" + std::to_string(::getpid()));
        fs::remove_all(FRoot);
        fs::create_directories(FRoot);
        FStream = PackXz(FFixture.Files, TFixture::Options(1));
    }
    void TearDown() override { fs::remove_all(FRoot); }

    // Extracts data, at an offset in a file behind other bytes, into a new
    // folder: "" when the files came out whole and right, else the failure.
    std::string Extract(const std::string& data, std::uint64_t claimedSize) {
        const TOwnedFd fd(::memfd_create("runtime", MFD_CLOEXEC));
        const std::string file = "launcher bytes" + data;
        if (::write(fd.Get(), file.data(), file.size()) != static_cast<ssize_t>(file.size())) return "write";
        const fs::path folder = FRoot / std::to_string(FCount++);
        fs::create_directory(folder);
        try {
            ExtractRuntime(fd.Get(), 14, claimedSize, FFixture.Manifest, folder.string());
        } catch (const ELaunch& e) {
            RemoveTree(folder.string());
            return e.what();
        }
        std::string wrong;
        for (std::size_t i = 0; i < FFixture.Files.size(); ++i) {
            const TManifestEntry& e = FFixture.Manifest.Entries[2 + i];
            if (ReadFile(folder / e.Path) != FFixture.Files[i]) wrong = "wrong bytes in " + e.Path;
        }
        RemoveTree(folder.string());
        return wrong.empty() ? "" : wrong;
    }

    TFixture FFixture;
    fs::path FRoot;
    std::string FStream;
    int FCount = 0;
};

TEST_F(ExtractStream, TheSameStreamAtAnyThreadCountAndItExtracts) {
    for (const unsigned threads : {2u, 3u, 8u}) EXPECT_EQ(PackXz(FFixture.Files, TFixture::Options(threads)), FStream);
    EXPECT_EQ(Extract(FStream, FStream.size()), "");
    EXPECT_GT(FStream.size(), 2000u) << FStream.size();
    EXPECT_EQ(PackXz({}, TFixture::Options(1)).size(), 32u) << "no files: a stream of no blocks";
}

// Files of one kind in a row make one run: its blocks take their bytes
// across the files' ends, and past an empty one, as from a single file.
TEST(PackXz, ABlockSpansTheFilesOfARun) {
    const std::string a = Text(3000, 4), b = Text(2500, 5);
    EXPECT_EQ(PackXz({a, "", b}, TFixture::Options(2)), PackXz({a + b}, TFixture::Options(2)));
}

// Every byte, its lowest or highest bit: a header's or the index's CRC32,
// a block's CRC64 or the stream's structure tells the damage.
TEST_F(ExtractStream, AnyDamagedByteIsRefused) {
    ASSERT_GT(FStream.size(), 2000u);
    for (std::size_t at = 0; at < FStream.size(); ++at) {
        const int flip = at % 2 ? 0x80 : 0x01;
        std::string damaged = FStream;
        damaged[at] = static_cast<char>(damaged[at] ^ flip);
        const std::string why = Extract(damaged, damaged.size());
        EXPECT_NE(why, "") << "byte " << at << " ^ " << flip << " went unnoticed";
        EXPECT_EQ(why.find("wrong bytes"), std::string::npos) << "byte " << at << ": " << why;
    }
}

TEST_F(ExtractStream, AShortOrLongStreamIsRefused) {
    for (std::size_t size = 0; size < FStream.size(); size += size < 64 || size + 64 > FStream.size() ? 1 : 5)
        EXPECT_NE(Extract(FStream.substr(0, size), size), "") << "cut to " << size;
    // The record claims more than the file holds.
    EXPECT_EQ(Extract(FStream, FStream.size() + 1), "the runtime's data is cut short");
    // Bytes behind the stream inside its claimed size, zeros as xz's stream
    // padding or anything else.
    for (const std::string& tail : {std::string(4, '\0'), std::string("x")})
        EXPECT_EQ(Extract(FStream + tail, FStream.size() + tail.size()),
                  "the runtime's data does not end where its list says");
}

TEST_F(ExtractStream, AStreamOfOtherFilesIsRefused) {
    std::vector<std::string> longer = FFixture.Files, shorter = FFixture.Files;
    longer[2] += "more";
    shorter[2].pop_back();
    const std::string more = PackXz(longer, TFixture::Options(1)), less = PackXz(shorter, TFixture::Options(1));
    EXPECT_EQ(Extract(more, more.size()), "the runtime's data does not end where its list says");
    EXPECT_EQ(Extract(less, less.size()), "the runtime's data is cut short");
}

}  // namespace
}  // namespace pzm::launch
