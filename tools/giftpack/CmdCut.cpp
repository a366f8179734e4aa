// giftpack cut GIFT [--scale PCT] [--png DIR] [--board WxH [--arrange KIND]
// [--sort-shape 0|1] [--sort-color 0|1]]: the construction run headless,
// reported as JSON; with --board play starts on a board of that size (rotation
// off) and the pieces are arranged; with --png the picture, the sheets, the
// assembled puzzle (and the board) as PNG files.

#include <filesystem>
#include <iostream>

#include "gift/ColorValue.h"
#include "pieces/Pieces.h"
#include "platform/Shell.h"
#include "play/Jigsaw.h"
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

void WritePngs(const std::string& dir, pzm::TMove& game, pzm::TColor32 background, bool withBoard) {
    std::filesystem::create_directories(dir);
    WritePng(dir + "/picture.png", game.Picture);
    WritePng(dir + "/image-sheet.png", game.ImageSheet);
    WritePng(dir + "/outline-sheet.png", game.OutlineSheet);
    WritePng(dir + "/mask-sheet.png", game.MaskSheet);
    WritePng(dir + "/assembled.png", Assembled(game, background));
    if (withBoard) WritePng(dir + "/board.png", game.BoardImage);
}

enum class TArrange { None, Edge, Grid, Disarrange };

struct TBoardOptions {
    int Width = 0, Height = 0;
    TArrange Arrange = TArrange::None;
    bool SortShape = true, SortColor = true;
};

TBoardOptions ParseBoardOptions(TArgs& args, bool& wanted) {
    TBoardOptions o;
    const auto board = TakeOption(args, "--board");
    const auto arrange = TakeOption(args, "--arrange");
    const auto shape = TakeOption(args, "--sort-shape");
    const auto color = TakeOption(args, "--sort-color");
    wanted = board.has_value();
    if (!board) {
        if (arrange || shape || color) throw EUsage("--arrange and --sort-* need --board WxH");
        return o;
    }
    const std::size_t x = board->find('x');
    if (x == std::string::npos) throw EUsage("--board takes WxH, such as 800x600");
    o.Width = static_cast<int>(ParseInt(board->substr(0, x), "the board width", 0, 32767));
    o.Height = static_cast<int>(ParseInt(board->substr(x + 1), "the board height", 0, 32767));
    if (arrange) {
        if (*arrange == "none")
            o.Arrange = TArrange::None;
        else if (*arrange == "edge")
            o.Arrange = TArrange::Edge;
        else if (*arrange == "grid")
            o.Arrange = TArrange::Grid;
        else if (*arrange == "disarrange")
            o.Arrange = TArrange::Disarrange;
        else
            throw EUsage("--arrange takes none, edge, grid or disarrange");
    }
    if (shape) o.SortShape = ParseInt(*shape, "--sort-shape", 0, 1) != 0;
    if (color) o.SortColor = ParseInt(*color, "--sort-color", 0, 1) != 0;
    return o;
}

// The player's order: play starts (the first scatter), then a new piece size
// re-places the pieces from their picture-unit positions, then the arrangement.
void PlayOnBoard(pzm::TJigsaw& game, const TBoardOptions& o, int scale) {
    game.RotationEnabled = false;
    game.BeginPlay(o.Width, o.Height);
    if (scale != 100) game.ApplyPieceSize(scale);
    switch (o.Arrange) {
        case TArrange::None:
            break;
        case TArrange::Edge:
            game.ArrangeAtEdge(o.SortShape, o.SortColor);
            break;
        case TArrange::Grid:
            game.ArrangeInGrid(o.SortShape, o.SortColor);
            break;
        case TArrange::Disarrange:
            game.Disarrange();
            break;
    }
}

}  // namespace

int CmdCut(TArgs args) {
    const auto scaleText = TakeOption(args, "--scale");
    const auto pngDir = TakeOption(args, "--png");
    bool onBoard = false;
    const TBoardOptions boardOptions = ParseBoardOptions(args, onBoard);
    RejectUnknown(args);
    if (args.size() != 1)
        throw EUsage(
            "usage: giftpack cut GIFT [--scale PCT] [--png DIR] [--board WxH [--arrange none|edge|grid|disarrange] "
            "[--sort-shape 0|1] [--sort-color 0|1]]");
    const int scale = scaleText ? static_cast<int>(ParseInt(*scaleText, "--scale", 10, 300)) : 100;

    pzm::TNullShell shell;
    pzm::TJigsaw game(shell);
    game.LoadAndBuild(args[0]);
    // System colours have no fixed value outside a desktop: white stands in.
    const pzm::TColorValue boardColor = game.Trailer.BoardColor;
    game.BoardColor = pzm::IsSystemColor(boardColor) ? pzm::kWhite32 : pzm::ExplicitColorRgb(boardColor);
    // Only the cut draws random numbers during the build.
    const std::uint32_t seedAfterCut = game.Random.RandomSeed;
    if (onBoard) {
        PlayOnBoard(game, boardOptions, scale);
    } else {
        // A re-cut draws as many numbers as the first cut, from the same seed.
        if (scale != 100) game.ChangePieceSize(scale);
        for (pzm::TFormPiece* p : game.PieceItems) p->Shape = game.ShapeOf(p->Index);
    }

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
        WritePngs(*pngDir, game, game.BoardColor, onBoard);
    }
    return 0;
}

}  // namespace giftpack
