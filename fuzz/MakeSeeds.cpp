// make_seeds DIR: the seed corpora of the fuzz targets, drawn by the
// project's own picture, song and gift code: DIR/jpeg (pictures), DIR/gift
// (whole gift images, with and without a song), DIR/construct (small gifts
// at a few piece counts and irregularities).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gift/GiftTrailer.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/Midi.h"
#include "tools/giftpack/SampleScene.h"
#include "tools/giftpack/ScanBomb.h"

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<std::uint8_t>;

void Write(const fs::path& path, const TBytes& bytes) {
    // The temporary stream is closed at the end of the statement, so the file is complete when
    // Write returns. An existing file of the same name is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A stand-in for the player's code, then the picture, the song and the trailer.
TBytes Gift(const TBytes& picture, const TBytes& song, int pieces, int irregularity, std::int32_t seed) {
    // These 64 bytes put the picture at offset 64, so a reader that ignored PictureOffset would
    // hand 0x7F bytes to the decoder.
    TBytes out(64, 0x7F);
    pzm::GiftTrailer t;
    t.CreatorVersion = "v3.2";
    t.Title = "Fuzz";
    t.Creator = "Seeds";
    // The trailer writer takes the CR LF pair as one line break, so it fills two bytes of the
    // record and not four.
    t.OpeningMessage = "Hello\r\nthere";
    // One colour as a number and one as a name, so that both ways through the colour parser are
    // seeded.
    t.OpeningBackColor = "$00C08000";
    t.ClosingBackColor = "clNavy";
    t.BoardColor = 0x00887E6C;
    t.CreationDate = 732174.369;
    t.PieceCountWanted = static_cast<std::int16_t>(pieces);
    t.Irregularity = static_cast<std::int16_t>(irregularity);
    t.CutSeed = seed;
    // An offset is the length of the image just before its block is appended, so these statements
    // must stay in this order. With a picture of 1000 bytes, PictureOffset is 64 and MusicOffset
    // 1064; an empty song leaves MusicSize at 0.
    t.PictureOffset = static_cast<std::int32_t>(out.size());
    t.PictureSize = static_cast<std::int32_t>(picture.size());
    out.insert(out.end(), picture.begin(), picture.end());
    t.MusicOffset = static_cast<std::int32_t>(out.size());
    t.MusicSize = static_cast<std::int32_t>(song.size());
    out.insert(out.end(), song.begin(), song.end());
    // Encoded after the offsets and sizes are set, and appended last, because the reader finds the
    // record by counting back from the end of the file.
    const pzm::TGiftTrailerBytes record = pzm::EncodeGiftTrailer(t);
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const fs::path root = argv[1];
    // An ofstream does not create missing directories, so these must exist before the first Write.
    for (const char* d : {"jpeg", "gift", "construct"}) fs::create_directories(root / d);

    const pzm::TColorBitmap small = giftpack::DrawSampleScene(64, 48);
    const TBytes baseline = giftpack::EncodeJpeg(small, {.Quality = 60});
    const TBytes gray = giftpack::EncodeJpeg(giftpack::DrawSampleScene(40, 30), {.Gray = true});
    const TBytes progressive = giftpack::EncodeJpeg(small, {.Progressive = true});
    const TBytes cmyk = giftpack::EncodeJpeg(giftpack::DrawSampleScene(16, 16), {.Cmyk = true});
    const TBytes bomb = giftpack::EncodeScanBomb(pzm::TColorBitmap(32, 32), 8);
    Write(root / "jpeg/baseline.jpg", baseline);
    Write(root / "jpeg/gray.jpg", gray);
    Write(root / "jpeg/progressive.jpg", progressive);
    Write(root / "jpeg/cmyk.jpg", cmyk);
    Write(root / "jpeg/scans.jpg", bomb);

    const TBytes song = giftpack::SampleSong();
    // The pair covers both outcomes of ExtractMusic: a block to copy out, and the early return
    // without music.
    Write(root / "gift/with-song", Gift(baseline, song, 12, 8, 0));
    Write(root / "gift/without-song", Gift(gray, {}, 6, 0, 1));

    const TBytes tiny = giftpack::EncodeJpeg(giftpack::DrawSampleScene(48, 36), {.Quality = 50});
    Write(root / "construct/plain", Gift(tiny, {}, 6, 0, 0));
    Write(root / "construct/irregular", Gift(tiny, {}, 12, 8, 7));
    Write(root / "construct/wild", Gift(baseline, {}, 20, 50, 3));
    Write(root / "construct/progressive", Gift(progressive, {}, 9, 4, 2));
    return 0;
}
