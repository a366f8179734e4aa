/*
 * Packs and unpacks the fixed 3407-byte gift record. Both directions use the same table of
 * offsets, the decoder through TReader and the encoder through TWriter, so a layout change is made
 * in the constants and in both field lists. Numbers are stored low byte first and moved byte by
 * byte, which makes alignment and the host's byte order irrelevant. Texts are UTF-8 in GiftTrailer
 * and Windows-1252 in the record; reading cuts an overlong length to its field, while writing
 * throws.
 */
#include "gift/GiftTrailer.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string_view>

#include "gift/Cp1252.h"

namespace pzm {

namespace {

// Field offsets inside the record.
constexpr std::size_t kOffRecordSize = 0;
// The fields follow each other without padding, so an offset is the previous one plus that field's
// width, and a changed width moves everything after it.
constexpr std::size_t kOffPictureOffset = 2;
constexpr std::size_t kOffPictureSize = 6;
constexpr std::size_t kOffMusicOffset = 10;
constexpr std::size_t kOffMusicSize = 14;
constexpr std::size_t kOffCreatorVersion = 18;
constexpr std::size_t kOffCreationDate = 34;
constexpr std::size_t kOffTitle = 42;
// A short string takes its length byte plus its room: Title at 42 with room for 64 ends at 42 + 1
// + 64 = 107.
constexpr std::size_t kOffCreator = 107;
constexpr std::size_t kOffDescription = 172;
constexpr std::size_t kOffBoardColor = 1197;
constexpr std::size_t kOffPieceCountWanted = 1201;
constexpr std::size_t kOffIrregularity = 1203;
constexpr std::size_t kOffCutSeed = 1205;
constexpr std::size_t kOffOpeningMessage = 1209;
constexpr std::size_t kOffClosingMessage = 2234;
constexpr std::size_t kOffOpeningFont = 3259;
constexpr std::size_t kOffClosingFont = 3300;
constexpr std::size_t kOffOpeningBackColor = 3341;
constexpr std::size_t kOffClosingBackColor = 3374;
// Ties only the last field to the record's size; a wrong offset in the middle would still compile.
static_assert(kOffClosingBackColor + 33 == kGiftTrailerSize);

constexpr std::size_t kTextRoom = 1025;
// The name starts at 9 and takes a length byte and 31 characters: 9 + 1 + 31 = 41.
constexpr std::size_t kFontSize = 41;
static_assert(kOffOpeningFont + kFontSize == kOffClosingFont && kOffClosingFont + kFontSize == kOffOpeningBackColor);

// Offsets inside a GiftFont.
constexpr std::size_t kFontColor = 0;
constexpr std::size_t kFontHeight = 4;
constexpr std::size_t kFontPitch = 6;
constexpr std::size_t kFontUnused = 7;
constexpr std::size_t kFontStyle = 8;
constexpr std::size_t kFontName = 9;

// Keeps a reference to the bytes, which must outlive it. Offsets are not checked here; the field
// constants keep them inside the record.
class TReader {
public:
    explicit TReader(const TGiftTrailerBytes& b) : FB(b) {}

    std::uint64_t Unsigned(std::size_t at, int bytes) const {
        std::uint64_t v = 0;
        // Starts at the highest byte, so the first one ends up lowest: 4F 0D gives 0x0D4F, which
        // is 3407.
        for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | FB[at + static_cast<std::size_t>(k)];
        return v;
    }
    std::uint8_t U8(std::size_t at) const { return FB[at]; }
    std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(Unsigned(at, 2)); }
    // The cast takes the 16 bits as two's complement, so FF FF reads as -1.
    std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(Unsigned(at, 2)); }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(Unsigned(at, 4)); }
    double F64(std::size_t at) const { return std::bit_cast<double>(Unsigned(at, 8)); }

    // string[room]: a length byte, then room characters at most.
    std::string Short(std::size_t at, std::size_t room) const {
        // The length byte can say up to 255. Without the cap, a Title claiming 200 characters
        // would run on into Creator.
        const std::size_t n = std::min<std::size_t>(FB[at], room);
        return Cp1252ToUtf8(Bytes(at + 1, n));
    }
    // text[1025]: up to the first NUL or the field's end; lines as "\n".
    std::string Text(std::size_t at) const {
        // A text may fill all 1025 bytes without a NUL. The writer would refuse that same text, as
        // it keeps one byte for the NUL.
        std::size_t n = 0;
        while (n < kTextRoom && FB[at + n] != 0) ++n;
        const std::string_view raw = Bytes(at, n);
        std::string lines;
        lines.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\r') {
                lines += '\n';
                // Skips the LF of a pair so that it counts once: "a\r\nb\rc" becomes "a\nb\nc". A
                // lone LF is copied by the other branch.
                if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
            } else {
                lines += raw[i];
            }
        }
        return Cp1252ToUtf8(lines);
    }
    GiftFont Font(std::size_t at) const {
        GiftFont f;
        f.Color = I32(at + kFontColor);
        f.Height = I16(at + kFontHeight);
        f.Pitch = U8(at + kFontPitch);
        // Carried along so that encoding a decoded font writes the same byte back.
        f.Unused = U8(at + kFontUnused);
        f.Style = U8(at + kFontStyle);
        f.Name = Short(at + kFontName, 31);
        return f;
    }

private:
    std::string_view Bytes(std::size_t at, std::size_t n) const {
        return {reinterpret_cast<const char*>(FB.data() + at), n};
    }
    const TGiftTrailerBytes& FB;
};

class TWriter {
public:
    // The zeros are needed later: Text writes no terminator of its own, and the unused rest of a
    // string field would otherwise be indeterminate.
    explicit TWriter(TGiftTrailerBytes& b) : FB(b) { FB.fill(0); }

    void Unsigned(std::size_t at, std::uint64_t v, int bytes) {
        for (int k = 0; k < bytes; ++k, v >>= 8) FB[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v);
    }
    void U8(std::size_t at, std::uint8_t v) { FB[at] = v; }
    void I16(std::size_t at, std::int16_t v) { Unsigned(at, static_cast<std::uint16_t>(v), 2); }
    void I32(std::size_t at, std::int32_t v) { Unsigned(at, static_cast<std::uint32_t>(v), 4); }
    void F64(std::size_t at, double v) { Unsigned(at, std::bit_cast<std::uint64_t>(v), 8); }

    void Short(std::size_t at, std::size_t room, const std::string& utf8, const char* field) {
        const std::string bytes = Encode(utf8, field);
        // Measured after the conversion, in record bytes: 64 letters "é" are 128 bytes of UTF-8
        // but fit a Title. The room is at most 64 in the calls below, so the length also fits its
        // byte.
        if (bytes.size() > room) TooLong(field, bytes.size(), room);
        FB[at] = static_cast<std::uint8_t>(bytes.size());
        Put(at + 1, bytes);
    }
    // Lines ("\n", also "\r\n" or a lone "\r") become CR LF; a NUL ends the text.
    void Text(std::size_t at, const std::string& utf8, const char* field) {
        std::string crlf;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const char c = utf8[i];
            if (c == '\r' || c == '\n') {
                crlf += "\r\n";
                // Makes a CR LF pair one line end; "\n\r" is not such a pair and gives two.
                if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
            } else {
                crlf += c;
            }
        }
        const std::string bytes = Encode(crlf, field);
        // Line ends count double here: 1000 letters with 30 "\n" come to 1060 bytes and are
        // refused, though the text had 1030. The last byte stays free for the NUL.
        if (bytes.size() > kTextRoom - 1) TooLong(field, bytes.size(), kTextRoom - 1);
        Put(at, bytes);
    }
    void Font(std::size_t at, const GiftFont& f, const char* field) {
        I32(at + kFontColor, f.Color);
        I16(at + kFontHeight, f.Height);
        U8(at + kFontPitch, f.Pitch);
        U8(at + kFontUnused, f.Unused);
        U8(at + kFontStyle, f.Style);
        Short(at + kFontName, 31, f.Name, field);
    }

private:
    static std::string Encode(const std::string& utf8, const char* field) {
        auto bytes = Utf8ToCp1252(utf8);
        if (!bytes) throw EGiftEncodeError(std::string(field) + ": a character has no Windows-1252 form");
        // A NUL inside a Text field would make the reader stop there and lose the rest, so it is
        // refused and not cut off silently.
        if (bytes->find('\0') != std::string::npos)
            throw EGiftEncodeError(std::string(field) + ": holds a NUL character");
        return *bytes;
    }
    [[noreturn]] static void TooLong(const char* field, std::size_t n, std::size_t room) {
        throw EGiftEncodeError(std::string(field) + ": " + std::to_string(n) + " bytes, at most " +
                               std::to_string(room) + " fit");
    }
    // Has no bounds check of its own; Short and Text compare the length with the field first.
    void Put(std::size_t at, const std::string& bytes) {
        for (std::size_t k = 0; k < bytes.size(); ++k) FB[at + k] = static_cast<std::uint8_t>(bytes[k]);
    }
    TGiftTrailerBytes& FB;
};

}  // namespace

GiftTrailer DecodeGiftTrailer(const TGiftTrailerBytes& bytes) {
    const TReader r(bytes);
    GiftTrailer t;
    t.RecordSize = r.U16(kOffRecordSize);
    // The one check made on the record. Offsets, sizes and counts are returned as they stand,
    // negative ones included, so whoever uses them has to test them, as CheckRange does for the
    // picture and music blocks.
    if (t.RecordSize != kGiftRecordSize) throw EStreamError();
    t.PictureOffset = r.I32(kOffPictureOffset);
    t.PictureSize = r.I32(kOffPictureSize);
    t.MusicOffset = r.I32(kOffMusicOffset);
    t.MusicSize = r.I32(kOffMusicSize);
    t.CreatorVersion = r.Short(kOffCreatorVersion, 15);
    t.CreationDate = r.F64(kOffCreationDate);
    t.Title = r.Short(kOffTitle, 64);
    t.Creator = r.Short(kOffCreator, 64);
    t.Description = r.Text(kOffDescription);
    t.BoardColor = r.I32(kOffBoardColor);
    t.PieceCountWanted = r.I16(kOffPieceCountWanted);
    t.Irregularity = r.I16(kOffIrregularity);
    t.CutSeed = r.I32(kOffCutSeed);
    t.OpeningMessage = r.Text(kOffOpeningMessage);
    t.ClosingMessage = r.Text(kOffClosingMessage);
    t.OpeningFont = r.Font(kOffOpeningFont);
    t.ClosingFont = r.Font(kOffClosingFont);
    t.OpeningBackColor = r.Short(kOffOpeningBackColor, 32);
    t.ClosingBackColor = r.Short(kOffClosingBackColor, 32);
    return t;
}

TGiftTrailerBytes EncodeGiftTrailer(const GiftTrailer& t) {
    TGiftTrailerBytes bytes;
    TWriter w(bytes);
    // Taken from the structure and not from the constant, so a RecordSize other than
    // kGiftRecordSize gives a record that DecodeGiftTrailer refuses.
    w.Unsigned(kOffRecordSize, t.RecordSize, 2);
    w.I32(kOffPictureOffset, t.PictureOffset);
    w.I32(kOffPictureSize, t.PictureSize);
    w.I32(kOffMusicOffset, t.MusicOffset);
    w.I32(kOffMusicSize, t.MusicSize);
    // The last argument serves only the error message, and should match the field so that the user
    // can tell which text to shorten.
    w.Short(kOffCreatorVersion, 15, t.CreatorVersion, "CreatorVersion");
    w.F64(kOffCreationDate, t.CreationDate);
    w.Short(kOffTitle, 64, t.Title, "Title");
    w.Short(kOffCreator, 64, t.Creator, "Creator");
    w.Text(kOffDescription, t.Description, "Description");
    w.I32(kOffBoardColor, t.BoardColor);
    w.I16(kOffPieceCountWanted, t.PieceCountWanted);
    w.I16(kOffIrregularity, t.Irregularity);
    w.I32(kOffCutSeed, t.CutSeed);
    w.Text(kOffOpeningMessage, t.OpeningMessage, "OpeningMessage");
    w.Text(kOffClosingMessage, t.ClosingMessage, "ClosingMessage");
    // Names the font's Name because that is the only part of a font whose encoding can fail.
    w.Font(kOffOpeningFont, t.OpeningFont, "OpeningFont.Name");
    w.Font(kOffClosingFont, t.ClosingFont, "ClosingFont.Name");
    w.Short(kOffOpeningBackColor, 32, t.OpeningBackColor, "OpeningBackColor");
    w.Short(kOffClosingBackColor, 32, t.ClosingBackColor, "ClosingBackColor");
    return bytes;
}

}  // namespace pzm
