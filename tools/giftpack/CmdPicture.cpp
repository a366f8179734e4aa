// giftpack picture GIFT -o FILE.bmp: the picture as the player decodes it.

#include "gift/GiftFile.h"
#include "picture/DecodePicture.h"
#include "picture/Progress.h"
#include "platform/Raster.h"
#include "platform/Shell.h"
#include "tools/giftpack/Args.h"
#include "tools/giftpack/Bmp.h"
#include "tools/giftpack/Commands.h"

namespace giftpack {

int CmdPicture(TArgs args) {
    const auto out = TakeOption(args, "-o");
    RejectUnknown(args);
    if (!out || args.size() != 1) throw EUsage("usage: giftpack picture GIFT -o FILE.bmp");
    const pzm::GiftTrailer trailer = pzm::ReadGiftTrailer(args[0]);
    std::vector<std::uint8_t> jpeg = pzm::ReadPictureBytes(args[0], trailer);
    pzm::TNullShell shell;
    pzm::TProgress progress(shell);
    pzm::TIndexedBitmap picture;
    pzm::DecodePicture(std::move(jpeg), picture, progress);
    WriteBmp8(*out, picture);
    return 0;
}

}  // namespace giftpack
