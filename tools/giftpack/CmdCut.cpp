// giftpack cut GIFT [--scale PCT] [--png DIR] [--board WxH [--arrange KIND]
// [--sort-shape 0|1] [--sort-color 0|1] [--rotation 0|1] [--hints K] [--solve]]:
// the construction run headless, reported as JSON; with --board play starts on
// a board of that size (rotation as asked), the pieces are arranged, then
// Hint! runs K times and Auto-Solve! to its end, on a clock that never waits;
// with --png the picture, the sheets, the assembled puzzle (and the board) as
// PNG files.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "gift/ColorValue.h"
#include "pieces/Pieces.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "play/Jigsaw.h"
#include "play/StartSequence.h"
#include "tools/giftpack/Cli.h"
#include "tools/giftpack/Commands.h"
#include "tools/giftpack/CutReport.h"
#include "tools/giftpack/Png.h"
#include "tools/giftpack/PrintJson.h"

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
    WritePng(dir + "/image-sheet.png", game.ImageColors());
    WritePng(dir + "/outline-sheet.png", game.OutlineSheet);
    WritePng(dir + "/mask-sheet.png", game.MaskSheet);
    WritePng(dir + "/assembled.png", Assembled(game, background));
    if (withBoard) WritePng(dir + "/board.png", game.BoardImage);
}

enum class TArrange { None, Edge, Grid, Disarrange };

constexpr long kMaxHints = 1000000;

struct TCutOptions {
    std::string Gift;
    int Scale = 100;
    std::string PngDir;
    std::string Board;  // WxH; empty: no board
    TArrange Arrange = TArrange::None;
    int SortShape = 1, SortColor = 1;
    int Rotation = 0;
    int Hints = -1;  // -1: no --hints
    bool Solve = false;
    bool Timings = false;
};

struct TBoardOptions {
    int Width = 0, Height = 0;
    TArrange Arrange = TArrange::None;
    bool SortShape = true, SortColor = true;
    bool Rotation = false;
};

TBoardOptions BoardOptions(const TCutOptions& o) {
    TBoardOptions b;
    std::tie(b.Width, b.Height) = SplitSize(o.Board);
    b.Arrange = o.Arrange;
    b.SortShape = o.SortShape != 0;
    b.SortColor = o.SortColor != 0;
    b.Rotation = o.Rotation != 0;
    return b;
}

// The player's order: play starts (the first scatter), then a new piece size
// re-places the pieces from their picture-unit positions, then the arrangement.
void PlayOnBoard(pzm::TJigsaw& game, const TBoardOptions& o, int scale) {
    game.RotationEnabled = o.Rotation;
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

// A pair as [q, n], n null when no side qualified.
nlohmann::ordered_json PairJson(const pzm::TCheatPair& pair) {
    return {pair.Piece, pair.Neighbour >= 0 ? nlohmann::ordered_json(pair.Neighbour) : nlohmann::ordered_json()};
}

// Hint! K times, then Auto-Solve! to its end: their keys after the existing
// ones, and the pieces and the seed as they end.
void RunCheats(pzm::TJigsaw& game, const TCutOptions& o, nlohmann::ordered_json& report) {
    if (o.Hints >= 0) {
        nlohmann::ordered_json hints = nlohmann::ordered_json::array();
        for (int i = 0; i < o.Hints; ++i) {
            const std::optional<pzm::TCheatPair> hint = game.GiveHint();
            hints.push_back(hint ? PairJson(*hint) : nlohmann::ordered_json());
        }
        report["hints"] = std::move(hints);
    }
    if (o.Solve) {
        nlohmann::ordered_json steps = nlohmann::ordered_json::array();
        for (const pzm::TCheatPair& step : game.AutoSolve()) steps.push_back(PairJson(step));
        report["solveSteps"] = std::move(steps);
    }
    report["solvedCount"] = game.SolvedCount;
    report["cheatCount"] = game.CheatCount;
    report["autoSolveUsed"] = game.AutoSolveUsed;
    report["randomSeedFinal"] = game.Random.RandomSeed;
    report["pieces"] = PieceArray(game, true);
}

void RunCut(const TCutOptions& o) {
    const bool onBoard = !o.Board.empty();
    const int scale = o.Scale;
    const TBoardOptions boardOptions = onBoard ? BoardOptions(o) : TBoardOptions();

    pzm::TNullShell shell;
    pzm::TSkippingClock clock;
    pzm::TJigsaw game(shell, clock);
    const auto began = std::chrono::steady_clock::now();
    pzm::TStartSequence start(o.Gift);
    start.Load(game);
    start.Build(game);
    if (o.Timings)
        std::fprintf(stderr, "giftpack cut: load, decode and build %.1f ms\n",
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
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

    // The digests describe the sheets as the board set-up left them.
    nlohmann::ordered_json report = CutObject(game, seedAfterCut, onBoard);
    if (o.Hints >= 0 || o.Solve) RunCheats(game, o, report);
    PrintJson(report);

    if (!o.PngDir.empty()) WritePngs(o.PngDir, game, game.BoardColor, onBoard);
}

}  // namespace

void AddCutCommand(CLI::App& app) {
    const auto o = std::make_shared<TCutOptions>();
    CLI::App* cut =
        app.add_subcommand("cut", "Cut the puzzle headless and print the grid, the sheets and every piece as JSON");
    cut->add_option("gift", o->Gift, "The gift file")->required()->type_name("GIFT");
    cut->add_option("--scale", o->Scale, "Piece size in per cent of the picture")->transform(Decimal(10, 300));
    cut->add_option("--png", o->PngDir, "Also write the picture, the sheets and the assembled puzzle as PNG here")
        ->type_name("DIR");
    CLI::Option* board = cut->add_option("--board", o->Board, "Start play on a board of this size")
                             ->check(SizeText(0, 32767))
                             ->type_name("WxH");
    // In TArrange's order.
    cut->add_option("--arrange", o->Arrange, "Then arrange the pieces")
        ->transform(Choice({"none", "edge", "grid", "disarrange"}))
        ->type_name("none|edge|grid|disarrange")
        ->default_str("none")
        ->needs(board);
    cut->add_option("--sort-shape", o->SortShape, "Arranging sorts by shape")->transform(Decimal(0, 1))->needs(board);
    cut->add_option("--sort-color", o->SortColor, "Arranging sorts by colour")->transform(Decimal(0, 1))->needs(board);
    cut->add_option("--rotation", o->Rotation, "Play starts with rotation on: every piece turned at random")
        ->transform(Decimal(0, 1))
        ->needs(board);
    cut->add_option("--hints", o->Hints, "Then run Hint! this many times")
        ->transform(Decimal(0, kMaxHints))
        ->type_name("K")
        ->needs(board);
    cut->add_flag("--solve", o->Solve, "Then run Auto-Solve! to its end at speed 1")->needs(board);
    cut->add_flag("--timings", o->Timings, "Write the time of the load, the decode and the build to standard error");
    cut->callback([o] { RunCut(*o); });
}

}  // namespace giftpack
