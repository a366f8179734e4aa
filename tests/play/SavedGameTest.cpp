// Saved progress: a game saved and put back into a fresh build of the same
// gift is the same game, pixel for pixel and in every later random choice;
// damaged or foreign files are refused without touching the game.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gift/GiftTrailer.h"
#include "platform/Shell.h"
#include "play/GiftKey.h"
#include "play/Jigsaw.h"
#include "play/ProgressKeeper.h"
#include "play/SavedGame.h"
#include "tests/play/SaveFixture.h"

namespace pzm::test {
namespace {

// Builds pairs of games from one gift, pushes the state of one through CaptureGame,
// EncodeSavedGame, DecodeSavedGame and RestoreGame, and compares it with the other. RestoreGame
// works on a game that NewGame has already built and put in play, so the build comes first in
// every test that restores. Play supplies the well-used game that most round trips start from, and
// ExpectPlayGoesOn checks that a game can still be played and saved afterwards. Refusals are
// tested on two levels: by exceptions from the decoder, and by TProgressKeeper loading a bad file
// from the test's own folder.
constexpr int kBoardW = 600, kBoardH = 420;

// make_tuple copies the values, so two pieces compare in one step and the result outlives neither
// rule nor reference. A member of TFormPiece that is not listed here goes uncompared in every test
// that uses ExpectSameGame.
auto Fields(const TFormPiece& p) {
    return std::make_tuple(p.Index, p.HomeX, p.HomeY, p.RefX, p.RefY, p.PosX, p.PosY, p.SheetX, p.SheetY, p.Width,
                           p.Height, p.Stamp, p.ColorKey, p.RandomKey, p.Rotation, p.PendingTurns, p.Joined, p.Complete,
                           p.Lifted, p.Placed, p.Shape);
}

// Everything the two games show or will draw from.
void ExpectSameGame(const TJigsaw& a, const TJigsaw& b) {
    // The loops below index both games up to a's count, so unequal counts must stop here. The
    // ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(a.PieceCount, b.PieceCount);
    for (int k = 0; k < a.PieceCount; ++k)
        EXPECT_EQ(Fields(*a.PieceItems[k]), Fields(*b.PieceItems[k])) << "piece " << k;
    // Each game owns its own pieces, so the lists are compared by Index; the pointers would differ
    // even in equal games.
    for (int k = 0; k < a.PieceCount; ++k) EXPECT_EQ(a.DrawList[k]->Index, b.DrawList[k]->Index) << "draw " << k;
    // Both ties must name the same members in the same order, or unlike values would be compared.
    EXPECT_EQ(std::tie(a.PieceScale, a.PuzzleWidth, a.PuzzleHeight, a.SlotWidth, a.SlotHeight, a.BoardWidth,
                       a.BoardHeight, a.NextStamp, a.SolvedCount, a.SolveCheckPending, a.ElapsedSeconds, a.CheatCount,
                       a.AutoSolveUsed, a.RotationEnabled, a.Solved),
              std::tie(b.PieceScale, b.PuzzleWidth, b.PuzzleHeight, b.SlotWidth, b.SlotHeight, b.BoardWidth,
                       b.BoardHeight, b.NextStamp, b.SolvedCount, b.SolveCheckPending, b.ElapsedSeconds, b.CheatCount,
                       b.AutoSolveUsed, b.RotationEnabled, b.Solved));
    EXPECT_EQ(a.Random.RandomSeed, b.Random.RandomSeed);
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a mismatch from printing whole bitmaps.
    EXPECT_TRUE(a.Picture == b.Picture);
    EXPECT_TRUE(a.ImageSheet == b.ImageSheet);
    EXPECT_TRUE(a.MaskSheet == b.MaskSheet);
    EXPECT_TRUE(a.OutlineSheet == b.OutlineSheet);
    EXPECT_TRUE(a.BoardImage == b.BoardImage) << "board pixels differ";
}

class SavedGameTest : public SaveTest {
protected:
    // A game well under way: bigger pieces, random turns, joined groups, a
    // dropped piece, one piece sent to the back, a score.
    void Play(TJigsaw& g) {
        // A fresh build stands at another piece size, so a restore of this game has to redo the
        // scaling as well as the positions.
        g.ChangePieceSize(130);
        g.ResizeBoard(kBoardW, kBoardH);
        g.RotationEnabled = true;
        g.SetAllTurns(true);
        g.ResizeBoard(kBoardW, kBoardH);
        // The four joins put pieces 0, 1, 2 and the one at index Columns into one group and the
        // last two pieces into another. JoinTo needs true neighbours: it drops the first piece at
        // its place beside the second and expects their stamps to become equal.
        JoinTo(g, *g.PieceItems[1], *g.PieceItems[0]);
        JoinTo(g, *g.PieceItems[2], *g.PieceItems[1]);
        JoinTo(g, *g.PieceItems[g.Columns], *g.PieceItems[0]);
        JoinTo(g, *g.PieceItems[g.PieceCount - 1], *g.PieceItems[g.PieceCount - 2]);
        MoveBy(g, *g.PieceItems[g.PieceCount / 2], 17, -9);
        const TFormPiece& back = *g.PieceItems[g.PieceCount - 3];
        // SendPieceToBack is given no piece and goes by ClickPoint, so the point must be one where
        // this piece lies on top; a covered point would pick a different piece.
        g.ClickPoint = GrabPoint(g, back);
        g.SendPieceToBack();
        g.ElapsedSeconds = 3725;
        g.CheatCount = 2;
        g.AutoSolveUsed = true;
    }

    // Goes through the encoded text, not just the struct, so a value that is lost or rounded in
    // writing shows up in the comparison. No file is involved.
    TSavedGame RoundTrip(const TJigsaw& g) { return DecodeSavedGame(EncodeSavedGame(CaptureGame(g, Key()))); }
};

TEST_F(SavedGameTest, AGameRestoredIntoAFreshBuildIsTheSameGameAndGoesOnTheSame) {
    TJigsaw& a = NewGame(kBoardW, kBoardH);
    Play(a);
    // Makes sure that groups really formed; without them the comparison below would say little
    // about stamps and joined pieces.
    ASSERT_GE(a.SolvedCount, 4);
    const TSavedGame saved = RoundTrip(a);

    TJigsaw& b = NewGame(kBoardW, kBoardH);
    CheckSavedGameFits(saved, b, Key());
    RestoreGame(b, saved, kBoardW, kBoardH);
    ExpectSameGame(a, b);

    // Later random choices and moves go on alike.
    a.Disarrange();
    // Both games must make the same calls in the same order, since each random draw moves the
    // generator on. One extra call on either side would make all later comparisons fail.
    b.Disarrange();
    ExpectSameGame(a, b);
    a.SetAllTurns(true);
    b.SetAllTurns(true);
    JoinTo(a, *a.PieceItems[4], *a.PieceItems[3]);
    JoinTo(b, *b.PieceItems[4], *b.PieceItems[3]);
    a.ArrangeInGrid(false, false);
    b.ArrangeInGrid(false, false);
    ExpectSameGame(a, b);
    // The cheats draw from the same generator and see the same board.
    EXPECT_EQ(a.GiveHint(), b.GiveHint());
    const std::vector<TCheatPair> steps = a.AutoSolve();
    EXPECT_GT(steps.size(), 5u);
    // AutoSolve changes b while it is being compared, so this line must come before the last
    // ExpectSameGame. The steps have to match in order as well as in content.
    EXPECT_EQ(steps, b.AutoSolve());
    EXPECT_TRUE(a.AllOneStamp());
    ExpectSameGame(a, b);
}

TEST_F(SavedGameTest, ARestoreOnAnotherBoardSizePlacesThePiecesAsAResizeWould) {
    TJigsaw& a = NewGame(kBoardW, kBoardH);
    Play(a);
    const TSavedGame saved = RoundTrip(a);
    // Resized only after the capture, so the saved game still describes 600 x 420 and the restore
    // into b must itself get to 300 x 320.
    a.ResizeBoard(kBoardW / 2, kBoardH - 100);

    TJigsaw& b = NewGame(kBoardW / 2, kBoardH - 100);
    RestoreGame(b, saved, kBoardW / 2, kBoardH - 100);
    ExpectSameGame(a, b);
}

TEST_F(SavedGameTest, AFreshGameRoundTripsWithoutChange) {
    TJigsaw& a = NewGame(kBoardW, kBoardH);
    TJigsaw& b = NewGame(kBoardW, kBoardH);
    RestoreGame(b, RoundTrip(a), kBoardW, kBoardH);
    ExpectSameGame(a, b);
    // Compares the saved form too, which catches a value that changes in the text but makes no
    // difference that ExpectSameGame looks at.
    EXPECT_EQ(CaptureGame(a, Key()), RoundTrip(a));
}

// --- files that must not be used --------------------------------------------

using nlohmann::json;

// A good file made bad: cut or replaced as text, or one value edited.
struct TBadText {
    const char* Name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    std::string (*Make)(const std::string& good);
};

// GoogleTest finds this overload through the type's namespace and prints the name; otherwise it
// would show the struct as raw bytes.
void PrintTo(const TBadText& t, std::ostream* os) { *os << t.Name; }

// The result is well-formed JSON again, so a refusal of an edited file has to come from the checks
// on its content and not from a syntax error.
template <class Edit>
std::string Edited(const std::string& good, Edit edit) {
    json j = json::parse(good);
    edit(j);
    return j.dump();
}

// Names become part of the test names, so they must be unique and hold only letters and digits. An
// entry should break one rule and leave the others intact: swapping columns and rows keeps their
// product, so the piece count still agrees, and next_stamp set to the first piece's own stamp is a
// valid number that is merely not above it. Limits are passed closely where possible: 4294967296
// is 2^32, one more than 32 bits can hold.
const TBadText kBadTexts[] = {
    {"Empty", [](const std::string&) { return std::string(); }},
    {"Truncated", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
    {"CutJustBeforeTheEnd", [](const std::string& g) { return g.substr(0, g.size() - 3); }},
    {"Garbage",
     [](const std::string&) {
         // The literal is split after \x7f because E and F are hex digits and would be read as
         // part of the escape. The 21 bytes are 4 up to the F, 4 more escapes and the 13 of " not
         // progress"; without the length the string would end at the NUL, after 6.
         return std::string(
             "\x7f"
             "ELF\x02\x01\x00\xff not progress",
             21);  // the literal's bytes, the NUL inside included
     }},
    {"NotAnObject", [](const std::string&) { return std::string("[1, 2, 3]"); }},
    {"AnotherFormat", [](const std::string& g) { return Edited(g, [](json& j) { j["format"] = "notes"; }); }},
    {"AnotherVersion", [](const std::string& g) { return Edited(g, [](json& j) { j["version"] = 2; }); }},
    {"NoVersion", [](const std::string& g) { return Edited(g, [](json& j) { j.erase("version"); }); }},
    {"AnotherGift", [](const std::string& g) { return Edited(g, [](json& j) { j["gift"] = std::string(64, 'a'); }); }},
    {"AnotherGrid",
     [](const std::string& g) { return Edited(g, [](json& j) { std::swap(j["columns"], j["rows"]); }); }},
    {"PiecesNotColumnsTimesRows",
     [](const std::string& g) { return Edited(g, [](json& j) { j["pieces"].erase(0); }); }},
    {"ScaleOutOfRange", [](const std::string& g) { return Edited(g, [](json& j) { j["piece_scale"] = 301; }); }},
    {"ScaleTheGridCannotTake", [](const std::string& g) { return Edited(g, [](json& j) { j["piece_scale"] = 10; }); }},
    {"NegativeClock", [](const std::string& g) { return Edited(g, [](json& j) { j["elapsed_seconds"] = -5; }); }},
    {"SeedBeyond32Bits",
     [](const std::string& g) { return Edited(g, [](json& j) { j["random_seed"] = 4294967296ull; }); }},
    {"FlagNotABoolean", [](const std::string& g) { return Edited(g, [](json& j) { j["auto_solve_used"] = 0; }); }},
    {"BoardNotAPair", [](const std::string& g) { return Edited(g, [](json& j) { j["board"] = 600; }); }},
    {"PieceTurnedFiveTimes", [](const std::string& g) { return Edited(g, [](json& j) { j["pieces"][0][4] = 5; }); }},
    {"PieceWithSevenValues", [](const std::string& g) { return Edited(g, [](json& j) { j["pieces"][3].erase(7); }); }},
    {"PositionNotANumber", [](const std::string& g) { return Edited(g, [](json& j) { j["pieces"][1][0] = "left"; }); }},
    {"PositionBeyond16Bits",
     [](const std::string& g) { return Edited(g, [](json& j) { j["pieces"][1][2] = 40000; }); }},
    {"StampNotBelowNextStamp",
     [](const std::string& g) { return Edited(g, [](json& j) { j["next_stamp"] = j["pieces"][0][5]; }); }},
    {"UnknownFlag", [](const std::string& g) { return Edited(g, [](json& j) { j["pieces"][2][7] = 8; }); }},
    // Finite, but in picture units no board of 16-bit coordinates reaches.
    {"PositionBeyondAnyBoard",
     [](const std::string& g) { return Edited(g, [](json& j) { j["pieces"][0][0] = 1e308; }); }},
    // The shape is held to what 20 pieces need, whatever the keys.
    {"FarMoreValuesThanPieces",
     [](const std::string& g) { return Edited(g, [](json& j) { j["notes"] = json::array_t(5000, json::array()); }); }},
    {"FarLargerThanThePuzzleNeeds",
     [](const std::string& g) { return g.substr(0, g.size() - 2) + ",\"notes\":[" + std::string(200000, ' ') + "]}"; }},
    {"NestedTooDeep",
     [](const std::string& g) { return Edited(g, [](json& j) { j["notes"] = json::parse("[[[[1]]]]"); }); }},
    {"FarTooLongText",
     [](const std::string& g) { return Edited(g, [](json& j) { j["notes"] = std::string(5000, 'x'); }); }},
};

// SavedGameTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadProgressTest : public SavedGameTest, public ::testing::WithParamInterface<TBadText> {};

TEST_P(BadProgressTest, IsRefusedAndLeavesTheFreshGameAlone) {
    TJigsaw& g = NewGame(kBoardW, kBoardH);
    const std::string good = EncodeSavedGame(CaptureGame(g, Key()));
    TProgressKeeper keeper(Folder(), Key());
    std::filesystem::create_directories(Folder());
    WriteText(keeper.Store().FilePath(), GetParam().Make(good));
    // Taken before the load, so that a load which restores some fields and then gives up is caught
    // by the last comparison.
    const TSavedGame before = CaptureGame(g, Key());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(keeper.Load(g).has_value());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ignored"), std::string::npos) << err;
    // Exactly one line break means one message for each refused file, not one for each check that
    // failed.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(CaptureGame(g, Key()), before);
}

// The slashes GoogleTest puts into these names are why SetUp replaces them with dots before it
// uses the name as a folder.
INSTANTIATE_TEST_SUITE_P(Files, BadProgressTest, ::testing::ValuesIn(kBadTexts),
                         [](const ::testing::TestParamInfo<TBadText>& i) { return std::string(i.param.Name); });

// Every stamp and next_stamp moved by the same amount: the same drawing order.
TSavedGame ShiftStamps(TSavedGame s, std::int64_t by) {
    // The sum is made in 64 bits because the distance itself may not fit in 32: from a lowest
    // stamp of 3 to the 32-bit minimum it is -2147483651. The caller must choose a distance whose
    // results fit again.
    for (TSavedPiece& p : s.Pieces) p.Stamp = static_cast<std::int32_t>(p.Stamp + by);
    s.NextStamp = static_cast<std::int32_t>(s.NextStamp + by);
    return s;
}

std::vector<int> DrawOrder(const TJigsaw& g) {
    std::vector<int> order;
    for (const TFormPiece* p : g.DrawList) order.push_back(p->Index);
    return order;
}

// After a drag and a Send to Back the game still saves a file its next start
// takes, and the stamps are what hit testing expects.
void ExpectPlayGoesOn(TJigsaw& g, const std::string& key);

TEST_F(SavedGameTest, StampsAtEitherEndOfTheirRangeAreRenumberedInTheirOrder) {
    TJigsaw& a = NewGame(kBoardW, kBoardH);
    Play(a);
    const TSavedGame saved = CaptureGame(a, Key());
    // Starts from NextStamp, which lies above every stamp, so the loop is sure to find the true
    // lowest.
    std::int32_t lowest = saved.NextStamp;
    for (const TSavedPiece& p : saved.Pieces) lowest = std::min(lowest, p.Stamp);
    const struct {
        const char* Name;
        std::int64_t By;
    } cases[] = {
        {"next_stamp at the 32-bit maximum", std::int64_t{std::numeric_limits<std::int32_t>::max()} - saved.NextStamp},
        {"lowest stamp at the 32-bit minimum", std::int64_t{std::numeric_limits<std::int32_t>::min()} - lowest},
        {"all stamps negative", -std::int64_t{saved.NextStamp}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSavedGame shifted = DecodeSavedGame(EncodeSavedGame(ShiftStamps(saved, c.By)));
        TJigsaw& b = NewGame(kBoardW, kBoardH);
        RestoreGame(b, shifted, kBoardW, kBoardH);
        EXPECT_EQ(DrawOrder(b), DrawOrder(a));
        EXPECT_TRUE(a.BoardImage == b.BoardImage);
        // The restored stamps may differ from a's, so order and pixels are compared instead, and
        // the numbers are only held to 0 <= Stamp < NextStamp <= kStampLimit.
        EXPECT_LE(b.NextStamp, TMove::kStampLimit);
        for (const TFormPiece* p : b.PieceItems) {
            EXPECT_GE(p->Stamp, 0);
            EXPECT_LT(p->Stamp, b.NextStamp);
        }
        ExpectPlayGoesOn(b, Key());
    }
}

TEST_F(SavedGameTest, ALiveGameNearTheTopOfTheStampRangeRenumbersBeforeItOverflows) {
    TJigsaw& g = NewGame(kBoardW, kBoardH);
    Play(g);
    const std::vector<int> order = DrawOrder(g);
    // With a NextStamp of 50 the distance is 2147483596: a stamp of 49 becomes 2147483645 and
    // NextStamp 2147483646, right below the maximum. An equal shift keeps the order, so DrawList
    // stays valid.
    const std::int64_t by = std::int64_t{std::numeric_limits<std::int32_t>::max()} - 1 - g.NextStamp;
    for (TFormPiece* p : g.PieceItems) p->Stamp = static_cast<std::int32_t>(p->Stamp + by);
    g.NextStamp = std::numeric_limits<std::int32_t>::max() - 1;
    // The reference stays with the piece while the drag reorders DrawList, which lets the next
    // check find it at the other end.
    TFormPiece& bottom = *g.DrawList.front();
    MoveBy(g, bottom, 3, 4);
    EXPECT_EQ(g.DrawList.back(), &bottom) << "the dragged piece is not on top";
    EXPECT_GT(g.NextStamp, 0);
    EXPECT_LE(g.NextStamp, TMove::kStampLimit);
    ExpectPlayGoesOn(g, Key());
    // Only the number of pieces is compared, since the moves above have changed the order on
    // purpose.
    EXPECT_EQ(order.size(), DrawOrder(g).size());
}

TEST_F(SavedGameTest, PiecesFarOffTheBoardComeBackWithinReach) {
    TJigsaw& a = NewGame(kBoardW, kBoardH);
    Play(a);
    TSavedGame far = CaptureGame(a, Key());
    for (TSavedPiece& p : far.Pieces) {
        p.PosX = p.PosY = -32768;
        // The same far corner in picture units, so both forms of the position agree: a picture 150
        // wide on a 600 board gives -32768 * 150 / 600 = -8192.
        p.RefX = -32768.0 * a.PictureWidth / kBoardW;
        p.RefY = -32768.0 * a.PictureHeight / kBoardH;
    }
    const TSavedGame decoded = DecodeSavedGame(EncodeSavedGame(far));
    for (const auto& [w, h] : {std::pair{kBoardW, kBoardH}, std::pair{kBoardW / 2, kBoardH - 100}}) {
        TJigsaw& b = NewGame(w, h);
        CheckSavedGameFits(decoded, b, Key());
        RestoreGame(b, decoded, w, h);
        // Every group shows on the board.
        std::map<std::int32_t, bool> shown;
        // Pieces of a group share a stamp. A new map entry starts as false and |= keeps it true
        // once set, so a group passes when at least one of its pieces touches the board.
        for (const TFormPiece* p : b.PieceItems) shown[p->Stamp] |= p->BoardRect().Intersects({0, 0, w, h});
        for (const auto& [stamp, on] : shown) EXPECT_TRUE(on) << "group " << stamp << " on " << w << " x " << h;
        ExpectPlayGoesOn(b, Key());
    }
}

void ExpectPlayGoesOn(TJigsaw& g, const std::string& key) {
    TFormPiece& top = *g.DrawList.back();
    g.LiftGroup(top);
    const TPoint o = g.LiftTopLeft();
    g.DragTo(o.x, o.y, false);
    // DragTo takes the wanted top-left corner, not a step: a group lifted at (100, 50) goes to
    // (105, 56).
    g.DragTo(o.x + 5, o.y + 6, true);
    g.Drop();
    const TFormPiece& bottom = *g.DrawList.front();
    // Another piece may cover this centre, so the checks below do not ask which piece went to the
    // back.
    g.ClickPoint = {bottom.PosX + bottom.Width / 2, bottom.PosY + bottom.Height / 2};
    g.SendPieceToBack();
    for (const TFormPiece* p : g.PieceItems) EXPECT_GE(p->Stamp, 0);
    EXPECT_NO_THROW(DecodeSavedGame(EncodeSavedGame(CaptureGame(g, key)), g.PieceCount));
}

TEST_F(SavedGameTest, AGroupTurnedTwoWaysOrHoldingALoosePieceIsRefused) {
    TJigsaw& g = NewGame(kBoardW, kBoardH);
    JoinTo(g, *g.PieceItems[1], *g.PieceItems[0]);
    const TSavedGame good = CaptureGame(g, Key());
    TSavedGame turned = good;
    // The remainder turns 3 into 0, so the rotation is legal by itself and only its disagreement
    // with piece 0 of the same group is wrong.
    turned.Pieces[1].Rotation = (turned.Pieces[0].Rotation + 1) % 4;
    TSavedGame loose = good;
    loose.Pieces[1].Joined = false;
    for (const TSavedGame& bad : {turned, loose}) EXPECT_THROW(DecodeSavedGame(EncodeSavedGame(bad)), ESavedGame);
    // The control: the unedited game decodes, so the two refusals above come from the edits.
    EXPECT_NO_THROW(DecodeSavedGame(EncodeSavedGame(good)));
}

TEST_F(SavedGameTest, AFolderOrAnUnreadableFileInThePlaceOfTheFileIsIgnored) {
    TJigsaw& g = NewGame(kBoardW, kBoardH);
    TProgressKeeper keeper(Folder(), Key());
    const std::string path = keeper.Store().FilePath();
    // Makes a folder at the very path of the progress file, and its parent on the way; the parent
    // stays after the remove below and takes the file written next.
    std::filesystem::create_directories(path);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(keeper.Load(g).has_value());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
    std::filesystem::remove(path);

    // A file without read permission (root reads every file).
    if (::geteuid() != 0) {
        WriteText(path, EncodeSavedGame(CaptureGame(g, Key())));
        ::chmod(path.c_str(), 0);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(keeper.Load(g).has_value());
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("Permission denied"), std::string::npos);
    }
}

TEST_F(SavedGameTest, TheGiftKeyIsTheDigestOfPictureAndTrailerBytes) {
    // A known answer: SHA-256 of "abc" followed by 3407 bytes "T".
    const std::string path = Folder() + "/kat";
    std::filesystem::create_directories(Folder());
    // The six filler bytes put the picture at offset 6 and do not enter the digest. The trailer is
    // no valid one, so t is filled in by hand instead of being read from the file.
    WriteText(path, "filler" + std::string("abc") + std::string(kGiftTrailerSize, 'T'));
    GiftTrailer t;
    t.PictureOffset = 6;
    t.PictureSize = 3;
    EXPECT_EQ(GiftKey(path, t), "6f1e49a657a806c9014ac398037033a36f9b0c359946e22a1d9ca74619be0010");

    // A copy elsewhere is the same gift; another seed is another gift.
    const std::string copy = Folder() + "/copy";
    std::filesystem::copy_file(GiftPath(), copy);
    const GiftTrailer trailer = ReadGiftTrailer(GiftPath());
    EXPECT_EQ(GiftKey(copy, trailer), Key());
    // The picture is the same and only the seed in the trailer differs, so unequal keys show that
    // the trailer counts.
    WriteGift(Folder() + "/other", 20, 4712);
    EXPECT_NE(GiftKey(Folder() + "/other", ReadGiftTrailer(Folder() + "/other")), Key());
}

}  // namespace
}  // namespace pzm::test
