// The JPEG component on arbitrary bytes: a true-colour and a fast grey
// decode, and the player's decode (256 colours, two-pass quantiser) for one
// input in eight, chosen by its bytes: the quantiser's fill of the colour
// space costs about a millisecond a picture, ten times the rest. Pictures
// larger than 128 x 128 pixels are skipped, so that an input's work stays
// small (the size limits are tested elsewhere).

#include <cstdint>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "picture/DecodePicture.h"
#include "picture/JpgImg.h"
#include "platform/Progress.h"
#include "platform/Shell.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pzm::TNullShell shell;
    pzm::TProgress progress(shell);
    pzm::TIndexedBitmap picture;
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (!pzmfuzz::SmallPicture(bytes, 128, 128 * 128)) return 0;
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const std::uint8_t b : bytes) hash = (hash ^ b) * 16777619u;
    if (hash % 8 == 0) {
        try {
            pzm::DecodePicture(bytes, picture, progress);
        } catch (const pzm::EJPEGException&) {
        }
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
