#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/DecodePicture.h"
#include "picture/JpgImg.h"
#include "picture/Progress.h"
#include "platform/Shell.h"
#include "tools/giftpack/SampleScene.h"
#include "tools/giftpack/ScanBomb.h"

using namespace pzm;

namespace {

using TBytes = std::vector<std::uint8_t>;

std::string DecodeMessage(TBytes jpeg) {
    TNullShell shell;
    TProgress progress(shell);
    TIndexedBitmap target;
    try {
        DecodePicture(std::move(jpeg), target, progress);
    } catch (const EJPEGException& e) {
        return e.what();
    }
    return "decoded " + std::to_string(target.Width()) + "x" + std::to_string(target.Height());
}

}  // namespace

TEST(ScanBomb, RefusedPastTheScanLimitAndDecodedUpToIt) {
    const TColorBitmap scene = giftpack::DrawSampleScene(96, 64);
    EXPECT_EQ(DecodeMessage(giftpack::EncodeScanBomb(scene, kMaxPictureScans)), "decoded 96x64");
    EXPECT_EQ(DecodeMessage(giftpack::EncodeScanBomb(scene, kMaxPictureScans + 1)),
              "The picture has more than 100 scans and is refused as damaged");
    EXPECT_EQ(DecodeMessage(giftpack::EncodeScanBomb(scene, 5000)),
              "The picture has more than 100 scans and is refused as damaged");
}
