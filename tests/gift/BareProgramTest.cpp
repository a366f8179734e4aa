// A program with nothing behind it against files that carry more, less or
// something else: the test program itself stands for the bare player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gift/BareProgram.h"
#include "gift/GiftFile.h"

using namespace pzm;
namespace fs = std::filesystem;

namespace {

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
