/*
 * Turns a game in play into JSON text and back. CaptureGame copies the live game into a plain
 * TSavedGame, and EncodeSavedGame writes that as text. On the way back DecodeSavedGame parses the
 * text, CheckSavedGameFits compares the result with the freshly built game, and RestoreGame writes
 * it into that game. RestoreGame indexes the saved pieces without a check of its own, so the two
 * steps before it have to succeed first. Both of them report a failed check as ESavedGame.
 */
#include "play/SavedGame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/Shell.h"
#include "play/Jigsaw.h"

namespace pzm {

namespace {

using nlohmann::json;

// Written into the file and compared on loading, so a change here makes existing progress files
// unreadable.
constexpr const char* kFormatName = "pazzelmoor-gift progress";
constexpr int kMinScale = 10, kMaxScale = 300;  // the piece size dialog's range
constexpr int kBoardLimit = 32767;              // board and piece coordinates are 16-bit
// Must equal the number of values EncodeSavedGame writes for a piece; DecodePiece reads them by
// position, 0 to 7, in the same order.
constexpr int kFieldsPerPiece = 8;
// Bits of a piece's last value: joined and placed but not complete is 1 + 4 = 5. They are part of
// the file format.
constexpr unsigned kJoinedFlag = 1, kCompleteFlag = 2, kPlacedFlag = 4;

// The value of a key that must be there, as a number in lo..hi.
template <class T>
T Number(const json& j, const char* key, std::int64_t lo, std::int64_t hi) {
    const auto it = j.find(key);
    if (it == j.end()) throw ESavedGame(std::string("no \"") + key + "\"");
    // The parser reads a literal such as 3.0 or 1e2 as floating point, so it is refused here
    // although its value is whole.
    if (!it->is_number_integer()) throw ESavedGame(std::string("\"") + key + "\" is not a whole number");
    const bool inRange = it->is_number_unsigned() ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                                                  : it->get<std::int64_t>() >= lo && it->get<std::int64_t>() <= hi;
    if (!inRange) throw ESavedGame(std::string("\"") + key + "\" is out of range");
    return static_cast<T>(it->get<std::int64_t>());
}

// Takes only a JSON true or false; the numbers 0 and 1 are refused.
bool Flag(const json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_boolean()) throw ESavedGame(std::string("no true or false \"") + key + "\"");
    return it->get<bool>();
}

// The index is not checked, so callers test the array's size first.
std::int64_t Element(const json& a, std::size_t i, std::int64_t lo, std::int64_t hi) {
    const json& v = a[i];
    // A number above the signed 64-bit range would turn negative when read as int64_t, so unsigned
    // values are held against hi before the conversion. hi itself must not be negative, since it
    // is cast too.
    if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)))
        throw ESavedGame("a piece field is not a whole number in range");
    const std::int64_t n = v.get<std::int64_t>();
    if (n < lo || n > hi) throw ESavedGame("a piece field is out of range");
    return n;
}

// Whole numbers are accepted as well. The JSON library dumps a NaN or infinite position as null,
// which then fails is_number on loading.
double Real(const json& a, std::size_t i) {
    const json& v = a[i];
    if (!v.is_number() || !std::isfinite(v.get<double>())) throw ESavedGame("a piece position is not a number");
    return v.get<double>();
}

TSavedPiece DecodePiece(const json& a) {
    if (!a.is_array() || a.size() != kFieldsPerPiece) throw ESavedGame("a piece is not a list of 8 values");
    constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
    TSavedPiece p;
    p.RefX = Real(a, 0);
    p.RefY = Real(a, 1);
    // The 16-bit range reaches one further down than up: -32767 - 1 = -32768 to 32767.
    p.PosX = static_cast<int>(Element(a, 2, -kBoardLimit - 1, kBoardLimit));
    p.PosY = static_cast<int>(Element(a, 3, -kBoardLimit - 1, kBoardLimit));
    p.Rotation = static_cast<int>(Element(a, 4, 0, 3));
    p.Stamp = static_cast<std::int32_t>(Element(a, 5, kInt32Min, kInt32Max));
    p.RandomKey = static_cast<int>(Element(a, 6, 0, 65535));
    // The highest value is 1 | 2 | 4 = 7, so an unknown higher bit is refused. A 3 gives Joined
    // and Complete without Placed.
    const auto flags = static_cast<unsigned>(Element(a, 7, 0, kJoinedFlag | kCompleteFlag | kPlacedFlag));
    p.Joined = (flags & kJoinedFlag) != 0;
    p.Complete = (flags & kCompleteFlag) != 0;
    p.Placed = (flags & kPlacedFlag) != 0;
    return p;
}

// What the board relies on: a group's pieces are joined and turned alike,
// and NextStamp lies above every stamp.
void CheckGroups(const TSavedGame& s) {
    struct TGroup {
        int Size = 0;
        int Rotation = 0;
        bool AllJoined = true;
    };
    // Pieces with the same stamp form a group: stamps 7, 7 and 9 make one group of two and one
    // single piece.
    std::map<std::int32_t, TGroup> groups;
    for (const TSavedPiece& p : s.Pieces) {
        if (p.Stamp >= s.NextStamp) throw ESavedGame("a stamp is not below \"next_stamp\"");
        TGroup& g = groups[p.Stamp];
        // A new entry starts with a Rotation of 0 that stands for no piece yet, so a group's first
        // piece is not compared.
        if (g.Size > 0 && g.Rotation != p.Rotation) throw ESavedGame("a group's pieces are turned differently");
        g.Rotation = p.Rotation;
        g.AllJoined = g.AllJoined && p.Joined;
        ++g.Size;
    }
    // Waits until all pieces are counted, since a group's size is not known earlier. A piece on
    // its own need not be joined.
    for (const auto& [stamp, g] : groups)
        if (g.Size > 1 && !g.AllJoined) throw ESavedGame("a group holds a piece that is not joined");
}

// Full redraw at the board size the pieces already have (ResizeBoard without
// the re-placing, which would move nothing but could push back a group
// leader that hangs off the board).
void RedrawBoard(TJigsaw& g) {
    g.BoardImage.SetSize(g.BoardWidth, g.BoardHeight);
    // The fill covers the whole image, so it has to come before the pieces are drawn.
    g.FillRectColor(g.BoardImage, g.BoardImage.Bounds(), g.BoardColor);
    g.DrawPieceList(g.DrawList, g.BoardImage);
    g.Dirty.SetBoard(g.BoardImage);
}

}  // namespace

bool TSavedGame::SameBoard(const TSavedGame& other) const {
    // Gives a copy the other game's clock, so that the defaulted comparison covers all remaining
    // fields, including any added later.
    TSavedGame a = *this;
    a.ElapsedSeconds = other.ElapsedSeconds;
    return a == other;
}

TSavedGame CaptureGame(const TJigsaw& game, const std::string& giftKey) {
    TSavedGame s;
    s.GiftKey = giftKey;
    s.Columns = game.Columns;
    s.Rows = game.Rows;
    s.PieceScale = game.PieceScale;
    s.BoardWidth = game.BoardWidth;
    s.BoardHeight = game.BoardHeight;
    s.NextStamp = game.NextStamp;
    s.RandomSeed = game.Random.RandomSeed;
    s.ElapsedSeconds = game.ElapsedSeconds;
    s.CheatCount = game.CheatCount;
    s.AutoSolveUsed = game.AutoSolveUsed;
    s.RotationEnabled = game.RotationEnabled;
    s.SolveCheckPending = game.SolveCheckPending;
    s.Pieces.reserve(game.PieceItems.size());
    // RestoreGame looks a piece up by its Index, so PieceItems has to run in Index order here. The
    // values follow the member order of TSavedPiece.
    for (const TFormPiece* p : game.PieceItems)
        s.Pieces.push_back({p->RefX, p->RefY, p->PosX, p->PosY, p->Rotation, p->Stamp, p->RandomKey, p->Joined,
                            p->Complete, p->Placed});
    return s;
}

std::string EncodeSavedGame(const TSavedGame& s) {
    json pieces = json::array();
    pieces.get_ref<json::array_t&>().reserve(s.Pieces.size());
    for (const TSavedPiece& p : s.Pieces) {
        const unsigned flags =
            (p.Joined ? kJoinedFlag : 0) | (p.Complete ? kCompleteFlag : 0) | (p.Placed ? kPlacedFlag : 0);
        pieces.push_back(json::array({p.RefX, p.RefY, p.PosX, p.PosY, p.Rotation, p.Stamp, p.RandomKey, flags}));
    }
    // The library makes an object of a braced list whose entries are all pairs starting with a
    // string, and an array otherwise, so the board becomes [width, height]. Keys come out sorted
    // by name, not in this order.
    const json j = {
        {"format", kFormatName},
        {"version", TSavedGame::kVersion},
        {"gift", s.GiftKey},
        {"columns", s.Columns},
        {"rows", s.Rows},
        {"piece_scale", s.PieceScale},
        {"board", {s.BoardWidth, s.BoardHeight}},
        {"next_stamp", s.NextStamp},
        {"random_seed", s.RandomSeed},
        {"elapsed_seconds", s.ElapsedSeconds},
        {"cheat_count", s.CheatCount},
        {"auto_solve_used", s.AutoSolveUsed},
        {"rotation_enabled", s.RotationEnabled},
        {"solve_check_pending", s.SolveCheckPending},
        {"pieces", std::move(pieces)},
    };
    return j.dump() + "\n";
}

TSavedGame DecodeSavedGame(std::string_view text) {
    // The last argument turns parse exceptions off: broken text gives a discarded value, which is
    // reported as ESavedGame like other failures.
    const json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) throw ESavedGame("not JSON");
    if (!j.is_object()) throw ESavedGame("not a JSON object");
    const auto format = j.find("format");
    if (format == j.end() || *format != kFormatName) throw ESavedGame("not a progress file");
    const auto version = j.find("version");
    // Tested before the game's own fields, so a file of another version is reported as such and
    // not as one with a missing key.
    if (version == j.end() || *version != TSavedGame::kVersion) throw ESavedGame("another format version");

    TSavedGame s;
    const auto gift = j.find("gift");
    if (gift == j.end() || !gift->is_string()) throw ESavedGame("no \"gift\"");
    s.GiftKey = gift->get<std::string>();
    s.Columns = Number<int>(j, "columns", 1, kMaxPieces);
    s.Rows = Number<int>(j, "rows", 1, kMaxPieces);
    s.PieceScale = Number<int>(j, "piece_scale", kMinScale, kMaxScale);
    const auto board = j.find("board");
    if (board == j.end() || !board->is_array() || board->size() != 2) throw ESavedGame("no \"board\" size");
    s.BoardWidth = static_cast<int>(Element(*board, 0, 0, kBoardLimit));
    s.BoardHeight = static_cast<int>(Element(*board, 1, 0, kBoardLimit));
    s.NextStamp = Number<std::int32_t>(j, "next_stamp", std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max());
    s.RandomSeed = Number<std::uint32_t>(j, "random_seed", 0, std::numeric_limits<std::uint32_t>::max());
    s.ElapsedSeconds = Number<std::int32_t>(j, "elapsed_seconds", 0, std::numeric_limits<std::int32_t>::max());
    s.CheatCount = Number<int>(j, "cheat_count", 0, std::numeric_limits<std::uint16_t>::max());
    s.AutoSolveUsed = Flag(j, "auto_solve_used");
    s.RotationEnabled = Flag(j, "rotation_enabled");
    s.SolveCheckPending = Flag(j, "solve_check_pending");

    const auto pieces = j.find("pieces");
    if (pieces == j.end() || !pieces->is_array()) throw ESavedGame("no \"pieces\"");
    // Multiplied in 64 bits so that the product cannot overflow an int. A grid of 10 columns and 8
    // rows needs exactly 80 pieces.
    if (static_cast<std::int64_t>(s.Columns) * s.Rows != static_cast<std::int64_t>(pieces->size()))
        throw ESavedGame("the piece count is not columns x rows");
    s.Pieces.reserve(pieces->size());
    for (const json& p : *pieces) s.Pieces.push_back(DecodePiece(p));
    // Needs NextStamp and the complete list, so it runs last.
    CheckGroups(s);
    return s;
}

// Passing here does not promise a restore: the re-cut in RestoreGame can still raise.
void CheckSavedGameFits(const TSavedGame& s, const TJigsaw& game, const std::string& giftKey) {
    if (s.GiftKey != giftKey) throw ESavedGame("it belongs to another gift");
    // An equal grid, with the piece count tested on decoding, gives each piece of the game its
    // saved entry.
    if (s.Columns != game.Columns || s.Rows != game.Rows) throw ESavedGame("the puzzle is cut into another grid");
    // The size the game already has needs no re-cut; any other must be one the cut can take.
    if (s.PieceScale != game.PieceScale && !game.PieceSizeInRange(s.PieceScale))
        throw ESavedGame("the piece size does not fit the picture");
}

void RestoreGame(TJigsaw& g, const TSavedGame& s, int w, int h) {
    if (s.PieceScale != g.PieceScale) {
        // A re-cut refused (the memory budget) leaves the fresh game as it was, its generator included.
        const std::uint32_t seed = g.Random.RandomSeed;
        // Runs before anything else is written, so a refused size leaves only the seed to put
        // back.
        try {
            g.ChangePieceSize(s.PieceScale);
        } catch (...) {
            g.Random.RandomSeed = seed;
            throw;
        }
    }
    // Turns go onto the images as they are now, in one pass.
    for (TFormPiece* p : g.PieceItems)
        p->PendingTurns =
            static_cast<std::uint8_t>((s.Pieces[static_cast<std::size_t>(p->Index)].Rotation - p->Rotation + 4) % 4);
    // The turns are the difference from the present rotation; adding 4 keeps it from going
    // negative. Saved 1 and present 3 give (1 - 3 + 4) % 4 = 2. The loop below does not set
    // Rotation, so the saved turn reaches the pieces through this call.
    g.RotatePieces(g.PieceItems, 0, false);

    // The file holds no count of joined pieces; counting the flags keeps SolvedCount in step with
    // them.
    int solved = 0;
    for (TFormPiece* p : g.PieceItems) {
        const TSavedPiece& q = s.Pieces[static_cast<std::size_t>(p->Index)];
        p->RefX = q.RefX;
        p->RefY = q.RefY;
        p->PosX = q.PosX;
        p->PosY = q.PosY;
        p->Stamp = q.Stamp;
        p->RandomKey = static_cast<std::uint16_t>(q.RandomKey);
        p->Joined = q.Joined;
        p->Complete = q.Complete;
        p->Placed = q.Placed;
        p->Lifted = false;
        p->Shape = g.ShapeOf(p->Index);
        solved += p->Joined ? 1 : 0;
    }
    // Sorts only now because the drawing order depends on the stamps just written, and the redraw
    // below uses this list.
    g.SortList(g.DrawList, SortDrawing);
    g.NextStamp = s.NextStamp;
    g.SolvedCount = solved;
    g.SolveCheckPending = s.SolveCheckPending;
    g.Solved = false;
    g.ElapsedSeconds = s.ElapsedSeconds;
    g.CheatCount = s.CheatCount;
    g.AutoSolveUsed = s.AutoSolveUsed;
    g.RotationEnabled = s.RotationEnabled;
    g.Shell().EnableCommand(TCommand::RotateRightLeft, s.RotationEnabled);
    // Written after the re-cut, which may draw from the generator, so that the saved state is the
    // one that stands.
    g.Random.RandomSeed = s.RandomSeed;

    // The pixel positions belong to the saved board size, so that size is set before ResizeBoard
    // starts from it. A board saved at 577 x 430 and shown at 577 x 430 is only redrawn.
    g.BoardWidth = s.BoardWidth;
    g.BoardHeight = s.BoardHeight;
    if (w == s.BoardWidth && h == s.BoardHeight)
        RedrawBoard(g);
    else
        g.ResizeBoard(w, h);
    g.InvalidateBoardRect({0, 0, g.BoardWidth, g.BoardHeight});
}

}  // namespace pzm
