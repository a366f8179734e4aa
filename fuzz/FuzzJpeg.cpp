// The JPEG component on arbitrary bytes: the player's decode (256 colours,
// two-pass quantiser), and for what it accepts a true-colour and a fast
// grey decode as well.

#include <cstdint>
#include <vector>

#include "picture/DecodePicture.h"
#include "picture/JpgImg.h"
#include "platform/Progress.h"
#include "platform/Shell.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pzm::TNullShell shell;
    pzm::TProgress progress(shell);
    pzm::TIndexedBitmap picture;
    const std::vector<std::uint8_t> bytes(data, data + size);
    try {
        pzm::DecodePicture(bytes, picture, progress);
    } catch (const pzm::EJPEGException&) {
        return 0;
    }
    try {
        pzm::TJPEGImage image;
        image.SetNumOfColors(pzm::TNumOfColors::TrueColor);
        image.LoadFromStream(bytes);
        image.SetGrayScale(true);
        image.SetFastProcessing(true);
    } catch (const pzm::EJPEGException&) {
    }
    return 0;
}
