// giftpack picture GIFT -o FILE.bmp: the picture as the player decodes it.

#include <CLI/CLI.hpp>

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

struct TPictureOptions {
    std::string Gift, Out;
};

void RunPicture(const TPictureOptions& o) {
    // The trailer is read first because ReadPictureBytes needs it to find the picture in the gift.
    const pzm::GiftTrailer trailer = pzm::ReadGiftTrailer(o.Gift);
    std::vector<std::uint8_t> jpeg = pzm::ReadPictureBytes(o.Gift, trailer);
    // Decoding wants a progress object, which in turn is built on a shell; the null shell fills
    // that place on the command line.
    pzm::TNullShell shell;
    pzm::TProgress progress(shell);
    pzm::TIndexedBitmap picture;
    pzm::DecodePicture(std::move(jpeg), picture, progress);
    // Written after decoding has returned, so a decoding error that throws leaves the output path
    // untouched.
    WriteBmp8(o.Out, picture);
}

}  // namespace

void AddPictureCommand(CLI::App& app) {
    // Shared with the callback, since the options are filled in after this function returns.
    const auto o = std::make_shared<TPictureOptions>();
    CLI::App* picture =
        app.add_subcommand("picture", "Write the decoded picture (8 bits with its palette, as the player cuts it)");
    picture->add_option("gift", o->Gift, "The gift file")->required()->type_name("GIFT");
    picture->add_option("-o", o->Out, "The BMP file to write")->required()->type_name("FILE.bmp");
    picture->callback([o] { RunPicture(*o); });
}

}  // namespace giftpack
