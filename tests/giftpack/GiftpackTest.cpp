/*
 * Runs the gift tool as a child process and checks what it leaves behind: the exit status, the
 * text on both streams and the files. Tests that need a gift have the fixture build a small one,
 * then compare the tool's account of it with the project's own trailer reader and picture decoder,
 * called in this process. Damage tests alter the finished gift and run the tool on it again.
 * Statuses follow one scheme: 0 for success, 1 for input that cannot be used, 2 for a wrong
 * command line. A small MIDI walker near the end measures the sample song.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gift/GiftDate.h"
#include "gift/GiftFile.h"
#include "picture/DecodePicture.h"
#include "picture/JpgImg.h"
#include "platform/Progress.h"
#include "platform/Shell.h"
#include "tests/giftpack/GiftpackFixture.h"
#include "tools/giftpack/Bmp.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/Midi.h"
#include "tools/giftpack/SampleScene.h"

using namespace pzm;
namespace fs = std::filesystem;

using namespace giftpack_test;

TEST_F(Giftpack, MakeLaysOutPlayerPictureMusicTrailer) {
    // A byte order mark and CRLF line ends, as Windows editors write them: the message must come
    // out without the mark, with plain newlines and without the last one.
    WriteAll(Dir / "opening.txt", std::string("\xEF\xBB\xBFHello\r\nlake caf\xC3\xA9\r\n"));
    WriteAll(Dir / "closing.txt", std::string("Bye\nnow\n\n"));
    const fs::path gift =
        MakeGift("gift", true,
                 "--title 'Summer \xE2\x80\x9Clake\xE2\x80\x9D' --creator Zoe --description 'one line' "
                 "--opening-message-file opening.txt --closing-message-file closing.txt --creator-version v9.1 "
                 "--creation-date 2005-08-16T08:51:21 --board-color clNavy --pieces 120 --irregularity 3 --seed -77 "
                 "--opening-font-color 0x00123456 --opening-font-height 14 --opening-font-pitch fixed "
                 "--opening-font-style bold,underline --opening-font-name Arial --closing-font-color clBtnFace "
                 "--closing-back-color blue --opening-back-color clAqua");
    struct stat st {};
    ASSERT_EQ(::stat(gift.c_str(), &st), 0);
    // The gift starts with the player's own bytes and is meant to be run, so it needs the execute
    // bits.
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    const std::string file = ReadAll(gift);
    const std::string player = ReadAll(Dir / "player");
    const std::string picture = ReadAll(Dir / "pic.jpg");
    const std::string song = ReadAll(Dir / "song.mid");
    // The sizes add up exactly, so there is no padding between the blocks. The trailer has a fixed
    // size and comes last, which lets a reader find it from the end of the file and the other
    // blocks from its offsets.
    ASSERT_EQ(file.size(), player.size() + picture.size() + song.size() + kGiftTrailerSize);
    EXPECT_EQ(file.substr(0, player.size()), player);
    const GiftTrailer t = ReadGiftTrailer(gift.string());
    EXPECT_EQ(t.PictureOffset, static_cast<std::int32_t>(player.size()));
    EXPECT_EQ(file.substr(player.size(), static_cast<std::size_t>(t.PictureSize)), picture);
    EXPECT_EQ(t.MusicOffset, static_cast<std::int32_t>(player.size() + picture.size()));
    EXPECT_EQ(file.substr(static_cast<std::size_t>(t.MusicOffset), static_cast<std::size_t>(t.MusicSize)), song);

    EXPECT_EQ(t.Title, "Summer \u201clake\u201d");
    EXPECT_EQ(t.Creator, "Zoe");
    EXPECT_EQ(t.Description, "one line");
    EXPECT_EQ(t.OpeningMessage, "Hello\nlake caf\u00e9");
    EXPECT_EQ(t.ClosingMessage, "Bye\nnow\n");  // one trailing newline dropped
    EXPECT_EQ(t.CreatorVersion, "v9.1");
    EXPECT_EQ(CreationDateIso(t.CreationDate), "2005-08-16T08:51:21");
    // Colour numbers hold blue in the high byte and red in the low one, so navy is 0x800000 and
    // not 0x000080.
    EXPECT_EQ(t.BoardColor, 0x800000);
    EXPECT_EQ(t.PieceCountWanted, 120);
    EXPECT_EQ(t.Irregularity, 3);
    EXPECT_EQ(t.CutSeed, -77);
    EXPECT_EQ(t.OpeningFont, (GiftFont{0x00123456, 14, 2, 0, kFontBold | kFontUnderline, "Arial"}));
    // Only the colour was given for this font, so the other fields keep their defaults. A system
    // colour such as clBtnFace is stored as a negative number, not as red, green and blue.
    EXPECT_EQ(t.ClosingFont, (GiftFont{-16, -11, 0, 0, 0, "Comic Sans MS"}));
    EXPECT_EQ(t.OpeningBackColor, "clAqua");
    // The back colours are text in the trailer, unlike the board colour, which is a number and
    // must be resolved when the gift is made. That is why a name the tool does not know can be
    // kept here, and why info below shows null for its value.
    EXPECT_EQ(t.ClosingBackColor, "blue");  // stored as given

    const TRun info = Run("info gift");
    ASSERT_EQ(info.Status, 0) << info.Err;
    // These are searched for as plain text, so spacing and line breaks of the JSON count too: the
    // StyleNames entry holds the exact indentation. For MusicSize only the key is looked for,
    // since the number depends on the song.
    for (const char* expected :
         {"\"Title\": \"Summer \u201clake\u201d\"", "\"OpeningMessage\": \"Hello\\nlake caf\u00e9\"",
          "\"CreationDate\": \"2005-08-16T08:51:21\"", "\"BoardColor\": 8388608", "\"BoardColorName\": \"clNavy\"",
          "\"Color\": -16", "\"ColorName\": \"clBtnFace\"",
          "\"StyleNames\": [\n      \"bold\",\n      \"underline\"\n    ]", "\"OpeningBackColorValue\": 16776960",
          "\"OpeningBackColorName\": \"clAqua\"", "\"ClosingBackColor\": \"blue\"", "\"ClosingBackColorValue\": null",
          "\"CutSeed\": -77", "\"MusicSize\": " /* present */, "\"RecordSize\": 3407"})
        EXPECT_NE(info.Out.find(expected), std::string::npos) << expected << "\n" << info.Out;
}

TEST_F(Giftpack, MakeDefaultsAreTheReferencePackages) {
    const fs::path gift = MakeGift("gift", false);
    const GiftTrailer t = ReadGiftTrailer(gift.string());
    // Without music the music block starts at the trailer's first byte.
    EXPECT_EQ(t.MusicSize, 0);
    // An empty music block still gets a real offset, so the blocks stay contiguous: picture end,
    // music start and trailer start are the same position.
    EXPECT_EQ(t.MusicOffset, static_cast<std::int32_t>(fs::file_size(gift) - kGiftTrailerSize));
    EXPECT_EQ(t.MusicOffset, t.PictureOffset + t.PictureSize);
    EXPECT_EQ(t.CreatorVersion, "v3.2");
    EXPECT_EQ(t.BoardColor, 0x00887E6C);
    EXPECT_EQ(t.PieceCountWanted, 80);
    EXPECT_EQ(t.Irregularity, 8);
    EXPECT_EQ(t.CutSeed, 0);
    // With red in the low byte, 0x0000FFFF is yellow, and 0x00FF0000 in the next check is blue.
    EXPECT_EQ(t.OpeningFont, (GiftFont{0x0000FFFF, -11, 0, 0, 0, "Comic Sans MS"}));
    EXPECT_EQ(t.ClosingFont, (GiftFont{0x00FF0000, -11, 0, 0, 0, "Comic Sans MS"}));
    EXPECT_EQ(t.OpeningBackColor, "$00C08000");
    EXPECT_EQ(t.ClosingBackColor, "$0080FFFF");
    EXPECT_EQ(t.Title, "");
    EXPECT_EQ(t.Description, "");
    // Now, in local time: within a day of the clock.
    const auto today = DecodeCreationDate(t.CreationDate);
    ASSERT_TRUE(today);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(today->Year, local.tm_year + 1900);
}

// Status 1 means the command line was understood but a value or file could not be used; status 2
// means the command line itself was wrong. The title case shows the difference: U+0100 is a valid
// argument but has no place in the trailer's text, whereas the curly quotes of the first test do.
TEST_F(Giftpack, MakeRefusesBadFields) {
    MakeGift("ok", false);  // leaves player and pic.jpg
    struct TCase {
        const char* args;
        int status;
        const char* message;
    };
    // The backslash before the dollar sign is for the shell that runs the command: without it $0
    // would be replaced by the shell's name. The version string is 16 bytes long, one more than
    // fits, and 40000 is beyond the 16-bit limit of 32767.
    const TCase cases[] = {
        {"--title '\xC4\x80'", 1, "the title has \"\xC4\x80\" (U+0100) at character 1"},
        {"--creator-version v123456789012345", 1, "CreatorVersion: 16 bytes, at most 15 fit"},
        {"--opening-message-file missing.txt", 1, "Cannot open file missing.txt"},
        {"--board-color navy", 2, "--board-color: 'navy' is not a colour"},
        {"--closing-font-color \\$03000000", 2, "is not a colour"},
        {"--creation-date 2005-02-30", 2, "--creation-date: must be a date"},
        {"--creation-date 2005-08-16T25:00", 2, "--creation-date: must be a date"},
        {"--pieces 40000", 2, "--pieces: must be a whole number from -32768 to 32767"},
        {"--pieces 0x10", 2, "--pieces: must be a whole number"},
        {"--opening-font-style bold,wide", 2, "unknown font style 'wide'"},
        {"--description x --description-file y", 2, "--description excludes --description-file"},
        {"--frobnicate", 2, "not expected: --frobnicate"},
    };
    for (const auto& c : cases) {
        const TRun r = Run("make --player player --picture pic.jpg -o out " + std::string(c.args));
        EXPECT_EQ(r.Status, c.status) << c.args << ": " << r.Err;
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << c.args << ": " << r.Err;
        // Nothing removes this file between cases, so one refused run that left output behind
        // would make the later cases fail as well.
        EXPECT_FALSE(fs::exists(Dir / "out")) << c.args;
    }
    const TRun missing = Run("make --player player -o out");
    EXPECT_EQ(missing.Status, 2);
    const TRun help = Run("make --help");
    EXPECT_EQ(help.Status, 0);
    for (const char* option :
         {"--creation-date", "--description-file", "--opening-message-file", "--closing-font-pitch",
          "--opening-back-color", "--seed", "--irregularity", "--pieces", "--board-color"})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
}

// Leading zeros are decimal, never octal; a sign is allowed; of a repeated
// option the last counts.
TEST_F(Giftpack, NumbersAreDecimal) {
    // Each number would differ or fail if read as octal: 010 would be 8, -0077 would be -63, +012
    // would be 10, and 09 and 08 are not octal at all.
    const fs::path gift = MakeGift(
        "gift", false,
        "--pieces 7 --pieces 010 --irregularity 09 --seed -0077 --opening-font-height +012 --closing-font-pitch 08");
    const GiftTrailer t = ReadGiftTrailer(gift.string());
    EXPECT_EQ(t.PieceCountWanted, 10);
    EXPECT_EQ(t.Irregularity, 9);
    EXPECT_EQ(t.CutSeed, -77);
    EXPECT_EQ(t.OpeningFont.Height, 12);
    EXPECT_EQ(t.ClosingFont.Pitch, 8);
    const TRun cut = Run("cut gift --scale 050");
    ASSERT_EQ(cut.Status, 0) << cut.Err;
    // The picture is 120 pixels wide, so 50 percent gives 60; an octal 050 would be 40 percent and
    // give 48.
    EXPECT_NE(cut.Out.find("\"puzzleWidth\": 60,"), std::string::npos) << cut.Out.substr(0, 300);
}

// Hint! and Auto-Solve! run headless after the board set-up: their keys after
// the existing ones, the pieces as they end, the digests as the set-up left them.
TEST_F(Giftpack, CutRunsHintsAndTheSolveOnTheBoard) {
    MakeGift("gift", false, "--pieces 12 --seed 5");
    // The run without hints or solve is the baseline: same gift, board and rotation, so
    // differences between the two outputs come from the added options.
    const TRun plain = Run("cut gift --board 300x200 --rotation 1");
    const TRun run = Run("cut gift --board 300x200 --rotation 1 --hints 2 --solve");
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Run("cut gift --board 300x200 --rotation 1 --hints 2 --solve").Out, run.Out) << "deterministic";
    // The ordered type keeps keys as the tool wrote them. The plain json type would sort them by
    // name, and the key order check below would mean nothing.
    const nlohmann::ordered_json before = nlohmann::ordered_json::parse(plain.Out);
    const nlohmann::ordered_json after = nlohmann::ordered_json::parse(run.Out);

    EXPECT_FALSE(before.contains("solvedCount"));
    int turned = 0;
    for (const auto& p : before["pieces"]) turned += p["rotation"].get<int>() != 0 ? 1 : 0;
    // Without a turned piece at the start, the later check that all rotations are 0 would pass
    // even if the solve turned nothing.
    EXPECT_GT(turned, 0) << "rotation on turns pieces at the start";

    std::vector<std::string> keys;
    for (const auto& [k, v] : after.items()) keys.push_back(k);
    // Guards the iterator arithmetic below: going back seven places in a shorter list would be
    // undefined.
    ASSERT_GE(keys.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(keys.end() - 7, keys.end()),
              (std::vector<std::string>{"randomSeedFinal", "pieces", "hints", "solveSteps", "solvedCount", "cheatCount",
                                        "autoSolveUsed"}));
    for (const char* digest : {"maskBlockSha256", "imageSha256"}) EXPECT_EQ(after[digest], before[digest]);
    // The digests stay equal while the seed moves on, so the added steps draw random numbers but
    // leave mask and image alone.
    EXPECT_NE(after["randomSeedFinal"], before["randomSeedFinal"]);

    const int count = after["pieceCount"];
    EXPECT_EQ(after["solvedCount"], count);
    // Two hints and one solve make three.
    EXPECT_EQ(after["cheatCount"], 3);
    EXPECT_EQ(after["autoSolveUsed"], true);
    ASSERT_EQ(after["hints"].size(), 2u);
    for (const auto& h : after["hints"]) {
        // Must stop the test here if it fails, because the next lines index into the hint.
        ASSERT_TRUE(h.is_array());
        EXPECT_TRUE(h[0].is_number_integer());
        EXPECT_TRUE(h[1].is_number_integer());
    }
    ASSERT_FALSE(after["solveSteps"].empty());
    EXPECT_TRUE(after["solveSteps"][0][1].is_number_integer()) << "the first step fetches";
    // One upright group, centred on the board.
    const int left = 300 / 2 - after["puzzleWidth"].get<int>() / 2;
    const int top = 200 / 2 - after["puzzleHeight"].get<int>() / 2;
    for (const auto& p : after["pieces"]) {
        // Pieces that share a stamp belong to one group, so comparing each with the first shows
        // that a single group is left.
        EXPECT_EQ(p["stamp"], after["pieces"][0]["stamp"]);
        EXPECT_EQ(p["rotation"], 0);
        EXPECT_EQ(p["posX"].get<int>(), left + p["homeX"].get<int>());
        EXPECT_EQ(p["posY"].get<int>(), top + p["homeY"].get<int>());
    }
    // Hints come before the solve; both need a board.
    const nlohmann::ordered_json again =
        nlohmann::ordered_json::parse(Run("cut gift --board 300x200 --solve --hints 1").Out);
    EXPECT_TRUE(again["hints"][0].is_array()) << "the hints run before the solve";
    EXPECT_EQ(Run("cut gift --solve").Status, 2);
    EXPECT_EQ(Run("cut gift --hints 1").Status, 2);
}

// A date that is no number (or out of range) is null: the output stays JSON.
TEST_F(Giftpack, InfoOfAnUnreadableDateIsNull) {
    const fs::path gift = MakeGift("gift", false, "--creation-date 2005-08-16");
    const TRun good = Run("info gift");
    ASSERT_EQ(good.Status, 0) << good.Err;
    // The value counts days, with 1 January of year 1 as day 1. No time was given, so there is no
    // fraction.
    EXPECT_EQ(nlohmann::json::parse(good.Out)["CreationDateValue"], 732174.0);
    for (const double bad : {std::nan(""), HUGE_VAL, -1.0}) {
        // Patch takes a plain function pointer, which a capturing lambda cannot become. A static
        // variable can be used without capture. It is assigned on its own line because a static
        // initializer would run only in the first round and leave NaN for the other two.
        static double damaged;
        damaged = bad;
        Patch(gift, [](GiftTrailer& r) { r.CreationDate = damaged; });
        const TRun info = Run("info gift");
        ASSERT_EQ(info.Status, 0) << info.Err;
        nlohmann::json json;
        // JSON has no notation for NaN or infinity, so printing such a number as it is would make
        // the parser throw.
        ASSERT_NO_THROW(json = nlohmann::json::parse(info.Out)) << info.Out;
        EXPECT_TRUE(json["CreationDate"].is_null()) << bad;
        // -1 is a proper number but not a date in range: the readable date is null, yet the raw
        // value is still reported. NaN and infinity make both null.
        if (std::isfinite(bad))
            EXPECT_EQ(json["CreationDateValue"], bad);
        else
            EXPECT_TRUE(json["CreationDateValue"].is_null()) << bad;
    }
}

TEST_F(Giftpack, EveryCommandHasHelpAndUsageErrorsAreStatus2) {
    const TRun top = Run("--help");
    EXPECT_EQ(top.Status, 0);
    struct TCase {
        const char* command;
        std::vector<const char*> options;
    };
    const TCase cases[] = {
        {"make", {"--player", "--picture", "--music", "-o", "--title", "--closing-back-color"}},
        {"info", {"GIFT"}},
        {"picture", {"GIFT", "-o"}},
        {"sample", {"-o", "--size", "944x719"}},
        {"cut",
         {"GIFT", "--scale", "--png", "--board", "--arrange", "--sort-shape", "--sort-color", "--rotation", "--hints",
          "--solve"}},
    };
    for (const auto& c : cases) {
        EXPECT_NE(top.Out.find(c.command), std::string::npos) << c.command;
        const TRun help = Run(std::string(c.command) + " --help");
        EXPECT_EQ(help.Status, 0) << c.command;
        for (const char* option : c.options) EXPECT_NE(help.Out.find(option), std::string::npos) << c.command << option;
        const TRun wrong = Run(std::string(c.command) + " --no-such-option");
        EXPECT_EQ(wrong.Status, 2) << c.command;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the tool's and the command's name.
        EXPECT_EQ(wrong.Err.rfind("giftpack " + std::string(c.command) + ": ", 0), 0u) << wrong.Err;
    }
    // Having no command at all is a usage error, just like an unknown one.
    EXPECT_EQ(Run("").Status, 2);
    EXPECT_EQ(Run("frobnicate").Status, 2);
}

// Decodes the same picture block twice, once through the tool and a BMP file and once directly in
// this process, and compares the whole bitmaps. It therefore covers the BMP writing as well as the
// decoding. The last check shows that the tool's temporary folder is empty again.
TEST_F(Giftpack, PictureIsWhatThePlayerDecodes) {
    const fs::path gift = MakeGift("gift", true);
    const TRun r = Run("picture gift -o pic.bmp");
    ASSERT_EQ(r.Status, 0) << r.Err;
    const GiftTrailer t = ReadGiftTrailer(gift.string());
    TNullShell shell;
    TProgress progress(shell);
    TIndexedBitmap expected;
    DecodePicture(ReadPictureBytes(gift.string(), t), expected, progress);
    EXPECT_TRUE(giftpack::ReadBmp8((Dir / "pic.bmp").string()) == expected);
    EXPECT_TRUE(TmpEmpty());
}

TEST_F(Giftpack, DamagedGiftsFailWithTheirMessage) {
    struct TCase {
        const char* what;
        void (*damage)(const fs::path&);
        bool infoFails;  // only a damaged trailer stops info
        const char* message;
    };
    // The info command reads the trailer only, so damage to the picture block or its position
    // leaves it working, while the picture command fails in each case. The size 0x7FFFFFFF added
    // to a positive offset exceeds 32 bits signed, so the bounds check must not wrap. With offset
    // 0 the block starts at the player, whose first bytes are the ELF mark 0x7f 0x45.
    const TCase cases[] = {
        {"wrong record size",
         [](const fs::path& g) {
             std::string b = ReadAll(g);
             // The trailer opens with its own size, low byte first: 3407 is 0x0D4F, so changing
             // 0x4F to 0x4E makes it claim 3406.
             b[b.size() - kGiftTrailerSize] = 0x4E;
             WriteAll(g, b);
         },
         true, "This jigsaw gift file is damaged and cannot be opened"},
        {"shorter than the trailer", [](const fs::path& g) { WriteAll(g, std::string(3406, '\0')); }, true,
         "This jigsaw gift file is damaged and cannot be opened"},
        {"negative picture offset", [](const fs::path& g) { Patch(g, [](GiftTrailer& r) { r.PictureOffset = -1; }); },
         false, "Stream read error"},
        {"negative picture size", [](const fs::path& g) { Patch(g, [](GiftTrailer& r) { r.PictureSize = -100; }); },
         false, "Stream read error"},
        {"picture past the end",
         [](const fs::path& g) { Patch(g, [](GiftTrailer& r) { r.PictureSize = 0x7FFFFFFF; }); }, false,
         "Stream read error"},
        {"empty picture", [](const fs::path& g) { Patch(g, [](GiftTrailer& r) { r.PictureSize = 0; }); }, false,
         "Empty input file"},
        {"picture block not JPEG", [](const fs::path& g) { Patch(g, [](GiftTrailer& r) { r.PictureOffset = 0; }); },
         false, "Not a JPEG file: starts with 0x7f 0x45"},
        {"JPEG cut short", [](const fs::path& g) { Patch(g, [](GiftTrailer& r) { r.PictureSize /= 2; }); }, false,
         "Premature end of JPEG file"},
        {"JPEG of 60000 x 60000",
         [](const fs::path& g) {
             std::string b = ReadAll(g);
             // The search starts behind the player, whose code might hold the same two bytes by
             // chance. FF C0 is the marker of a baseline JPEG frame header.
             const std::size_t sof = b.find("\xFF\xC0", fs::file_size(g.parent_path() / "player"));
             ASSERT_NE(sof, std::string::npos);
             // Marker, segment length and sample precision take 2 + 2 + 1 = 5 bytes; then come
             // height and width, two bytes each, high byte first. 0xEA60 is 60000.
             b.replace(sof + 5, 4, "\xEA\x60\xEA\x60");
             WriteAll(g, b);
         },
         false, "The picture is too large to cut (60000 x 60000 pixels)"},
    };
    for (const auto& c : cases) {
        // Built anew for each case, since the damage before it was written into the same file.
        const fs::path gift = MakeGift("gift", true);
        c.damage(gift);
        const TRun info = Run("info gift");
        EXPECT_EQ(info.Status, c.infoFails ? 1 : 0) << c.what << ": " << info.Err;
        if (c.infoFails) {
            // The whole error text is compared, so an extra line or warning fails the test too.
            EXPECT_EQ(info.Err, "giftpack info: " + std::string(c.message) + "\n") << c.what;
        }
        fs::remove(Dir / "out.bmp");
        const TRun picture = Run("picture gift -o out.bmp");
        EXPECT_EQ(picture.Status, 1) << c.what << ": " << picture.Err;
        EXPECT_EQ(picture.Err, "giftpack picture: " + std::string(c.message) + "\n") << c.what;
        EXPECT_FALSE(fs::exists(Dir / "out.bmp")) << c.what;
        EXPECT_TRUE(TmpEmpty()) << c.what;
    }
    const TRun missing = Run("info no-such-gift");
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err, "giftpack info: Cannot open file no-such-gift\n");
}

namespace {

// What the tests need of a MIDI file: its tracks' events.
struct TMidiSummary {
    // Format stays -1 when the data does not start as a MIDI file. Tracks counts the tracks walked
    // to their end, not the number the header claims, so a broken track chunk shows as a lower
    // count.
    int Format = -1, Tracks = 0;
    double Seconds = 0;
    std::vector<int> ProgramChannels, NoteChannels;
};

// Walks each track event by event, adding up delta times and noting the channels of program
// changes and notes. It handles what the sample song needs rather than the whole format: one tempo
// is applied to the entire song, and the length of a meta event is read as a single byte, which is
// enough up to 127.
TMidiSummary Summarise(const std::string& m) {
    TMidiSummary s;
    // Reads n bytes, high byte first. The checked at() makes a file that is too short throw
    // instead of reading beyond the string.
    auto be = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int k = 0; k < n; ++k) v = (v << 8) | static_cast<unsigned char>(m.at(at + static_cast<std::size_t>(k)));
        return v;
    };
    if (m.substr(0, 4) != "MThd") return s;
    s.Format = static_cast<int>(be(8, 2));
    const int tracks = static_cast<int>(be(10, 2));
    const double division = be(12, 2);
    // Microseconds per quarter note; 500000, or 120 beats a minute, is what the standard assumes
    // until a tempo event says otherwise.
    double tempo = 500000;
    long lastTick = 0;
    std::size_t at = 14;
    for (int t = 0; t < tracks; ++t) {
        if (m.substr(at, 4) != "MTrk") return s;
        const std::size_t end = at + 8 + be(at + 4, 4);
        at += 8;
        long tick = 0;
        int status = 0;
        while (at < end) {
            long delta = 0;
            unsigned char b;
            // Delta times carry seven bits a byte, and a set high bit means another byte follows:
            // 0x83 0x60 gives 3 * 128 + 96 = 480.
            do {
                b = static_cast<unsigned char>(m.at(at++));
                delta = (delta << 7) | (b & 0x7F);
            } while (b & 0x80);
            tick += delta;
            // Running status: a byte below 0x80 is already data, so the previous status still
            // holds and the position must not move. Skipping a byte here would put the walk out of
            // step for the rest of the track.
            if (static_cast<unsigned char>(m[at]) & 0x80) status = static_cast<unsigned char>(m[at++]);
            if (status == 0xFF) {
                const int type = static_cast<unsigned char>(m[at++]);
                const std::size_t len = static_cast<unsigned char>(m[at++]);
                if (type == 0x51) tempo = be(at, 3);
                at += len;
                continue;
            }
            const int kind = status & 0xF0, channel = status & 0x0F;
            if (kind == 0xC0) s.ProgramChannels.push_back(channel);
            if (kind == 0x90) s.NoteChannels.push_back(channel);
            // Program change and channel pressure have one data byte, the other channel messages
            // two.
            at += kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        }
        // The tracks play side by side, so the longest one sets the song's length, not their sum.
        lastTick = std::max(lastTick, tick);
        ++s.Tracks;
    }
    // Ticks over division gives quarter notes: 1920 ticks at 480 are 4, and at 500000 microseconds
    // each they last 2 seconds.
    s.Seconds = static_cast<double>(lastTick) / division * tempo / 1e6;
    return s;
}

}  // namespace

TEST_F(Giftpack, SampleIsDeterministicPictureAndSong) {
    // Two separate runs into two folders must agree byte for byte, so no clock time or random
    // start may reach the files.
    ASSERT_EQ(Run("sample -o a").Status, 0);
    ASSERT_EQ(Run("sample -o b").Status, 0);
    const std::string jpeg = ReadAll(Dir / "a" / "sample.jpg");
    EXPECT_EQ(jpeg, ReadAll(Dir / "b" / "sample.jpg"));
    EXPECT_EQ(ReadAll(Dir / "a" / "sample.mid"), ReadAll(Dir / "b" / "sample.mid"));

    TJPEGImage image;
    image.LoadFromStream(TBytes(jpeg.begin(), jpeg.end()));
    EXPECT_EQ(image.Bitmap().Width(), 944);
    EXPECT_EQ(image.Bitmap().Height(), 719);
    EXPECT_GT(image.Bitmap().Palette.size(), 200u);  // colourful

    const TMidiSummary song = Summarise(ReadAll(Dir / "a" / "sample.mid"));
    EXPECT_EQ(song.Format, 1);
    EXPECT_EQ(song.Tracks, 4);
    EXPECT_GE(song.Seconds, 20);
    EXPECT_LE(song.Seconds, 40);
    // An exact match: one program change on each of the three channels, met in this order as the
    // tracks are walked. The note check below is looser and lets other channels play too.
    EXPECT_EQ(song.ProgramChannels, (std::vector<int>{0, 1, 2}));
    for (int channel : {0, 1, 2})
        EXPECT_NE(std::find(song.NoteChannels.begin(), song.NoteChannels.end(), channel), song.NoteChannels.end());

    ASSERT_EQ(Run("sample -o small --size 320x200").Status, 0);
    image.SetFileName((Dir / "small" / "sample.jpg").string());
    EXPECT_EQ(image.Bitmap().Width(), 320);
    EXPECT_EQ(image.Bitmap().Height(), 200);
    // A size needs both width and height, so a lone number is a usage error.
    EXPECT_EQ(Run("sample -o c --size 320").Status, 2);
}
