// A program with nothing behind it against files that carry more, less or
// something else: the test program itself stands for the bare player, and a
// copy of it with its runtime record filled and a runtime behind it for a
// portable player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "gift/BareProgram.h"
#include "gift/GiftFile.h"
#include "portable/launcher/RuntimeRecord.h"

using namespace pzm;
namespace fs = std::filesystem;

// Where a launcher holds its runtime record, empty until filled.
__attribute__((used)) launch::TRuntimeRecord gRuntimeRecord = launch::EmptyRuntimeRecord();

namespace {

// This program as a portable player: its record filled to name a runtime of
// manifest and data bytes right behind it (dataSize as the record says).
std::string Portable(std::string program, std::size_t manifest, std::size_t data, std::size_t dataSize) {
    const launch::TRuntimeRecord empty = launch::EmptyRuntimeRecord();
    const std::size_t at = program.find(std::string_view(reinterpret_cast<const char*>(&empty), sizeof empty));
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return program;
    launch::TRuntimeRecord r = empty;
    r.ManifestOffset = program.size();
    r.ManifestSize = manifest;
    r.DataOffset = r.ManifestOffset + manifest;
    r.DataSize = dataSize;
    std::memcpy(program.data() + at, &r, sizeof r);
    return program + std::string(manifest, 'M') + std::string(data, 'D');
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BareProgram, OnlyAProgramEndingAtItsImageIsBare) {
    const fs::path dir = fs::temp_directory_path() / ("bare_program_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string program = ReadAll(OwnExecutablePath());
    ASSERT_GT(program.size(), kGiftTrailerSize);
    const auto trailer = EncodeGiftTrailer(GiftTrailer{});
    const struct {
        const char* name;
        std::string content;
        bool bare;
    } cases[] = {
        {"program", program, true},
        {"portable player", Portable(program, 40, 900, 900), true},
        {"portable gift", Portable(program, 40, 900, 900) + "picture" + std::string(trailer.begin(), trailer.end()),
         false},
        {"runtime cut short", Portable(program, 40, 899, 900), false},
        {"gift", program + "picture" + std::string(trailer.begin(), trailer.end()), false},
        {"one byte behind", program + "x", false},
        {"cut short", program.substr(0, program.size() - 1), false},
        {"ELF header only", program.substr(0, 64), false},
        {"not a program", std::string(4096, 'P'), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        const fs::path p = dir / c.name;
        std::ofstream(p, std::ios::binary) << c.content;
        EXPECT_EQ(IsBareProgram(p.string()), c.bare) << c.name;
    }
    EXPECT_FALSE(IsBareProgram((dir / "missing").string()));
    EXPECT_FALSE(IsBareProgram(dir.string()));
    fs::remove_all(dir);
}

}  // namespace
