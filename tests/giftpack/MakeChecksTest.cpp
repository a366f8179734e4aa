// giftpack make refuses what would fail at the receiver's end and mends what
// it can: players, pictures, piece counts, songs, texts and colours.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>

#include "gift/GiftFile.h"
#include "picture/DecodePicture.h"
#include "platform/Errors.h"
#include "platform/Raster.h"
#include "tests/giftpack/GiftpackFixture.h"
#include "tools/giftpack/GiftMake.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/PlayerCheck.h"
#include "tools/giftpack/Png.h"
#include "tools/giftpack/SampleScene.h"

using namespace giftpack_test;

namespace {

// The picture a gift carries, as the player decodes it.
TIndexedBitmap GiftPicture(const fs::path& gift) {
    // The trailer names the offset and size of the picture block, so it has to be read before
    // ReadPictureBytes can fetch the JPEG. The empty lambda fills DecodePicture's progress
    // parameter, as no test here watches progress.
    const GiftTrailer t = ReadGiftTrailer(gift.string());
    TIndexedBitmap picture;
    DecodePicture(ReadPictureBytes(gift.string(), t), picture, [] {});
    return picture;
}

// Cuts the song or the picture out of the gift's raw bytes. The trailer's offsets count from the
// start of the whole file, player included, so they index the file as read. The result is compared
// with the source file to show that a block was carried unchanged.
std::string Block(const fs::path& gift, bool music) {
    const GiftTrailer t = ReadGiftTrailer(gift.string());
    const std::string file = ReadAll(gift);
    return music ? file.substr(static_cast<std::size_t>(t.MusicOffset), static_cast<std::size_t>(t.MusicSize))
                 : file.substr(static_cast<std::size_t>(t.PictureOffset), static_cast<std::size_t>(t.PictureSize));
}

// A JPEG with an EXIF block whose orientation is 6: shown turned a quarter clockwise.
std::string ExifTurnedJpeg(const TColorBitmap& picture) {
    const TBytes plain = giftpack::EncodeJpeg(picture);
    // A little-endian TIFF header whose first directory starts at byte 8 and has one entry: tag
    // 0x0112 (orientation), type 3 (16-bit), count 1, value 6, then no next directory. The length
    // 26 is given because the literal is full of zero bytes and would otherwise end at the first.
    const std::string tiff("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 26);
    const std::string exif = std::string("Exif\0\0", 6) + tiff;
    // A JPEG segment's length counts its own two bytes but not the marker: 6 + 26 + 2 = 34,
    // written high byte first as 00 22.
    const std::size_t length = exif.size() + 2;
    const std::string app1 =
        std::string("\xFF\xE1") + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + exif;
    // The APP1 segment has to follow the start-of-image marker, so a new FF D8 is written and the
    // encoder's own is skipped with begin() + 2.
    return std::string("\xFF\xD8") + app1 + std::string(plain.begin() + 2, plain.end());
}

// A GIF of the picture in 128 greys, written without compression: 8-bit
// codes of a 7-bit alphabet with a clear code before the table would widen
// them (Qt reads GIF but does not write it).
std::string GrayGif(const TColorBitmap& picture) {
    const int w = picture.Width(), h = picture.Height();
    std::string gif = "GIF89a";
    // GIF stores its 16-bit numbers low byte first: 120 becomes 78 00.
    const auto u16 = [&](int v) {
        gif += static_cast<char>(v & 0xFF);
        gif += static_cast<char>(v >> 8);
    };
    u16(w);
    u16(h);
    // 0xF6 sets the global table bit, and its low three bits hold 6, which stands for 2^(6+1) =
    // 128 entries. The loop below must write exactly that many colours of three bytes.
    gif += "\xF6";  // a global table of 128 colours
    gif += std::string("\0\0", 2);
    // Entry k is the grey 2k, so the table runs from 0 to 254.
    for (int k = 0; k < 128; ++k) gif += std::string(3, static_cast<char>(k * 2));
    gif += ",";
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    gif += std::string("\0\x07", 2);  // no local table; 7-bit codes
    std::string codes;
    for (int i = 0; i < w * h; ++i) {
        // With 7-bit data the clear code is 128, the end code 129, and the decoder's first new
        // entry is 130. The first code after a clear adds no entry, so 126 pixels add 125, up to
        // 254. The table stays short of the point where codes grow to 9 bits, and each code can be
        // written as one byte. A longer interval would break that.
        if (i % 126 == 0) codes += static_cast<char>(128);  // clear
        const TColor32 c = picture.Pixel(i % w, i / w);
        // The three channels sum to at most 765, and 765 / 6 = 127, so a pixel can't collide with
        // the clear or end code. White becomes index 127, which the table shows as grey 254.
        codes += static_cast<char>((((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 6);
    }
    codes += static_cast<char>(129);  // end
    // GIF image data goes in sub-blocks led by a length byte, hence at most 255 bytes each.
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::string block = codes.substr(at, 255);
        gif += static_cast<char>(block.size());
        gif += block;
    }
    // An empty sub-block ends the image data and the semicolon ends the file.
    gif += std::string("\0;", 2);
    return gif;
}

// The first page of an Ogg Vorbis stream: its identification packet.
std::string OggVorbisStart() {
    // 7 + 23 = 30 bytes, the size of a Vorbis identification header. Its fields after the
    // signature, such as channels and sample rate, are all zero, so the song tests rest on the
    // signature and not on playable audio.
    std::string packet = std::string("\x01vorbis", 7) + std::string(23, '\0');
    // Flag 2 marks the first page of a stream. The 20 zero bytes take the place of the granule
    // position, serial number, page number and checksum; then comes a table of one segment, whose
    // length is the packet's 30 bytes.
    std::string page = std::string("OggS\0\x02", 6) + std::string(20, '\0') + "\x01" + static_cast<char>(packet.size());
    return page + packet + std::string(200, '\x55');
}

}  // namespace

TEST_F(Giftpack, PlayersAreCheckedForTheirIdentity) {
    MakeGift("ok", false);  // leaves player and pic.jpg
    WriteAll(Dir / "script", std::string("#!/bin/sh\necho hi\n"));
    struct TCase {
        const char* player;
        const char* message;
    };
    // The refusals differ by cause: a known other kind of file is named, a real executable without
    // the identity is told apart from it, and a file that can't be opened gets its own message.
    // The tool itself serves as the executable that is no player.
    const TCase cases[] = {
        {"pic.jpg", "pic.jpg is a JPEG picture, not a player program"},
        {"script", "script is a script, not a player program"},
        {PZM_GIFTPACK, "is a program but not a Pazzelmoor Gift player"},
        {"missing", "Cannot open file missing"},
    };
    for (const auto& c : cases) {
        // The quotes keep a player path with spaces, such as the one PZM_GIFTPACK expands to, as
        // one argument.
        const TRun r = Run("make --player '" + std::string(c.player) + "' --picture pic.jpg -o out");
        EXPECT_EQ(r.Status, 1) << c.player;
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << c.player << ": " << r.Err;
        // The first line break must also be the last character, so a second line of output fails
        // the check.
        EXPECT_EQ(r.Err.find('\n'), r.Err.size() - 1) << "one line: " << r.Err;
        EXPECT_FALSE(fs::exists(Dir / "out")) << c.player;
    }
}

// Installed: the portable player chosen by the song, then the plain one beside.
TEST_F(Giftpack, TheDefaultPlayerIsTheOneBesideTheTool) {
    const fs::path bin = Dir / "usr/bin", lib = Dir / "usr/lib/pazzelmoor-gift";
    fs::create_directories(bin);
    fs::create_directories(lib);
    // No file is ever made at this path: the lookup works from where the tool is said to be, and
    // the folders around it decide the result.
    const std::string self = (bin / "giftpack").string();
    // Both folders are still empty, so there is nothing to fall back on and the lookup throws.
    EXPECT_THROW(giftpack::FindDefaultPlayer(self, true), EError);
    fs::copy_file(PZM_TEST_PLAYER, bin / "pazzelmoor-gift");
    EXPECT_EQ(giftpack::FindDefaultPlayer(self, true).Portable, false);
    WriteAll(lib / "pazzelmoor-gift-portable", std::string("not a player"));
    fs::copy_file(PZM_TEST_PLAYER, lib / "pazzelmoor-gift-portable-nomidi");
    // The nomidi player is already in place and valid here, yet the plain player is chosen: with
    // true as the second argument the nomidi one is not taken as a substitute.
    EXPECT_EQ(giftpack::FindDefaultPlayer(self, true).Path, (bin / "pazzelmoor-gift").lexically_normal().string())
        << "a file that is no player is passed over";
    const giftpack::TDefaultPlayer noMidi = giftpack::FindDefaultPlayer(self, false);
    EXPECT_TRUE(noMidi.Portable);
    EXPECT_EQ(noMidi.Path, (lib / "pazzelmoor-gift-portable-nomidi").lexically_normal().string());
    // Overwriting is needed because the text file written above still has this name; without the
    // option copy_file would throw.
    fs::copy_file(PZM_TEST_PLAYER, lib / "pazzelmoor-gift-portable", fs::copy_options::overwrite_existing);
    EXPECT_EQ(giftpack::FindDefaultPlayer(self, true).Path,
              (lib / "pazzelmoor-gift-portable").lexically_normal().string());
}

// The search reads only the blocks of a candidate that tell a player: it
// passes over a damaged one as CheckPlayer refuses its bytes, and takes one
// with more behind it (a portable player's runtime).
TEST_F(Giftpack, TheSearchTellsAPlayerAsCheckPlayerDoes) {
    const fs::path bin = Dir / "usr/bin", lib = Dir / "usr/lib/pazzelmoor-gift";
    fs::create_directories(bin);
    fs::create_directories(lib);
    const std::string self = (bin / "giftpack").string();
    // This plain player stays in place for every case, so a refused candidate shows as Portable
    // being false instead of as an exception.
    fs::copy_file(PZM_TEST_PLAYER, bin / "pazzelmoor-gift");
    const std::string player = ReadAll(PZM_TEST_PLAYER);
    const std::size_t identity = player.find(giftpack::kPlayerIdentity);
    ASSERT_NE(identity, std::string::npos);
    std::string otherIdentity = player;
    // Flipping the lowest bit of the identity's sixteenth byte leaves the file's size and ELF
    // structure alone, so the identity is the one thing that can make this case fail.
    otherIdentity[identity + 15] ^= 1;
    struct TCase {
        const char* What;
        std::string Bytes;
        bool Player;
    };
    // The cuts go from mild to severe: one byte off the end, half the file, then the 64 bytes of a
    // 64-bit ELF header. The appended 1 MiB must do no harm, so a player can't be judged by where
    // its file ends.
    const TCase cases[] = {
        {"the player", player, true},
        {"a runtime behind it", player + std::string(1 << 20, '\x5a'), true},
        {"its section headers cut by a byte", player.substr(0, player.size() - 1), false},
        {"its sections cut off", player.substr(0, player.size() / 2), false},
        {"its ELF header alone", player.substr(0, 64), false},
        {"another identity", otherIdentity, false},
        {"empty", "", false},
    };
    for (const TCase& c : cases) {
        WriteAll(lib / "pazzelmoor-gift-portable", c.Bytes);
        EXPECT_EQ(giftpack::FindDefaultPlayer(self, true).Portable, c.Player) << c.What;
        // The same bytes go to CheckPlayer directly, so each case asserts that the search and the
        // full check agree. A change to one of them that the other doesn't follow fails here.
        const TBytes bytes(c.Bytes.begin(), c.Bytes.end());
        bool checked = true;
        try {
            giftpack::CheckPlayer(bytes, "candidate");
        } catch (const EError&) {
            checked = false;
        }
        EXPECT_EQ(checked, c.Player) << c.What;
    }
}

// Every mend leaves a picture the player decodes, the right way up.
TEST_F(Giftpack, PicturesInOtherFormsAreMended) {
    MakeGift("ok", false);
    const TColorBitmap scene = giftpack::DrawSampleScene(120, 90);
    giftpack::WritePng((Dir / "pic.png").string(), scene);
    // PNG content under a .jpg name: the format has to be told from the bytes.
    fs::copy_file(Dir / "pic.png", Dir / "png-named.jpg");
    WriteAll(Dir / "turned.jpg", ExifTurnedJpeg(scene));
    // The other formats through Qt's own writers (WebP and TIFF from its image formats plugins).
    QImage image(scene.Width(), scene.Height(), QImage::Format_RGB32);
    // The alpha byte is set to FF because Format_RGB32 expects pixels of the form 0xFFRRGGBB.
    for (int y = 0; y < scene.Height(); ++y)
        for (int x = 0; x < scene.Width(); ++x) image.setPixel(x, y, 0xFF000000 | scene.Pixel(x, y));
    WriteAll(Dir / "pic.gif", GrayGif(scene));
    for (const char* format : {"webp", "tiff", "bmp"})
        ASSERT_TRUE(image.save(QString::fromStdString((Dir / ("pic." + std::string(format))).string()), format))
            << format;
    struct TCase {
        const char* picture;
        int width, height;
        const char* note;
    };
    // An empty note asks nothing, since find("") succeeds in any text. The turned picture expects
    // width and height swapped, 90 x 120 from 120 x 90.
    const TCase cases[] = {
        {"pic.png", 120, 90, ""},
        {"png-named.jpg", 120, 90, ""},
        {"pic.webp", 120, 90, ""},
        {"pic.tiff", 120, 90, ""},
        {"pic.gif", 120, 90, ""},
        {"pic.bmp", 120, 90, ""},
        {"turned.jpg", 90, 120, "turned the right way up, as its EXIF orientation says"},
    };
    for (const auto& c : cases) {
        const TRun r = Run("make --player player --picture " + std::string(c.picture) + " -o gift");
        ASSERT_EQ(r.Status, 0) << c.picture << ": " << r.Err;
        EXPECT_NE(r.Err.find(c.note), std::string::npos) << c.picture << ": " << r.Err;
        const TIndexedBitmap picture = GiftPicture(Dir / "gift");
        EXPECT_EQ(picture.Width(), c.width) << c.picture;
        EXPECT_EQ(picture.Height(), c.height) << c.picture;
    }
    // Orientation 6 turns the picture a quarter clockwise: its red top becomes the right side.
    TColorBitmap halves(120, 90);
    // Two halves of plain colour, because swapped dimensions alone can't tell a clockwise turn
    // from a counterclockwise one.
    halves.Fill({0, 0, 120, 45}, Rgb32(255, 0, 0));
    halves.Fill({0, 45, 120, 90}, Rgb32(0, 0, 255));
    WriteAll(Dir / "turned.jpg", ExifTurnedJpeg(halves));
    ASSERT_EQ(Run("make --player player --picture turned.jpg -o gift").Status, 0);
    const TIndexedBitmap turned = GiftPicture(Dir / "gift");
    ASSERT_EQ(turned.Width(), 90);
    // A clockwise turn moves source pixel (x, y) to (89 - y, x). Column 85 of row 60 thus comes
    // from (60, 4) in the red half, and column 5 from (60, 84) in the blue one. The limit of 200
    // instead of 255 leaves room for JPEG loss and the reduction to a palette.
    EXPECT_GT(turned.Palette[turned.Row(60)[85]] >> 16, 200u) << "red on the right";
    EXPECT_GT(turned.Palette[turned.Row(60)[5]] & 0xFF, 200u) << "blue on the left";
    // A JPEG that needs no change is kept byte for byte.
    ASSERT_EQ(Run("make --player player --picture pic.jpg -o gift").Status, 0);
    // Encoding it again would lose quality, so the block is compared with the source file and not
    // just decoded.
    EXPECT_EQ(Block(Dir / "gift", false), ReadAll(Dir / "pic.jpg"));
    // It opens with the JPEG markers FF D8 FF E0, so it passes for a JPEG at first sight and has
    // to be refused when its content is read.
    WriteAll(Dir / "noise.jpg", std::string("\xFF\xD8\xFF\xE0 not really", 15));
    const TRun bad = Run("make --player player --picture noise.jpg -o out");
    EXPECT_EQ(bad.Status, 1);
    EXPECT_NE(bad.Err.find("noise.jpg"), std::string::npos) << bad.Err;
    EXPECT_FALSE(fs::exists(Dir / "out"));
}

// The 50-megapixel photo: scaled to the largest size the player cuts.
TEST_F(Giftpack, PicturesTooLargeToCutAreScaledDown) {
    MakeGift("ok", false);
    TColorBitmap large(8192, 6144);
    large.Fill(large.Bounds(), Rgb32(40, 120, 200));
    WriteAll(Dir / "large.jpg", giftpack::EncodeJpeg(large));
    // With --no-resize the size is an error instead of something to mend, and no output may be
    // left behind.
    const TRun refused = Run("make --player player --picture large.jpg --no-resize -o out");
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("large.jpg is 8192 x 6144 pixels, too large for the player to cut"), std::string::npos)
        << refused.Err;
    EXPECT_FALSE(fs::exists(Dir / "out"));

    const TRun scaled = Run("make --player player --picture large.jpg -o gift");
    ASSERT_EQ(scaled.Status, 0) << scaled.Err;
    // 8164 x 6123 keeps the 4:3 shape exactly and has 49,988,172 pixels; 8165 x 6124 would already
    // pass 50 million.
    EXPECT_NE(scaled.Err.find("scaled down from 8192 x 6144 to 8164 x 6123 pixels"), std::string::npos) << scaled.Err;
    // The cut command takes the finished gift through cutting, which shows that the scaled size is
    // accepted there and not just reported by make.
    const TRun cut = Run("cut gift");
    ASSERT_EQ(cut.Status, 0) << cut.Err;
    // The comma after the number keeps a longer one, such as 81640, from matching.
    EXPECT_NE(cut.Out.find("\"pictureWidth\": 8164,"), std::string::npos);
}

TEST_F(Giftpack, PieceCountsThePlayerRefusesAreRefused) {
    MakeGift("ok", false);
    // Both sides of the range: zero, a negative number and one past the top. The -5 also has to be
    // read as the option's value and not as another option.
    for (const char* pieces : {"0", "-5", "16381"}) {
        const TRun r = Run("make --player player --picture pic.jpg --pieces " + std::string(pieces) + " -o out");
        EXPECT_EQ(r.Status, 1) << pieces;
        EXPECT_NE(r.Err.find("a gift has from 1 to 16380 pieces, not " + std::string(pieces)), std::string::npos)
            << r.Err;
    }
    // Many wanted on a small picture: the player's smallest pieces, 15 x 11.
    const TRun many = Run("make --player player --picture pic.jpg --pieces 16000 -o out");
    // 16000 lies within the permitted range, so the wish is accepted even though this picture
    // can't yield that many pieces.
    EXPECT_EQ(many.Status, 0) << many.Err;
}

TEST_F(Giftpack, SongsAreToldByTheirContent) {
    MakeGift("ok", true);  // leaves song.mid
    WriteAll(Dir / "song.ogg", OggVorbisStart());
    fs::copy_file(Dir / "song.ogg", Dir / "ogg-named.mid");
    // An empty ID3v2.3 tag of 10 bytes, then the four header bytes of an MPEG audio frame.
    WriteAll(Dir / "song.mp3", std::string("ID3\x03\0\0\0\0\0\0\xFF\xFB\x90\x64", 14) + std::string(400, '\0'));
    // The stream marker and the header of a STREAMINFO block, whose length 0x22 is 34 bytes; the
    // zeros behind it more than cover that.
    WriteAll(Dir / "song.flac", std::string("fLaC\0\0\0\x22", 8) + std::string(60, '\0'));
    WriteAll(Dir / "song.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(40, '\0'));
    // The same page layout as OggVorbisStart, but its packet of 0x13 = 19 bytes opens with
    // OpusHead. The Ogg container alone must not be enough to pass.
    WriteAll(Dir / "opus.ogg",
             std::string("OggS\0\x02", 6) + std::string(20, '\0') + "\x01\x13OpusHead" + std::string(40, '\0'));
    std::string huge = giftpack_test::ReadAll(Dir / "song.mid");
    // One byte over 64 MiB. It still begins as the valid MIDI file it was grown from, so its size
    // is the sole reason to refuse it.
    huge.resize((64u << 20) + 1);
    WriteAll(Dir / "huge.mid", huge);
    struct TCase {
        const char* song;
        const char* kind;     // told when carried
        const char* refusal;  // nullptr: carried as it is
    };
    const TCase cases[] = {
        {"song.mid", "a Standard MIDI file", nullptr},
        {"song.ogg", "an Ogg Vorbis song", nullptr},
        {"ogg-named.mid", "an Ogg Vorbis song", nullptr},
        {"song.mp3", "an MP3 song", nullptr},
        {"song.flac", "a FLAC song", nullptr},
        {"song.wav", "",
         "song.wav is a WAVE recording: a gift's song is a Standard MIDI, Ogg Vorbis, MP3 or FLAC file"},
        {"opus.ogg", "", "opus.ogg is an Ogg file that is not Vorbis"},
        {"pic.jpg", "", "pic.jpg is a JPEG picture"},
        {"huge.mid", "", "huge.mid is 64 MiB, more than the 64 MiB a gift's song may have"},
    };
    for (const auto& c : cases) {
        const TRun r = Run("make --player player --picture pic.jpg --music " + std::string(c.song) + " -o gift");
        if (!c.refusal) {
            ASSERT_EQ(r.Status, 0) << c.song << ": " << r.Err;
            EXPECT_NE(r.Err.find(std::string(c.song) + ": " + c.kind), std::string::npos) << r.Err;
            // Songs are carried byte for byte, whatever their file name says.
            EXPECT_EQ(Block(Dir / "gift", true), ReadAll(Dir / c.song)) << c.song;
        } else {
            EXPECT_EQ(r.Status, 1) << c.song;
            EXPECT_NE(r.Err.find(c.refusal), std::string::npos) << c.song << ": " << r.Err;
        }
        // Clears the way for the next case, so that it can't pass on an older gift. After a
        // refusal there may be no file, which fs::remove accepts without throwing.
        fs::remove(Dir / "gift");
    }
}

// The Gift Maker makes from a picture it holds: a song it names is checked
// as the command checks it, an empty one refused rather than left out.
TEST_F(Giftpack, AnEmptySongIsRefusedWithOrWithoutAPictureInHand) {
    MakeGift("ok", false);
    WriteAll(Dir / "empty.mid", "");
    // Just the start of the message, shared by both routes, so the command and the direct call are
    // held to the same wording.
    const char* refusal = "empty.mid is empty: a gift's song is";
    const TRun r = Run("make --player player --picture pic.jpg --music empty.mid -o gift");
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(refusal), std::string::npos) << r.Err;

    giftpack::TGiftRecipe recipe;
    recipe.Player = (Dir / "player").string();
    recipe.Picture = (Dir / "pic.jpg").string();
    recipe.Music = (Dir / "empty.mid").string();
    recipe.Out = (Dir / "gift").string();
    recipe.Trailer = giftpack::DefaultTrailer();
    try {
        // The qualified name is the tool's own function, not the fixture's helper. The picture
        // arrives already loaded, so this route has to check the song by itself.
        giftpack::MakeGift(recipe, giftpack::LoadPicture(recipe.Picture));
        ADD_FAILURE() << "made a gift with an empty song";
    } catch (const EError& e) {
        EXPECT_NE(std::string(e.what()).find(refusal), std::string::npos) << e.what();
    }
    // Covers both attempts, since each was told to write to this path; the fixture's gift is named
    // ok.
    EXPECT_FALSE(fs::exists(Dir / "gift"));
}

TEST_F(Giftpack, TextsTellTheCharacterTheGiftCannotHold) {
    MakeGift("ok", false);
    struct TCase {
        const char* option;
        const char* message;
        const char* replaced;
    };
    // Positions count characters from 1, not bytes: the Cyrillic letter is the sixth character but
    // starts at the seventh byte, because the é before it takes two. That é can be held and stays.
    // The message names just the first of three unsupported letters, while replacing puts one
    // question mark for each character, even for the four-byte one, and one for the stray byte FF.
    const TCase cases[] = {
        {"--title 'Caf\xC3\xA9 \xD0\x9C\xD0\xB8\xD1\x80'",
         "the title has \"\xD0\x9C\" (U+041C) at character 6, which a gift cannot hold", "Caf\xC3\xA9 ???"},
        {"--opening-message 'Hello \xF0\x9F\x8E\x81!'",
         "the opening message has \"\xF0\x9F\x8E\x81\" (U+1F381) at character 7", "Hello ?!"},
        {"--creator 'a\xFF'", "the creator is not UTF-8 text at character 2", "a?"},
    };
    for (const auto& c : cases) {
        const TRun refused = Run("make --player player --picture pic.jpg -o gift " + std::string(c.option));
        EXPECT_EQ(refused.Status, 1) << c.option;
        EXPECT_NE(refused.Err.find(c.message), std::string::npos) << c.option << ": " << refused.Err;
        EXPECT_NE(refused.Err.find("--replace-unsupported"), std::string::npos) << "what to do";
        const TRun replaced =
            Run("make --player player --picture pic.jpg -o gift --replace-unsupported " + std::string(c.option));
        ASSERT_EQ(replaced.Status, 0) << c.option << ": " << replaced.Err;
        const GiftTrailer t = ReadGiftTrailer((Dir / "gift").string());
        // Each case sets one of the three texts, so it is enough that one of them holds the
        // expected result.
        EXPECT_TRUE(t.Title == c.replaced || t.OpeningMessage == c.replaced || t.Creator == c.replaced) << c.option;
    }
}

TEST_F(Giftpack, ColoursAlsoAsHtmlAndTheToolHasAVersion) {
    MakeGift("gift", false, "--board-color '#FF8000' --opening-font-color '#0000ff' --closing-back-color '#102030'");
    const GiftTrailer t = ReadGiftTrailer((Dir / "gift").string());
    // The trailer keeps colours as 0x00BBGGRR, the reverse of HTML's order: FF 80 00 becomes 00 80
    // FF, and pure blue becomes 0x00FF0000. The closing background is stored as text in the same
    // order, with a dollar sign in front.
    EXPECT_EQ(t.BoardColor, 0x000080FF);
    EXPECT_EQ(t.OpeningFont.Color, 0x00FF0000);
    EXPECT_EQ(t.ClosingBackColor, "$00302010");
    const TRun bad = Run("make --player player --picture pic.jpg -o out --board-color '#12345'");
    // Five digits are no colour. A malformed option ends with status 2, while the refusals of
    // pictures, songs and texts above end with 1.
    EXPECT_EQ(bad.Status, 2);
    const TRun version = Run("--version");
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "giftpack 1.1\n");
}
