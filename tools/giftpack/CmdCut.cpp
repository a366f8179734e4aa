// giftpack cut GIFT [--scale PCT] [--png DIR]: the construction run headless,
// reported as JSON; with --png the picture, the sheets and the assembled
// puzzle as PNG files.

#include <filesystem>
#include <iostream>

#include "gift/ColorValue.h"
#include "gift/GiftFile.h"
#include "picture/DecodePicture.h"
#include "pieces/Pieces.h"
#include "platform/Shell.h"
#include "tools/giftpack/Args.h"
#include "tools/giftpack/Commands.h"
#include "tools/giftpack/CutReport.h"
#include "tools/giftpack/Png.h"

namespace giftpack {

namespace {

// Every piece at its home place with outlines, on the board colour.
pzm::TColorBitmap Assembled(pzm::TPieces& game, pzm::TColor32 background) {
    pzm::TColorBitmap board(game.PuzzleWidth, game.PuzzleHeight);
    game.FillRectColor(board, board.Bounds(), background);
    std::vector<pzm::TFormPiece> saved;
    for (pzm::TFormPiece* p : game.PieceItems) {
        saved.push_back(*p);
        p->PosX = p->HomeX;
        p->PosY = p->HomeY;
    }
    const bool outlines = game.ShowOutlines;
    game.ShowOutlines = true;
    game.DrawPieceList(game.PieceItems, board);
    game.ShowOutlines = outlines;
    for (std::size_t k = 0; k < saved.size(); ++k) *game.PieceItems[k] = saved[k];
    return board;
}

void WritePngs(const std::string& dir, pzm::TPieces& game, pzm::TColor32 background) {
    std::filesystem::create_directories(dir);
    WritePng(dir + "/picture.png", game.Picture);
    WritePng(dir + "/image-sheet.png", game.ImageSheet);
    WritePng(dir + "/outline-sheet.png", game.OutlineSheet);
    WritePng(dir + "/mask-sheet.png", game.MaskSheet);
    WritePng(dir + "/assembled.png", Assembled(game, background));
}

}  // namespace

int CmdCut(TArgs args) {
    const auto scaleText = TakeOption(args, "--scale");
    const auto pngDir = TakeOption(args, "--png");
    RejectUnknown(args);
    if (args.size() != 1) throw EUsage("usage: giftpack cut GIFT [--scale PCT] [--png DIR]");
    const int scale = scaleText ? static_cast<int>(ParseInt(*scaleText, "--scale", 10, 300)) : 100;

    const pzm::GiftTrailer trailer = pzm::ReadGiftTrailer(args[0]);
    pzm::TNullShell shell;
    pzm::TPieces game(shell);
    game.PieceCountWanted = trailer.PieceCountWanted;
    game.Irregularity = trailer.Irregularity;
    game.CutSeed = trailer.CutSeed;
    pzm::DecodePicture(pzm::ReadPictureBytes(args[0], trailer), game.Picture, game.Progress());
    game.OverlayPicture = game.Picture;

    game.PieceCount = game.ChooseGrid(game.PieceCountWanted, game.Picture.Width(), game.Picture.Height());
    game.Random.RandomSeed = static_cast<std::uint32_t>(game.CutSeed);
    game.GenerateCut();
    const std::uint32_t seedAfterCut = game.Random.RandomSeed;
    game.CreatePieces();
    game.ExtractPieces();
    game.DrawPieceImages();
    game.SortColors();
    // A re-cut draws as many numbers as the first cut, from the same seed.
    if (scale != 100) game.ChangePieceSize(scale);
    for (pzm::TFormPiece* p : game.PieceItems) p->Shape = game.ShapeOf(p->Index);

    TJson json(std::cout);
    json.BeginObject();
    WriteGridFields(json, game);
    json.Field("randomSeedAfterCut", seedAfterCut)
        .Field("maskBlockSha256", MaskBlockDigest(game))
        .Field("imageSha256", ImageDigest(game))
        .Field("randomSeedFinal", game.Random.RandomSeed);
    WritePieceList(json, game);
    json.EndObject();
    json.Finish();

    if (pngDir) {
        const pzm::TColorValue board = trailer.BoardColor;
        const pzm::TColor32 background = pzm::IsSystemColor(board) ? pzm::kWhite32 : pzm::ExplicitColorRgb(board);
        WritePngs(*pngDir, game, background);
    }
    return 0;
}

}  // namespace giftpack
