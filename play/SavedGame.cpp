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

// What a file for n pieces may hold, checked before anything is built from
// it: a piece's line is under 100 bytes, its list 9 values; the rest of the
// file is a few dozen values, and what a later version may add stays small.
constexpr std::size_t kBytesPerPiece = 256;
constexpr std::size_t kSpareBytes = 64 << 10;
constexpr std::size_t kSpareValues = 1024;
constexpr std::size_t kMaxDepth = 4;  // the file, "pieces", a piece, one more for what may come
constexpr std::size_t kMaxStringBytes = 1024;

// Counts the values, nesting and string lengths as the parser meets them and
// stops it at the first excess; builds nothing.
class TShapeCheck : public nlohmann::json_sax<json> {
public:
    explicit TShapeCheck(std::size_t maxValues) : FValuesLeft(maxValues) {}
    const char* Excess() const { return FExcess; }

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t& s) override { return Value() && Short(s); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Value() && Enter(); }
    bool key(string_t& s) override { return Short(s); }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Value() && Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        FExcess = nullptr;  // not JSON: the full parse says so
        return false;
    }

private:
    bool Fail(const char* why) {
        FExcess = why;
        return false;
    }
    bool Value() { return FValuesLeft-- > 0 || Fail("far more values than the puzzle has pieces for"); }
    bool Short(const string_t& s) { return s.size() <= kMaxStringBytes || Fail("a text is far too long"); }
    bool Enter() { return ++FDepth <= kMaxDepth || Fail("lists nested too deep"); }
    bool Leave() {
        --FDepth;
        return true;
    }

    std::size_t FValuesLeft;
    std::size_t FDepth = 0;
    const char* FExcess = nullptr;
};

// Refuses a text whose size or shape no progress file of maxPieces pieces has.
void CheckShape(std::string_view text, int maxPieces) {
    const auto pieces = static_cast<std::size_t>(std::max(maxPieces, 1));
    if (text.size() > pieces * kBytesPerPiece + kSpareBytes) throw ESavedGame("far too large for this puzzle");
    TShapeCheck check(pieces * (kFieldsPerPiece + 1) + kSpareValues);
    if (!json::sax_parse(text.begin(), text.end(), &check) && check.Excess()) throw ESavedGame(check.Excess());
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

// Each group's other pieces beside its first, as a resize puts them; a group
// with no piece on the board's inner part (where a drag leaves at least one)
// comes back the way a resize brings a piece back: its first piece to within
// half a slot of the board.
void PutGroupsWithinReach(TJigsaw& g) {
    if (g.BoardWidth <= 0 || g.BoardHeight <= 0) return;
    const int hw = g.SlotWidth / 2, hh = g.SlotHeight / 2;
    const TRect board{0, 0, g.BoardWidth, g.BoardHeight};
    const TRect inner{hw, hh, g.BoardWidth - hw, g.BoardHeight - hh};
    std::size_t i = 0;
    while (i < g.DrawList.size()) {
        std::size_t end = i + 1;
        while (end < g.DrawList.size() && g.DrawList[end]->Stamp == g.DrawList[i]->Stamp) ++end;
        TFormPiece& leader = *g.DrawList[i];
        const auto placeAndReach = [&] {
            bool reached = leader.BoardRect().Intersects(inner);
            for (std::size_t k = i + 1; k < end; ++k) {
                TFormPiece& p = *g.DrawList[k];
                const TPoint q = TMove::PlaceRelative(leader, p);
                p.PosX = q.x;
                p.PosY = q.y;
                reached = reached || p.BoardRect().Intersects(inner);
            }
            return reached;
        };
        TRect r = leader.BoardRect();
        if (!placeAndReach() && g.KeepOnBoard(r, board)) {
            g.SetPosition(leader, r.left, r.top);
            placeAndReach();
        }
        i = end;
    }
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

TSavedGame DecodeSavedGame(std::string_view text, int maxPieces) {
    CheckShape(text, maxPieces);
    const json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) throw ESavedGame("not JSON");
    if (!j.is_object()) throw ESavedGame("not a JSON object");
    const auto format = j.find("format");
    if (format == j.end() || *format != kFormatName) throw ESavedGame("not a progress file");
    const auto version = j.find("version");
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
    if (static_cast<std::int64_t>(s.Columns) * s.Rows != static_cast<std::int64_t>(pieces->size()))
        throw ESavedGame("the piece count is not columns x rows");
    if (static_cast<std::int64_t>(pieces->size()) > maxPieces) throw ESavedGame("more pieces than the puzzle has");
    s.Pieces.reserve(pieces->size());
    for (const json& p : *pieces) s.Pieces.push_back(DecodePiece(p));
    CheckGroups(s);
    return s;
}

void CheckSavedGameFits(const TSavedGame& s, const TJigsaw& game, const std::string& giftKey) {
    if (s.GiftKey != giftKey) throw ESavedGame("it belongs to another gift");
    if (s.Columns != game.Columns || s.Rows != game.Rows) throw ESavedGame("the puzzle is cut into another grid");
    // The size the game already has needs no re-cut; any other must be one the cut can take.
    if (s.PieceScale != game.PieceScale && !game.PieceSizeInRange(s.PieceScale))
        throw ESavedGame("the piece size does not fit the picture");
    // Picture units that some board of at least one pixel gives for a board
    // position: anything beyond would overflow the board's coordinates.
    const double xLimit = (kBoardLimit + 1.0) * std::max(game.PictureWidth, 1);
    const double yLimit = (kBoardLimit + 1.0) * std::max(game.PictureHeight, 1);
    for (const TSavedPiece& p : s.Pieces)
        if (std::abs(p.RefX) > xLimit || std::abs(p.RefY) > yLimit) throw ESavedGame("a piece lies outside any board");
}

void RestoreGame(TJigsaw& g, const TSavedGame& s, int w, int h) {
    if (s.PieceScale != g.PieceScale) {
        // A re-cut refused (the memory budget) leaves the fresh game as it was, its generator included.
        const std::uint32_t seed = g.Random.RandomSeed;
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
    g.RotatePieces(g.PieceItems, 0, false);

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
    g.SortList(g.DrawList, SortDrawing);
    g.NextStamp = s.NextStamp;
    // Stamps are numbered afresh, in the same order, when they would leave no
    // room for later drags and Send to Back, or lie below what play hands out.
    const auto lowest = std::min_element(s.Pieces.begin(), s.Pieces.end(),
                                         [](const TSavedPiece& a, const TSavedPiece& b) { return a.Stamp < b.Stamp; });
    if (s.NextStamp > TMove::kStampLimit || (lowest != s.Pieces.end() && lowest->Stamp < 0)) g.CompactStamps();
    g.SolvedCount = solved;
    g.SolveCheckPending = s.SolveCheckPending;
    g.Solved = false;
    g.ElapsedSeconds = s.ElapsedSeconds;
    g.CheatCount = s.CheatCount;
    g.AutoSolveUsed = s.AutoSolveUsed;
    g.RotationEnabled = s.RotationEnabled;
    g.Shell().EnableCommand(TCommand::RotateRightLeft, s.RotationEnabled);
    g.Random.RandomSeed = s.RandomSeed;

    g.BoardWidth = s.BoardWidth;
    g.BoardHeight = s.BoardHeight;
    if (w == s.BoardWidth && h == s.BoardHeight) {
        PutGroupsWithinReach(g);
        RedrawBoard(g);
    } else {
        g.ResizeBoard(w, h);
    }
    g.InvalidateBoardRect({0, 0, g.BoardWidth, g.BoardHeight});
}

}  // namespace pzm
