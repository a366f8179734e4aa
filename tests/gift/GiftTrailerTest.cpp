/*
 * Pins the 3407-byte trailer record: where each field sits, how text is stored, and what the
 * encoder and decoder do at the limits. Names and titles are short strings, a length byte followed
 * by a fixed room, while descriptions and messages end at a NUL inside a 1025-byte room. Text is
 * UTF-8 in memory and Windows-1252 in the record. Most tests start from one sample, encode it, and
 * then inspect the bytes, alter them before decoding, or compare the decoded result with the
 * sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "gift/Cp1252.h"
#include "gift/GiftTrailer.h"

using namespace pzm;

namespace {

// Every field different from its neighbours, so that a field written at the
// wrong offset shows up.
GiftTrailer Sample() {
    GiftTrailer t;
    t.PictureOffset = 549952;
    t.PictureSize = 138339;
    t.MusicOffset = 688291;
    // Negative on purpose: the sign has to survive the trip through the record.
    t.MusicSize = -7;
    t.CreatorVersion = "v3.2";
    t.CreationDate = 732174.369;
    t.Title = "Caf\u00e9 \u201cat the lake\u201d";
    t.Creator = "Zo\u00eb \u20ac";
    // Newlines grow to two bytes each in the record, so this text is longer there than in memory.
    t.Description = "line one\nline two\n\nline four";
    t.BoardColor = 0x00887E6C;
    t.PieceCountWanted = 80;
    t.Irregularity = -8;
    t.CutSeed = -123456789;
    t.OpeningMessage = "Hello";
    t.ClosingMessage = "Bye\nnow";
    // The fourth value goes into a byte that is otherwise unused, and 0x5A shows that it is kept.
    t.OpeningFont = {0x0000FFFF, -11, 0, 0x5A, kFontBold | kFontItalic, "Comic Sans MS"};
    t.ClosingFont = {-16, 13, 2, 0, kFontStrikeOut, "Arial"};
    t.OpeningBackColor = "$00C08000";
    t.ClosingBackColor = "clNavy";
    return t;
}

std::uint32_t Le(const TGiftTrailerBytes& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    // Starts at the highest byte and shifts down to the lowest. The bytes 4F 0D give 0x0D4F, which
    // is 3407.
    for (int k = n - 1; k >= 0; --k) v = (v << 8) | b[at + static_cast<std::size_t>(k)];
    return v;
}

std::string Bytes(const TGiftTrailerBytes& b, std::size_t at, std::size_t n) {
    return {reinterpret_cast<const char*>(b.data() + at), n};
}

}  // namespace

TEST(GiftTrailer, FieldsSitAtTheirOffsets) {
    // The offsets follow from the field sizes: 2 bytes of record size and four 4-byte numbers put
    // the version at 18, its 1 + 15 bytes put the date at 34, and 8 more put the title at 42.
    // Resizing a field moves all that follow it.
    const TGiftTrailerBytes b = EncodeGiftTrailer(Sample());
    EXPECT_EQ(Le(b, 0, 2), 3407u);
    EXPECT_EQ(Le(b, 2, 4), 549952u);
    EXPECT_EQ(Le(b, 6, 4), 138339u);
    EXPECT_EQ(Le(b, 10, 4), 688291u);
    EXPECT_EQ(static_cast<std::int32_t>(Le(b, 14, 4)), -7);
    EXPECT_EQ(Bytes(b, 18, 5), "\x04v3.2");
    // The literal is split because a hexadecimal escape takes every hex digit after it, and the C
    // of Caf would join the length byte.
    EXPECT_EQ(Bytes(b, 42, 19),
              "\x12"
              "Caf\xe9 \x93"
              "at the lake\x94");  // 18 Windows-1252 bytes
    EXPECT_EQ(Bytes(b, 107, 6), "\x05Zo\xeb \x80");
    EXPECT_EQ(Bytes(b, 172, 30), std::string("line one\r\nline two\r\n\r\nline four\0", 30));
    EXPECT_EQ(Le(b, 1197, 4), 0x00887E6Cu);
    EXPECT_EQ(Le(b, 1201, 2), 80u);
    EXPECT_EQ(static_cast<std::int16_t>(Le(b, 1203, 2)), -8);
    EXPECT_EQ(static_cast<std::int32_t>(Le(b, 1205, 4)), -123456789);
    EXPECT_EQ(Bytes(b, 1209, 6), std::string("Hello\0", 6));
    // The count of nine takes in the CR added before the line feed and the closing NUL.
    EXPECT_EQ(Bytes(b, 2234, 9), std::string("Bye\r\nnow\0", 9));
    // Opening font: colour, height, pitch, the unused byte, style, name.
    EXPECT_EQ(Le(b, 3259, 4), 0x0000FFFFu);
    EXPECT_EQ(static_cast<std::int16_t>(Le(b, 3263, 2)), -11);
    EXPECT_EQ(b[3265], 0);
    EXPECT_EQ(b[3266], 0x5A);
    EXPECT_EQ(b[3267], kFontBold | kFontItalic);
    EXPECT_EQ(Bytes(b, 3268, 14),
              "\x0D"
              "Comic Sans MS");
    // A font takes 41 bytes: 9 bytes of numbers and a 32-byte name. The second one therefore
    // starts at 3259 + 41 = 3300.
    EXPECT_EQ(static_cast<std::int32_t>(Le(b, 3300, 4)), -16);
    EXPECT_EQ(Bytes(b, 3309, 6),
              "\x05"
              "Arial");
    EXPECT_EQ(Bytes(b, 3341, 10), "\x09$00C08000");
    EXPECT_EQ(Bytes(b, 3374, 7),
              "\x06"
              "clNavy");
    // The date as a little-endian IEEE double.
    double date = 0;
    // Copied rather than read through a pointer, as offset 34 is not aligned for a double.
    std::memcpy(&date, b.data() + 34, 8);
    EXPECT_EQ(date, 732174.369);
}

TEST(GiftTrailer, RoundTrips) {
    const GiftTrailer t = Sample();
    EXPECT_EQ(DecodeGiftTrailer(EncodeGiftTrailer(t)), t);
}

TEST(GiftTrailer, WrongRecordSizeIsADamagedGift) {
    // 0x4F0D is 3407 with its two bytes swapped.
    for (std::uint16_t size : {0, 3406, 3408, 0x4F0D}) {
        GiftTrailer t = Sample();
        // The encoder writes the size it is given, so the refusal comes from the decoder.
        t.RecordSize = size;
        try {
            DecodeGiftTrailer(EncodeGiftTrailer(t));
            ADD_FAILURE() << "record size " << size << " accepted";
        } catch (const EStreamError& e) {
            EXPECT_STREQ(e.what(), "This jigsaw gift file is damaged and cannot be opened");
        }
    }
}

TEST(GiftTrailer, OverlongFieldsAreCutAtTheirRoom) {
    // The bytes are changed after encoding because the encoder would refuse such fields.
    TGiftTrailerBytes b = EncodeGiftTrailer(Sample());
    // CreatorVersion's length byte says 200: 15 characters, from its own field only.
    b[18] = 200;
    for (std::size_t i = 19; i < 34; ++i) b[i] = 'a';
    // Description without any NUL: all 1025 bytes.
    for (std::size_t i = 172; i < 1197; ++i) b[i] = 'x';
    // A short string of length 0 is empty whatever follows it.
    b[42] = 0;
    const GiftTrailer t = DecodeGiftTrailer(b);
    EXPECT_EQ(t.CreatorVersion, std::string(15, 'a'));
    EXPECT_EQ(t.Description, std::string(1025, 'x'));
    EXPECT_EQ(t.Title, "");
    // The field right after the unterminated description still reads correctly.
    EXPECT_EQ(t.BoardColor, 0x00887E6C);
}

TEST(GiftTrailer, LineBreaksReadAsNewlines) {
    TGiftTrailerBytes b = EncodeGiftTrailer(Sample());
    // Nine characters and the literal's own NUL, which ends the message before the rest of the
    // room.
    const std::string raw("a\r\nb\rc\nd\r", 10);
    std::copy(raw.begin(), raw.end(), b.begin() + 1209);
    EXPECT_EQ(DecodeGiftTrailer(b).OpeningMessage, "a\nb\nc\nd\n");
}

TEST(GiftTrailer, EncoderRefusesWhatDoesNotFit) {
    struct TCase {
        const char* what;
        void (*change)(GiftTrailer&);
    };
    // Rooms of 1025 bytes hold 1024 characters, since one byte goes to the NUL. 1023 letters and a
    // newline need 1025 and are refused. A NUL inside the text would end it early when read back.
    const TCase refused[] = {
        {"title of 65", [](GiftTrailer& t) { t.Title = std::string(65, 't'); }},
        {"version of 16", [](GiftTrailer& t) { t.CreatorVersion = std::string(16, 'v'); }},
        {"font name of 32", [](GiftTrailer& t) { t.ClosingFont.Name = std::string(32, 'f'); }},
        {"colour text of 33", [](GiftTrailer& t) { t.OpeningBackColor = std::string(33, 'c'); }},
        {"description of 1025", [](GiftTrailer& t) { t.Description = std::string(1025, 'd'); }},
        {"line breaks count two", [](GiftTrailer& t) { t.OpeningMessage = std::string(1023, 'm') + "\n"; }},
        {"no Windows-1252 form", [](GiftTrailer& t) { t.Creator = "\u0100"; }},
        {"emoji", [](GiftTrailer& t) { t.ClosingMessage = "\U0001F600"; }},
        {"invalid UTF-8", [](GiftTrailer& t) { t.Title = "\xC3"; }},
        {"NUL inside", [](GiftTrailer& t) { t.Description = std::string("a\0b", 3); }},
    };
    for (const auto& c : refused) {
        GiftTrailer t = Sample();
        c.change(t);
        EXPECT_THROW(EncodeGiftTrailer(t), EGiftEncodeError) << c.what;
    }
    GiftTrailer full = Sample();
    // The limit counts stored bytes: 65 bytes of UTF-8 become 64 here and just fit.
    full.Title = std::string(63, 't') + "\u00e9";  // two UTF-8 bytes, one stored
    full.Description = std::string(1024, 'd');
    EXPECT_EQ(DecodeGiftTrailer(EncodeGiftTrailer(full)), full);
}

TEST(Cp1252, AllSpecialsRoundTrip) {
    // The 27 characters of 0x80..0x9F.
    const char* specials =
        "\u20ac\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u017d\u2018\u2019\u201c"
        "\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u017e\u0178";
    // 81, 8D, 8F, 90 and 9D are absent because Windows-1252 gives them no character.
    const std::string bytes =
        "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8e\x91\x92\x93"
        "\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9e\x9f";
    EXPECT_EQ(Cp1252ToUtf8(bytes), specials);
    EXPECT_EQ(Utf8ToCp1252(specials), bytes);
    // Every byte value decodes and encodes back.
    std::string all;
    // The loop also covers those five unassigned bytes, which must survive the round trip too. The
    // counter is an int because a char could not reach 256.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\xe9\xff"), "\u00e9\u00ff");
}
