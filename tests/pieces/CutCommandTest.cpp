/*
 * Checks giftpack's `cut` command and the helpers behind its report: the SHA-256 digests, the
 * digests of a cut, and the PNG writer. The helpers are tested in process on small bitmaps. The
 * command is run as a separate program on gifts that the fixture makes with `giftpack make`, and
 * its JSON is read as plain text. The expected values come from building the same puzzle in
 * process with the same picture, seed and options, so both sides must draw the same random numbers
 * in the same order.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "board/Move.h"
#include "gift/GiftFile.h"
#include "picture/DecodePicture.h"
#include "pieces/Pieces.h"
#include "platform/Clock.h"
#include "platform/Sha256.h"
#include "platform/Shell.h"
#include "play/Jigsaw.h"
#include "play/StartSequence.h"
#include "tools/giftpack/CutReport.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/Png.h"

namespace fs = std::filesystem;

namespace {

// Feeds one message in pieces of several lengths, since the digest must not depend on how the
// bytes are split between Update calls. For the empty message the loop never runs, so HexDigest is
// taken with no Update before it.
TEST(Sha256, KnownAnswersInAnyPieces) {
    const auto digest = [](const std::string& s, std::size_t piece) {
        pzm::TSha256 sha;
        for (std::size_t i = 0; i < s.size(); i += piece) sha.Update(s.data() + i, std::min(piece, s.size() - i));
        return sha.HexDigest();
    };
    EXPECT_EQ(digest("", 1), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(digest("abc", 1), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string million(1000000, 'a');
    // Against SHA-256's 64-byte block, 63 makes the pieces drift across block ends, 64 keeps them
    // aligned, and 1000000 passes the whole message in one call.
    for (std::size_t piece : {1u, 63u, 64u, 1000u, 1000000u})
        EXPECT_EQ(digest(million, piece), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0") << piece;
    // 56 bytes: the length no longer fits the first block.
    EXPECT_EQ(digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 5),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// The pieces get hand-made boxes on a small sheet, so the digest's input can be spelled out byte
// by byte. With DrawList reversed, a digest that followed the drawing order would take piece 1
// first and fail.
TEST(CutReport, DigestsCoverTheWholeMaskBlockAndEachBoxInIndexOrderAsRgb) {
    pzm::TNullShell shell;
    pzm::TPieces game(shell);
    game.PieceCount = 2;
    game.CreatePieces();
    std::reverse(game.DrawList.begin(), game.DrawList.end());  // never the digests' order
    // Every pixel inside the pieces, each with a colour of its own.
    game.ImageSheet.SetSize(16, 4);
    game.MaskSheet.SetSize(16, 4);
    game.MaskSheet.Fill(game.MaskSheet.Bounds(), false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            // The palette grows in step with the pixels, so pixel (x, y) has entry 16 * y + x. The
            // pixel at (8, 1) has index 24 and colour (8, 17, 41). No two entries are alike, so a
            // wrong pixel or a swapped channel changes the digest.
            game.ImageSheet.Palette.push_back(pzm::Rgb32(x, 16 + y, 32 + x + y));
            game.ImageSheet.Row(y)[x] = static_cast<std::uint8_t>(16 * y + x);
        }
    // Piece 0: 2 x 3 at the slot (8, 1); piece 1: 1 x 2 at (0, 0).
    const int boxes[2][4] = {{8, 1, 2, 3}, {0, 0, 1, 2}};
    // Red, green and blue of each box, row by row, with nothing between rows or pieces: 6 pixels
    // for piece 0 and 2 for piece 1 make 24 bytes.
    std::string expected;
    for (int k = 0; k < 2; ++k) {
        pzm::TFormPiece& p = *game.PieceItems[static_cast<std::size_t>(k)];
        p.SheetX = boxes[k][0];
        p.SheetY = boxes[k][1];
        p.Width = boxes[k][2];
        p.Height = boxes[k][3];
        for (int y = p.SheetY; y < p.SheetY + p.Height; ++y)
            for (int x = p.SheetX; x < p.SheetX + p.Width; ++x) expected += {char(x), char(16 + y), char(32 + x + y)};
    }
    pzm::TSha256 image;
    // The length is passed explicitly because the data holds zero bytes: piece 1 starts at x = 0,
    // so its first red value is 0.
    image.Update(expected.data(), expected.size());
    EXPECT_EQ(giftpack::ImageDigest(game), image.HexDigest());

    // The block starts with a zero byte, so a digest that took it for a C string would stop at
    // once and differ.
    game.MaskBlock = {0x00, 0xFF, 0x12, 0x34, 0x56, 0x78};
    game.MaskBlockSize = game.SheetBytes = 6;
    pzm::TSha256 mask;
    mask.Update(game.MaskBlock.data(), 6);
    EXPECT_EQ(giftpack::MaskBlockDigest(game), mask.HexDigest());
}

// What one run of giftpack left behind: its exit status, or 128 if the shell did not exit
// normally, and the full text of both output streams.
struct TRun {
    int status;
    std::string out, err;
};

// Binary mode keeps PNG bytes as they are. A file that can't be opened gives an empty string, so
// callers check the size or content before they index into it.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CutCommand : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        // Process id and test name together give each test its own directory, so tests run in
        // parallel don't overwrite each other's files.
        dir = fs::temp_directory_path() / ("cut_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left files here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The command line goes through the shell, which splits the arguments at blanks, so paths in
    // them must contain none. Each call overwrites the files out and err; their text is therefore
    // copied into the result before returning.
    TRun Run(const std::string& args) {
        const std::string cmd =
            std::string(PZM_GIFTPACK) + " " + args + " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
        const int raw = std::system(cmd.c_str());
        // WEXITSTATUS has a meaning only after a normal exit. The 128 used otherwise differs from
        // both 0 and 2, the exact statuses the tests look for.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128, ReadAll(dir / "out"), ReadAll(dir / "err")};
    }

    // A 320 x 240 picture made into a gift.
    std::vector<std::uint8_t> MakeGift(const std::string& name, const std::string& fields) {
        pzm::TColorBitmap picture(320, 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                picture.SetPixel(x, y, pzm::Rgb32(x * 255 / 319, y, (x / 40 + y / 30) % 2 * 200));
        const std::vector<std::uint8_t> jpeg = giftpack::EncodeJpeg(picture);
        // The stream is a temporary, closed at the end of this statement, so the JPEG is complete
        // on disk before giftpack opens it.
        std::ofstream(dir / "p.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        const TRun made = Run("make --player " PZM_TEST_PLAYER " --picture " + (dir / "p.jpg").string() + " -o " +
                              (dir / name).string() + " " + fields);
        // An ASSERT can't be used here: it returns without a value, and this function returns the
        // JPEG. Tests decode those same bytes to rebuild the puzzle in process.
        EXPECT_EQ(made.status, 0) << made.err;
        return jpeg;
    }

    // Reads the first value with this key by text search, without its quotes; a missing key gives
    // an empty string. It suits numbers and plain strings, as the value ends at the first comma or
    // line end.
    static std::string Field(const std::string& json, const std::string& key) {
        const std::size_t at = json.find("\"" + key + "\": ");
        if (at == std::string::npos) return "";
        // The 4 covers two quotes, the colon and the blank. For "rows": 3 found at 0, the value
        // starts at 4 + 4 = 8.
        const std::size_t from = at + key.size() + 4;
        std::size_t to = json.find_first_of(",\n", from);
        // If neither a comma nor a line end follows, substr stops at the end of the text, so the
        // last value of a cut-out piece is still read.
        std::string v = json.substr(from, to - from);
        if (!v.empty() && v.front() == '"') v = v.substr(1, v.size() - 2);
        return v;
    }
};

TEST_F(CutCommand, ReportsTheLibrarysConstructionWithItsKeysInOrder) {
    const std::vector<std::uint8_t> jpeg = MakeGift("g.gift", "--pieces 12 --irregularity 6 --seed 5");
    const TRun cut = Run("cut " + (dir / "g.gift").string());
    ASSERT_EQ(cut.status, 0) << cut.err;
    // Each key must be found strictly after the one before. The first must come after position 0,
    // which holds since the object's opening brace precedes it.
    std::size_t last = 0;
    for (const char* key : {"columns", "rows", "pieceCount", "pictureWidth", "pictureHeight", "puzzleWidth",
                            "puzzleHeight", "slotWidth", "slotHeight", "sheetWidth", "sheetHeight", "sheetBytes",
                            "randomSeedAfterCut", "maskBlockSha256", "imageSha256", "randomSeedFinal", "pieces"}) {
        const std::size_t at = cut.out.find(std::string("\"") + key + "\"");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
    for (const char* key : {"index", "homeX", "homeY", "width", "height", "shape", "colorKey", "stamp", "posX", "posY"})
        EXPECT_NE(cut.out.find(std::string("\"") + key + "\""), std::string::npos) << key;

    // The same construction in process, from the same JPEG bytes. The three settings must match
    // the fields given to MakeGift above, or the digests can't agree.
    pzm::TNullShell shell;
    pzm::TPieces game(shell);
    pzm::DecodePicture(jpeg, game.Picture, game.Progress());
    game.PieceCountWanted = 12;
    game.Irregularity = 6;
    game.CutSeed = 5;
    game.BuildPieces();
    EXPECT_EQ(Field(cut.out, "pieceCount"), std::to_string(game.PieceCount));
    EXPECT_EQ(Field(cut.out, "sheetBytes"), std::to_string(game.SheetBytes));
    EXPECT_EQ(Field(cut.out, "maskBlockSha256"), giftpack::MaskBlockDigest(game));
    EXPECT_EQ(Field(cut.out, "imageSha256"), giftpack::ImageDigest(game));
    EXPECT_EQ(Field(cut.out, "randomSeedFinal"), std::to_string(game.Random.RandomSeed));
    EXPECT_EQ(Field(cut.out, "randomSeedAfterCut"), std::to_string(game.Random.RandomSeed));  // no later draws

    const TRun half = Run("cut " + (dir / "g.gift").string() + " --scale 50");
    ASSERT_EQ(half.status, 0) << half.err;
    // Half of 320 is 160 for the puzzle, while the picture keeps its own width. The seed after the
    // cut is unchanged, so the scale must not alter the random draws, though the masks it yields
    // differ.
    EXPECT_EQ(Field(half.out, "puzzleWidth"), "160");
    EXPECT_EQ(Field(half.out, "pictureWidth"), "320");
    EXPECT_EQ(Field(half.out, "randomSeedAfterCut"), Field(cut.out, "randomSeedAfterCut"));
    EXPECT_NE(Field(half.out, "maskBlockSha256"), Field(cut.out, "maskBlockSha256"));
}

TEST_F(CutCommand, WritesThePictureTheSheetsAndTheAssembledPuzzleAsPng) {
    MakeGift("g.gift", "--pieces 6");
    const TRun cut = Run("cut " + (dir / "g.gift").string() + " --png " + (dir / "png").string());
    ASSERT_EQ(cut.status, 0) << cut.err;
    // PNG stores its sizes high byte first: 00 00 01 40 is 256 + 64 = 320. Without the casts, a
    // byte from 0x80 up could be a negative char and its sign bits would spoil the higher bytes.
    const auto be32 = [](const std::string& s, std::size_t at) {
        return (static_cast<unsigned char>(s[at]) << 24) | (static_cast<unsigned char>(s[at + 1]) << 16) |
               (static_cast<unsigned char>(s[at + 2]) << 8) | static_cast<unsigned char>(s[at + 3]);
    };
    for (const char* name : {"picture", "image-sheet", "outline-sheet", "mask-sheet", "assembled"}) {
        const std::string png = ReadAll(dir / "png" / (std::string(name) + ".png"));
        // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum
        // 4). Past this check, the offsets 12, 16 and 20 for type, width and height are within the
        // file.
        ASSERT_GT(png.size(), 33u) << name;
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name;
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        const std::string width = std::to_string(be32(png, 16)), height = std::to_string(be32(png, 20));
        if (std::string(name) == "assembled" || std::string(name) == "picture") {
            EXPECT_EQ(width, Field(cut.out, "puzzleWidth"));
            EXPECT_EQ(height, Field(cut.out, "puzzleHeight"));
        } else {
            EXPECT_EQ(width, Field(cut.out, "sheetWidth")) << name;
            EXPECT_EQ(height, Field(cut.out, "sheetHeight")) << name;
        }
        // The closing chunk is 12 bytes with no data: length, type, checksum. Its type therefore
        // starts 8 bytes before the end.
        EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    }
}

// Each bitmap kind in its own PNG form, read back by libpng pixel for pixel.
TEST(Png, EachBitmapKeepsItsFormAndItsPixels) {
    const fs::path dir = fs::temp_directory_path() / ("png_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const int w = 13, h = 5;  // rows end inside a byte
    // The largest values are 12 * 19 = 228, 4 * 50 = 200 and 12 * 4 = 48, so each channel fits in
    // a byte without wrapping.
    const auto colorAt = [](int x, int y) { return pzm::Rgb32(x * 19, y * 50, (x * y) % 256); };
    pzm::TColorBitmap color(w, h);
    pzm::TMonoBitmap mono;
    mono.SetSize(w, h);
    pzm::TIndexedBitmap indexed;
    indexed.SetSize(w, h);
    indexed.Palette = {pzm::Rgb32(255, 0, 0), pzm::Rgb32(0, 128, 0), pzm::Rgb32(1, 2, 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            color.SetPixel(x, y, colorAt(x, y));
            mono.SetBit(x, y, (x + y) % 3 == 0);
            indexed.Row(y)[x] = static_cast<std::uint8_t>((x + 2 * y) % 3);
        }
    struct TCase {
        const char* name;
        int bitDepth, colorType;
        std::function<pzm::TColor32(int, int)> pixel;
    };
    // The expected pixels are read from the source bitmaps themselves, a set mono bit counting as
    // white. The indexed file must have 8 bits a pixel even though its three palette entries would
    // fit in 2.
    const TCase cases[] = {
        {"color", 8, PNG_COLOR_TYPE_RGB, [&](int x, int y) { return color.Pixel(x, y); }},
        {"mono", 1, PNG_COLOR_TYPE_GRAY, [&](int x, int y) { return mono.Bit(x, y) ? pzm::kWhite32 : pzm::kBlack32; }},
        {"indexed", 8, PNG_COLOR_TYPE_PALETTE, [&](int x, int y) { return indexed.Pixel(x, y); }},
    };
    giftpack::WritePng((dir / "color.png").string(), color);
    giftpack::WritePng((dir / "mono.png").string(), mono);
    giftpack::WritePng((dir / "indexed.png").string(), indexed);
    for (const TCase& c : cases) {
        const std::string path = (dir / (std::string(c.name) + ".png")).string();
        const std::string file = ReadAll(path);
        ASSERT_GT(file.size(), 26u) << c.name;
        // IHDR data starts at byte 16 with two 4-byte sizes, so bit depth is at 24 and colour type
        // at 25. They are read from the raw file because the libpng read below converts each form
        // to RGB.
        EXPECT_EQ(static_cast<unsigned char>(file[24]), c.bitDepth) << c.name;
        EXPECT_EQ(static_cast<unsigned char>(file[25]), c.colorType) << c.name;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << c.name << ": " << image.message;
        // The format is set after the header is read and before the buffer is sized, as
        // PNG_IMAGE_SIZE depends on both. Asking for RGB makes libpng expand grey and palette
        // pixels, so one comparison serves all three forms.
        image.format = PNG_FORMAT_RGB;
        std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << c.name << ": " << image.message;
        ASSERT_EQ(image.width, static_cast<png_uint_32>(w));
        ASSERT_EQ(image.height, static_cast<png_uint_32>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A row stride of 0 above means rows without padding, so pixel (2, 1) starts at
                // byte 3 * (13 + 2) = 45.
                const png_byte* p = &rgb[static_cast<std::size_t>(3 * (y * w + x))];
                EXPECT_EQ(pzm::Rgb32(p[0], p[1], p[2]), c.pixel(x, y)) << c.name << " " << x << "," << y;
            }
    }
    // A bitmap without pixels and a path in a directory that doesn't exist must both end in an
    // exception, not in a silent return.
    EXPECT_THROW(giftpack::WritePng((dir / "empty.png").string(), pzm::TColorBitmap(0, 3)), std::runtime_error);
    EXPECT_THROW(giftpack::WritePng((dir / "no-such-dir" / "x.png").string(), color), std::runtime_error);
    fs::remove_all(dir);
}

TEST_F(CutCommand, RefusesAGridWithoutPiecesAndBadScales) {
    // 320 x 240 at no piece wanted: no 512-pixel row fits. giftpack make refuses
    // such a gift, so its trailer is changed afterwards.
    MakeGift("none.gift", "--pieces 2");
    const fs::path gift = dir / "none.gift";
    pzm::GiftTrailer t = pzm::ReadGiftTrailer(gift.string());
    t.PieceCountWanted = 0;
    const auto trailer = pzm::EncodeGiftTrailer(t);
    // Opening for both reading and writing keeps the rest of the gift; writing alone would
    // truncate it. The trailer is the last thing in the file, so the new one is written over the
    // old from its own length before the end.
    std::fstream(gift, std::ios::binary | std::ios::in | std::ios::out)
        .seekp(-static_cast<std::streamoff>(trailer.size()), std::ios::end)
        .write(reinterpret_cast<const char*>(trailer.data()), static_cast<std::streamsize>(trailer.size()));
    const TRun none = Run("cut " + (dir / "none.gift").string());
    EXPECT_NE(none.status, 0);
    EXPECT_NE(none.err.find("too small"), std::string::npos) << none.err;
    // A failed cut must print no part of a report, so that a script reading the output can't
    // mistake it for a result.
    EXPECT_TRUE(none.out.empty());
    const TRun scale = Run("cut " + (dir / "none.gift").string() + " --scale 5");
    EXPECT_EQ(scale.status, 2);
}

// The board options replay the player's order: build, start of play on the
// board, a new piece size with its re-placing, then the arrangement. The
// report must match the same calls made in process, piece by piece.
TEST_F(CutCommand, BoardOptionsReplayThePlayersOrder) {
    MakeGift("b.gift", "--pieces 20 --irregularity 5 --seed 77");
    // The fields repeat by hand what the option string says, and the two must be kept in step.
    // Both sort flags are true where the options don't mention them.
    struct TCase {
        const char* options;
        int scale;
        int arrange;  // 0 none, 1 edge, 2 grid, 3 disarrange
        bool shape, color;
    };
    const TCase cases[] = {
        {"--board 640x480", 100, 0, true, true},
        {"--board 640x480 --arrange edge", 100, 1, true, true},
        {"--board 700x500 --arrange grid --sort-shape 0 --sort-color 1", 100, 2, false, true},
        {"--board 700x500 --arrange grid --sort-shape 0 --sort-color 0", 100, 2, false, false},
        {"--board 640x480 --arrange disarrange --scale 60", 60, 3, true, true},
        {"--board 0x0 --arrange edge", 100, 1, true, true},  // an empty board never fails
    };
    for (const TCase& c : cases) {
        const TRun cut = Run("cut " + (dir / "b.gift").string() + " " + c.options);
        ASSERT_EQ(cut.status, 0) << c.options << ": " << cut.err;

        pzm::TNullShell shell;
        pzm::TJigsaw game(shell);
        pzm::TStartSequence start((dir / "b.gift").string());
        start.Load(game);
        start.Build(game);
        int w = 0, h = 0;
        // The board size is taken from the option string itself, so it can't differ between the
        // two sides. Scanning stops after the second number and ignores the options behind it.
        ASSERT_EQ(std::sscanf(c.options, "--board %dx%d", &w, &h), 2);
        game.BeginPlay(w, h);
        // The order matters: the size change comes after play has begun and before the
        // arrangement, so the pieces are arranged at their final size.
        if (c.scale != 100) game.ApplyPieceSize(c.scale);
        if (c.arrange == 1) game.ArrangeAtEdge(c.shape, c.color);
        if (c.arrange == 2) game.ArrangeInGrid(c.shape, c.color);
        if (c.arrange == 3) game.Disarrange();

        EXPECT_EQ(Field(cut.out, "randomSeedFinal"), std::to_string(game.Random.RandomSeed)) << c.options;
        EXPECT_EQ(Field(cut.out, "puzzleWidth"), std::to_string(game.PuzzleWidth)) << c.options;
        // Each piece's object in Index order: stamp, posX, posY.
        std::size_t at = cut.out.find("\"pieces\"");
        for (const pzm::TFormPiece* p : game.PieceItems) {
            // Searching on from the last match also demands that the pieces are listed in this
            // order. The comma in the search text keeps index 1 from matching 10 to 19.
            at = cut.out.find("\"index\": " + std::to_string(p->Index) + ",", at);
            ASSERT_NE(at, std::string::npos) << c.options;
            // Cutting the text at the closing brace keeps Field within this piece; otherwise a
            // missing key would be answered with a later piece's value.
            const std::string piece = cut.out.substr(at, cut.out.find('}', at) - at);
            EXPECT_EQ(Field(piece, "stamp"), std::to_string(p->Stamp)) << c.options << " piece " << p->Index;
            EXPECT_EQ(Field(piece, "posX"), std::to_string(p->PosX)) << c.options << " piece " << p->Index;
            EXPECT_EQ(Field(piece, "posY"), std::to_string(p->PosY)) << c.options << " piece " << p->Index;
            EXPECT_EQ(Field(piece, "shape"), std::to_string(p->Shape)) << c.options << " piece " << p->Index;
        }
    }
    // The first scatter stamps the pieces 0, 1, 2 ... in Index order.
    const TRun first = Run("cut " + (dir / "b.gift").string() + " --board 640x480");
    // Stamps start at 0, so with 20 pieces the last one carries 19.
    EXPECT_NE(first.out.find("\"stamp\": 19,"), std::string::npos);
}

TEST_F(CutCommand, ArrangementNeedsABoard) {
    // MakeGift checks that this gift is made without error, so the failures below come from the
    // options.
    MakeGift("a.gift", "");
    // In turn: an arrangement without a board, a board without a height, an unknown arrangement, a
    // sort flag other than 0 or 1, and a number in place of an arrangement's name. Each must give
    // status 2 and print no report.
    for (const char* bad : {"--arrange grid", "--board 640", "--board 640x480 --arrange circle",
                            "--board 640x480 --sort-shape 2", "--board 640x480 --arrange 2"}) {
        const TRun r = Run("cut " + (dir / "a.gift").string() + " " + bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(r.out.empty()) << bad;
    }
}

}  // namespace
