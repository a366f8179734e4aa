// giftpack picture GIFT -o FILE.bmp [--timings]: the picture as the player
// decodes it; with --timings the decode's own time on standard error.

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "gift/GiftFile.h"
#include "picture/DecodePicture.h"
#include "platform/Progress.h"
#include "platform/Raster.h"
#include "platform/Shell.h"
#include "tools/giftpack/Bmp.h"
#include "tools/giftpack/Commands.h"

namespace giftpack {

namespace {

// Takes the picture out of a gift and writes it as an 8-bit BMP. The trailer is read first, since
// ReadPictureBytes needs it to get the JPEG; the decoder then fills an indexed bitmap, with a null
// shell behind its progress object. The options live in a shared object that the callback keeps
// until parsing is done.
struct TPictureOptions {
    std::string Gift, Out;
    bool Timings = false;
};

void RunPicture(const TPictureOptions& o) {
    const pzm::GiftTrailer trailer = pzm::ReadGiftTrailer(o.Gift);
    std::vector<std::uint8_t> jpeg = pzm::ReadPictureBytes(o.Gift, trailer);
    pzm::TNullShell shell;
    pzm::TProgress progress(shell);
    pzm::TIndexedBitmap picture;
    // The clock starts after the gift has been read and is read again before the BMP is written,
    // so file access stays out of the reported time.
    const auto began = std::chrono::steady_clock::now();
    pzm::DecodePicture(std::move(jpeg), picture, progress);
    if (o.Timings)
        std::fprintf(stderr, "giftpack picture: decode %.1f ms\n",
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    WriteBmp8(o.Out, picture);
}

}  // namespace

void AddPictureCommand(CLI::App& app) {
    const auto o = std::make_shared<TPictureOptions>();
    CLI::App* picture =
        app.add_subcommand("picture", "Write the decoded picture (8 bits with its palette, as the player cuts it)");
    picture->add_option("gift", o->Gift, "The gift file")->required()->type_name("GIFT");
    picture->add_option("-o", o->Out, "The BMP file to write")->required()->type_name("FILE.bmp");
    picture->add_flag("--timings", o->Timings, "Write the time of the decode to standard error");
    picture->callback([o] { RunPicture(*o); });
}

}  // namespace giftpack
