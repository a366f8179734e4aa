// giftpack sample -o DIR [--size WxH]: the sample picture and song.

#include <filesystem>
#include <fstream>

#include "platform/Errors.h"
#include "tools/giftpack/Args.h"
#include "tools/giftpack/Commands.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/Midi.h"
#include "tools/giftpack/SampleScene.h"

namespace giftpack {

namespace {

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw pzm::EError("Cannot create file " + path.string());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw pzm::EError("Stream write error");
}

}  // namespace

int CmdSample(TArgs args) {
    const auto dir = TakeOption(args, "-o");
    const auto size = TakeOption(args, "--size");
    RejectUnknown(args);
    if (!dir) throw EUsage("usage: giftpack sample -o DIR [--size WxH]");
    if (!args.empty()) throw EUsage("unexpected argument " + args.front());
    int width = kSampleWidth;
    int height = kSampleHeight;
    if (size) {
        const auto x = size->find('x');
        if (x == std::string::npos) throw EUsage("--size must look like 944x719");
        width = static_cast<int>(ParseInt(size->substr(0, x), "the width", 16, 8000));
        height = static_cast<int>(ParseInt(size->substr(x + 1), "the height", 16, 8000));
    }
    std::error_code ec;
    std::filesystem::create_directories(*dir, ec);
    if (ec) throw pzm::EError("Cannot create directory " + *dir + ": " + ec.message());
    WriteFile(std::filesystem::path(*dir) / "sample.jpg", EncodeJpeg(DrawSampleScene(width, height)));
    WriteFile(std::filesystem::path(*dir) / "sample.mid", SampleSong());
    return 0;
}

}  // namespace giftpack
