#pragma once
// The gift's 3407-byte trailer record, the last bytes of the player's file,
// and its byte codec. Numbers are little-endian. Texts are held here as UTF-8;
// in the file they are Windows-1252. The multi-line texts (Description,
// OpeningMessage, ClosingMessage) separate their lines with "\n" here and with
// CR LF in the file; a lone CR or LF in the file also reads as "\n".

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Errors.h"

namespace pzm {

constexpr std::size_t kGiftTrailerSize = 3407;
constexpr std::uint16_t kGiftRecordSize = 3407;

using TGiftTrailerBytes = std::array<std::uint8_t, kGiftTrailerSize>;

// Font style bits.
constexpr std::uint8_t kFontBold = 1;
constexpr std::uint8_t kFontItalic = 2;
constexpr std::uint8_t kFontUnderline = 4;
constexpr std::uint8_t kFontStrikeOut = 8;

// 41 bytes in the record.
struct GiftFont {
    std::int32_t Color = 0;              // colour value (gift/ColorValue.h)
    std::int16_t Height = -11;           // pixels: negative = character height, positive = cell height
    std::uint8_t Pitch = 0;              // 0 default, 1 variable, 2 fixed
    std::uint8_t Unused = 0;             // the byte behind Pitch, kept as read
    std::uint8_t Style = 0;              // kFontBold | kFontItalic | ...
    std::string Name = "Comic Sans MS";  // at most 31 characters

    friend bool operator==(const GiftFont&, const GiftFont&) = default;
};

// Field limits: CreatorVersion 15 characters, Title and Creator 64, the three
// long texts 1024 bytes (CR LF counts two), font names 31, colour texts 32.
struct GiftTrailer {
    std::uint16_t RecordSize = kGiftRecordSize;
    std::int32_t PictureOffset = 0;
    std::int32_t PictureSize = 0;
    std::int32_t MusicOffset = 0;
    std::int32_t MusicSize = 0;  // 0 or less: no music
    std::string CreatorVersion;
    double CreationDate = 0;  // gift/GiftDate.h
    std::string Title;
    std::string Creator;
    std::string Description;
    std::int32_t BoardColor = 0;
    std::int16_t PieceCountWanted = 0;
    std::int16_t Irregularity = 0;  // tens of per cent
    std::int32_t CutSeed = 0;
    std::string OpeningMessage;
    std::string ClosingMessage;
    GiftFont OpeningFont;
    GiftFont ClosingFont;
    std::string OpeningBackColor;  // colour texts ("clNavy", "$00C08000")
    std::string ClosingBackColor;

    bool HasMusic() const { return MusicSize > 0; }

    friend bool operator==(const GiftTrailer&, const GiftTrailer&) = default;
};

// A damaged package: the record size is not 3407, or the file is too short.
class EStreamError : public EError {
public:
    EStreamError() : EError("This jigsaw gift file is damaged and cannot be opened") {}
};

// A text that cannot be stored in the record (too long, or a character
// without a Windows-1252 form). Only the encoder raises it.
class EGiftEncodeError : public EError {
public:
    using EError::EError;
};

// Decodes the record; raises EStreamError when RecordSize is not 3407. No
// other field is checked. A short string's length byte is never followed
// beyond its field, a long text without NUL ends at its field's end.
GiftTrailer DecodeGiftTrailer(const TGiftTrailerBytes& bytes);

// Encodes the record (RecordSize as given). Bytes behind a text are zero.
TGiftTrailerBytes EncodeGiftTrailer(const GiftTrailer& trailer);

}  // namespace pzm
