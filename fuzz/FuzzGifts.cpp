/*
 * Builds whole gift images in memory by appending blocks to one byte vector and recording in the
 * trailer where each block begins. The trailer is encoded and appended last, once both blocks have
 * set its offsets and sizes. SavedGameGift feeds the same builder a freshly encoded picture and an
 * empty song.
 */
#include "fuzz/FuzzGifts.h"

#include "gift/GiftTrailer.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/SampleScene.h"

namespace pzmfuzz {

TBytes MakeGift(const TBytes& picture, const TBytes& song, int pieces, int irregularity, std::int32_t seed) {
    TBytes out(64, 0x7F);
    pzm::GiftTrailer t;
    t.CreatorVersion = "v3.2";
    t.Title = "Fuzz";
    t.Creator = "Seeds";
    t.OpeningMessage = "Hello\r\nthere";
    t.OpeningBackColor = "$00C08000";
    t.ClosingBackColor = "clNavy";
    t.BoardColor = 0x00887E6C;
    t.CreationDate = 732174.369;
    t.PieceCountWanted = static_cast<std::int16_t>(pieces);
    t.Irregularity = static_cast<std::int16_t>(irregularity);
    t.CutSeed = seed;
    // Taken before the insert, so it is where the picture will start: 64, right behind the filler.
    t.PictureOffset = static_cast<std::int32_t>(out.size());
    t.PictureSize = static_cast<std::int32_t>(picture.size());
    out.insert(out.end(), picture.begin(), picture.end());
    t.MusicOffset = static_cast<std::int32_t>(out.size());
    t.MusicSize = static_cast<std::int32_t>(song.size());
    out.insert(out.end(), song.begin(), song.end());
    const pzm::TGiftTrailerBytes record = pzm::EncodeGiftTrailer(t);
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

TBytes SavedGameGift() {
    return MakeGift(giftpack::EncodeJpeg(giftpack::DrawSampleScene(64, 48), {.Quality = 60}), {}, 12, 8, 5);
}

}  // namespace pzmfuzz
