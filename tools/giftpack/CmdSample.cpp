// giftpack sample -o DIR [--size WxH]: the sample picture and song.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Errors.h"
#include "tools/giftpack/Cli.h"
#include "tools/giftpack/Commands.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/Midi.h"
#include "tools/giftpack/SampleScene.h"

namespace giftpack {

namespace {

constexpr long kMinSide = 16;
constexpr long kMaxSide = 8000;

struct TSampleOptions {
    std::string Dir;
    // The default is built as text in the same WxH form a user types, so RunSample splits both in
    // the same way.
    std::string Size = std::to_string(kSampleWidth) + "x" + std::to_string(kSampleHeight);
};

// Replaces an existing file. The stream is tested again after close, because buffered bytes may
// fail to reach the disk until then.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw pzm::EError("Cannot create file " + path.string());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw pzm::EError("Stream write error");
}

void RunSample(const TSampleOptions& o) {
    const auto [width, height] = SplitSize(o.Size);
    std::error_code ec;
    // Creates missing parent folders too and accepts a folder that already exists. The error_code
    // form reports failures through ec, which lets them be thrown as EError with the folder's
    // name.
    std::filesystem::create_directories(o.Dir, ec);
    if (ec) throw pzm::EError("Cannot create directory " + o.Dir + ": " + ec.message());
    // The picture is drawn and encoded before WriteFile opens its file. If the song fails
    // afterwards, the finished picture stays in the folder.
    WriteFile(std::filesystem::path(o.Dir) / "sample.jpg", EncodeJpeg(DrawSampleScene(width, height)));
    WriteFile(std::filesystem::path(o.Dir) / "sample.mid", SampleSong());
}

}  // namespace

void AddSampleCommand(CLI::App& app) {
    const auto o = std::make_shared<TSampleOptions>();
    CLI::App* sample =
        app.add_subcommand("sample", "Draw the sample picture (DIR/sample.jpg) and song (DIR/sample.mid)");
    sample->add_option("-o", o->Dir, "The folder to write into")->required()->type_name("DIR");
    sample->add_option("--size", o->Size, "The picture's size")->check(SizeText(kMinSide, kMaxSide))->type_name("WxH");
    sample->callback([o] { RunSample(*o); });
}

}  // namespace giftpack
