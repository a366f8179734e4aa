// The whole construction on a small gift, then play: a piece size change,
// each arrangement, drags that join neighbours, rotation and repaints.
// Inputs whose picture or piece count is beyond a small bound are skipped,
// and the play is bounded (piece sizes up to 125%, four drags, a group and
// three pieces turned), so that the rate holds as the corpus moves to the
// largest cuts the target takes: most of an input's time is the cut lines.

#include <algorithm>
#include <cstdint>

#include "board/Move.h"
#include "fuzz/FuzzInput.h"
#include "gift/GiftFile.h"
#include "picture/JpgImg.h"
#include "platform/Shell.h"

namespace {

constexpr int kMaxSide = 96;
constexpr long long kMaxPixels = 64LL * 48;
constexpr int kMaxPiecesWanted = 16;
constexpr int kBoardWidth = 120, kBoardHeight = 90;  // small: each arrangement redraws it

// The picture in 256 colours through the library's one-pass reduction: the
// construction only needs an indexed picture of the gift's size, and the
// player's two-pass reduction (FuzzJpeg's) would take most of the time.
void DecodeFast(std::vector<std::uint8_t> jpeg, pzm::TIndexedBitmap& picture) {
    pzm::TJPEGImage image;
    image.SetNumOfColors(pzm::TNumOfColors::_256);
    image.SetOnePass(true);
    image.LoadFromStream(std::move(jpeg));
    if (image.IsTrueColor() || image.Bitmap().Width() == 0) throw pzm::EError("no indexed picture");
    picture = image.Bitmap();
}

// Time moves a second a reading: no animation waits.
class TFastClock : public pzm::THRTimer {
public:
    std::int64_t Now() const override { return FNow += 1000; }

private:
    mutable std::int64_t FNow = 0;
};

// Drags piece p by the mouse to where it joins q (its grid neighbour).
void DragOnto(pzm::TMove& game, pzm::TFormPiece& p, const pzm::TFormPiece& q) {
    const int x = p.PosX + p.Width / 2, y = p.PosY + p.Height / 2;
    const int tx = q.PosX + (p.HomeX - q.HomeX) + p.Width / 2, ty = q.PosY + (p.HomeY - q.HomeY) + p.Height / 2;
    game.MouseDown(pzm::TMouseButton::Left, pzm::ssLeft, x, y);
    game.MouseMove(pzm::ssLeft, x + 1, y + 1);
    game.MouseMove(pzm::ssLeft, (x + tx) / 2, (y + ty) / 2);
    game.MouseMove(pzm::ssLeft, tx, ty);
    game.MouseUp(pzm::TMouseButton::Left, 0, tx, ty);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static pzmfuzz::TInputFile file;
    file.Fill(data, size);
    pzm::TNullShell shell;
    TFastClock clock;
    pzm::TMove game(shell, clock);
    game.WorkerThreads = 1;  // the same bytes at any count; no thread start per input
    try {
        const pzm::GiftTrailer t = pzm::ReadGiftTrailer(file.Path());
        if (t.PieceCountWanted > kMaxPiecesWanted) return 0;
        std::vector<std::uint8_t> jpeg = pzm::ReadPictureBytes(file.Path(), t);
        if (!pzmfuzz::SmallPicture(jpeg, kMaxSide, kMaxPixels)) return 0;
        game.PieceCountWanted = t.PieceCountWanted;
        game.Irregularity = t.Irregularity;
        game.CutSeed = t.CutSeed;
        DecodeFast(std::move(jpeg), game.Picture);
        game.OverlayPicture = game.Picture;
        game.BuildPieces();
    } catch (const pzm::EError&) {
        return 0;
    }

    const std::uint32_t choice = static_cast<std::uint32_t>(game.CutSeed);
    game.RotationEnabled = (choice & 1) != 0;
    game.StartPlay(kBoardWidth, kBoardHeight);
    game.Mode = 2;
    game.Ready = true;
    game.ResizeBoard(kBoardWidth, kBoardHeight);
    try {
        game.ChangePieceSize(50 + static_cast<int>((choice >> 1) % 76));
        game.ResizeBoard(kBoardWidth, kBoardHeight);
    } catch (const pzm::EError&) {
    }
    game.ArrangeAtEdge(true, true);
    game.ArrangeInGrid((choice & 2) != 0, (choice & 4) != 0);
    game.Disarrange();
    game.SetAllTurns(false);

    // Join the first row, then the first piece of the next row under it.
    const int n = std::min(game.PieceCount, 5);
    for (int k = 1; k < n; ++k) {
        pzm::TFormPiece* p = game.PieceItems[static_cast<std::size_t>(k)];
        pzm::TFormPiece* left = game.Neighbour(*p, 3);
        pzm::TFormPiece* up = game.Neighbour(*p, 0);
        if (left)
            DragOnto(game, *p, *left);
        else if (up)
            DragOnto(game, *p, *up);
    }
    if (!game.PieceItems.empty()) {
        game.RotationEnabled = true;
        game.RotateGroup(*game.PieceItems[0], 1, true);
        const std::size_t few = std::min<std::size_t>(game.PieceItems.size(), 3);
        game.RotatePieces(
            pzm::TPieceList(game.PieceItems.end() - static_cast<std::ptrdiff_t>(few), game.PieceItems.end()), 3, false);
    }
    game.PaintBoard(true);
    game.ResizeBoard(kBoardWidth / 2, kBoardHeight / 2);
    return 0;
}
