// make_seeds DIR: the seed corpora of the fuzz targets, drawn by the
// project's own picture, song and gift code: DIR/jpeg (pictures), DIR/gift
// (whole gift images, with and without a song), DIR/construct (small gifts
// at a few piece counts and irregularities), DIR/saved (saved games of the
// saved-game target's gift).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzGifts.h"
#include "fuzz/SavedGameStart.h"
#include "gift/GiftTrailer.h"
#include "play/Jigsaw.h"
#include "play/SavedGame.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/Midi.h"
#include "tools/giftpack/SampleScene.h"
#include "tools/giftpack/ScanBomb.h"

namespace {

namespace fs = std::filesystem;
using pzmfuzz::TBytes;

void Write(const fs::path& path, const TBytes& bytes) {
    // The temporary stream is closed at the end of the statement, so the file is complete when
    // Write returns. An existing file of the same name is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Games saved from the saved-game target's gift: fresh, well under way
// (bigger pieces, turns, joined groups, a piece sent to the back, a score)
// and on another board size.
void WriteSavedGames(const fs::path& dir) {
    pzmfuzz::TSavedGameStart start;
    pzm::TJigsaw& g = start.Game;
    const auto save = [&](const char* name) {
        const std::string text = pzm::EncodeSavedGame(pzm::CaptureGame(g, start.Key));
        Write(dir / name, TBytes(text.begin(), text.end()));
    };
    save("fresh.json");

    g.ApplyPieceSize(130);
    g.RotationEnabled = true;
    g.SetAllTurns(true);
    const auto drop = [&](pzm::TFormPiece& p, int dx, int dy) {
        g.LiftGroup(p);
        const pzm::TPoint o = g.LiftTopLeft();
        g.DragTo(o.x, o.y, false);
        g.DragTo(o.x + dx, o.y + dy, false);
        g.Drop();
    };
    // Each piece of the first row onto its left neighbour, turned alike first.
    for (int k = 1; k < g.Columns; ++k) {
        pzm::TFormPiece& p = *g.PieceItems[static_cast<std::size_t>(k)];
        pzm::TFormPiece& n = *g.PieceItems[static_cast<std::size_t>(k - 1)];
        if (p.Rotation != n.Rotation) {
            g.RotateGroup(p, (n.Rotation - p.Rotation + 4) % 4, false);
            g.SortList(g.DrawList, pzm::SortDrawing);
        }
        const pzm::TPoint place = pzm::TMove::PlaceRelative(n, p);
        drop(p, place.x - p.PosX, place.y - p.PosY);
    }
    drop(*g.PieceItems.back(), 11, -7);
    const pzm::TFormPiece& top = *g.DrawList.back();
    g.ClickPoint = {top.PosX + top.Width / 2, top.PosY + top.Height / 2};
    g.SendPieceToBack();
    g.ElapsedSeconds = 3725;
    g.CheatCount = 2;
    save("under-way.json");

    g.ResizeBoard(pzmfuzz::kSavedBoardWidth / 2, pzmfuzz::kSavedBoardHeight - 40);
    save("small-board.json");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const fs::path root = argv[1];
    for (const char* d : {"jpeg", "gift", "construct", "saved"}) fs::create_directories(root / d);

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
    Write(root / "gift/with-song", pzmfuzz::MakeGift(baseline, song, 12, 8, 0));
    Write(root / "gift/without-song", pzmfuzz::MakeGift(gray, {}, 6, 0, 1));

    const TBytes tiny = giftpack::EncodeJpeg(giftpack::DrawSampleScene(48, 36), {.Quality = 50});
    Write(root / "construct/plain", pzmfuzz::MakeGift(tiny, {}, 6, 0, 0));
    Write(root / "construct/irregular", pzmfuzz::MakeGift(tiny, {}, 12, 8, 7));
    Write(root / "construct/wild", pzmfuzz::MakeGift(baseline, {}, 16, 50, 3));
    Write(root / "construct/progressive", pzmfuzz::MakeGift(progressive, {}, 9, 4, 2));
    WriteSavedGames(root / "saved");
    return 0;
}
