// Writes a gift's saved progress for bench/drag.sh: the board as a fresh
// start scatters it on a board of W x H at a piece size, with one group of
// GROUP pieces locked together at their places in the picture, on top of the
// rest and centred on the board. GROUP 1 is a single loose piece on top;
// GROUP 0 piles every piece at the board's top-left corner (to find the
// board on the screen). Prints "grab X Y" (a board point on the group's
// middle piece) and "lift W H" (the part of the board the group covers).
//   drag_game GIFT W H GROUP [SCALE]
// The progress goes where the player looks for it (XDG_STATE_HOME).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/Shell.h"
#include "play/GiftKey.h"
#include "play/Jigsaw.h"
#include "play/ProgressStore.h"
#include "play/SavedGame.h"
#include "play/StartSequence.h"

namespace {

using namespace pzm;

constexpr int kUsage = 2;

int Number(const char* text, int lo, int hi) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < lo || v > hi) throw EError(std::string("not a number in range: ") + text);
    return static_cast<int>(v);
}

// The first count pieces, row by row, of a block of columns as wide as the
// picture's shape asks for: a compact group that stays in one piece.
std::vector<TFormPiece*> Block(const TJigsaw& game, int count) {
    const double wide = std::sqrt(static_cast<double>(count) * game.Columns / game.Rows);
    const int columns = std::clamp(static_cast<int>(std::ceil(wide)), 1, game.Columns);
    std::vector<TFormPiece*> block;
    for (int row = 0; row < game.Rows && static_cast<int>(block.size()) < count; ++row)
        for (int col = 0; col < columns && static_cast<int>(block.size()) < count; ++col)
            block.push_back(game.PieceItems[static_cast<std::size_t>(row * game.Columns + col)]);
    return block;
}

// The game, with the board's bounds in reach.
class TDragGame : public TJigsaw {
public:
    using TJigsaw::BoardBounds;
    using TJigsaw::TJigsaw;
};

// A point of p on the board that no piece above it covers.
std::optional<TPoint> GrabPoint(const TDragGame& game, const TFormPiece& p) {
    const int cx = p.PosX + p.Width / 2, cy = p.PosY + p.Height / 2;
    const int reach = std::max(p.Width, p.Height) / 2;
    for (int d = 0; d <= reach; ++d)
        for (int y = cy - d; y <= cy + d; ++y)
            for (int x = cx - d; x <= cx + d; ++x)
                if (game.PieceAt(x, y, true) == &p && game.BoardBounds().Contains(x, y)) return TPoint{x, y};
    return std::nullopt;
}

void Run(const std::string& gift, int w, int h, int count, int scale) {
    TNullShell shell;
    TSkippingClock clock;
    TDragGame game(shell, clock);
    TStartSequence start(gift);
    start.Load(game);
    start.Build(game);
    game.RotationEnabled = false;
    game.BeginPlay(w, h);
    if (scale != game.PieceScale) game.ApplyPieceSize(scale);
    if (count > game.PieceCount) throw EError("the group is larger than the puzzle");

    const TRect board = game.BoardBounds();
    TRect lift;
    std::optional<TPoint> grab;
    if (count == 0) {
        for (TFormPiece* p : game.PieceItems) game.SetPosition(*p, 0, 0);
    } else {
        std::vector<TFormPiece*> group =
            count == 1 ? std::vector<TFormPiece*>{game.PieceItems[game.PieceItems.size() / 2]} : Block(game, count);
        // The piece nearest the block's middle sits at the board's middle; the rest around it.
        TRect home = TRect::FromSize(group[0]->HomeX, group[0]->HomeY, group[0]->Width, group[0]->Height);
        for (const TFormPiece* p : group) home = home.Union(TRect::FromSize(p->HomeX, p->HomeY, p->Width, p->Height));
        const TPoint middle{(home.left + home.right) / 2, (home.top + home.bottom) / 2};
        TFormPiece& lead =
            **std::min_element(group.begin(), group.end(), [&](const TFormPiece* a, const TFormPiece* b) {
                auto d = [&](const TFormPiece* p) {
                    return std::abs(p->HomeX + p->Width / 2 - middle.x) + std::abs(p->HomeY + p->Height / 2 - middle.y);
                };
                return d(a) < d(b);
            });
        game.SetPosition(lead, w / 2 - lead.Width / 2, h / 2 - lead.Height / 2);
        const std::int32_t stamp = game.NextStamp++;
        lift = lead.BoardRect();
        for (TFormPiece* p : group) {
            if (p != &lead) {
                const TPoint at = TMove::PlaceRelative(lead, *p);
                game.SetPosition(*p, at.x, at.y);
            }
            p->Stamp = stamp;
            p->Joined = count > 1;
            p->Placed = true;
            lift = lift.Union(p->BoardRect());
        }
        for (TFormPiece* p : group) game.NeighbourSlots(*p);  // sets Complete
        game.SolvedCount = 0;
        for (const TFormPiece* p : game.PieceItems) game.SolvedCount += p->Joined ? 1 : 0;
        lift = lift.Intersect(board);
        grab = GrabPoint(game, lead);
        if (!grab) throw EError("no point of the group's middle piece lies on the board");
    }
    TPieces::SortList(game.DrawList, SortDrawing);

    const std::string key = GiftKey(game.GiftFileName, game.Trailer);
    const std::string text = EncodeSavedGame(CaptureGame(game, key));
    // The player's own checks, before the file is written.
    CheckSavedGameFits(DecodeSavedGame(text), game, key);
    TProgressStore(TProgressStore::DefaultFolder(), key).Write(text);
    if (grab) std::printf("grab %d %d\nlift %d %d\n", grab->x, grab->y, lift.Width(), lift.Height());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: drag_game GIFT W H GROUP [SCALE]\n");
        return kUsage;
    }
    try {
        constexpr int kBoardLimit = 32767, kMinScale = 10, kMaxScale = 300;
        Run(argv[1], Number(argv[2], 1, kBoardLimit), Number(argv[3], 1, kBoardLimit), Number(argv[4], 0, kMaxPieces),
            argc == 6 ? Number(argv[5], kMinScale, kMaxScale) : 100);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drag_game: %s\n", e.what());
        return 1;
    }
    return 0;
}
