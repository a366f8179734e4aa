#pragma once
// The gift's colour values: 32-bit signed, 0..0x02FFFFFF an explicit colour
// 0x00BBGGRR (a high byte of 1 or 2 names the same red, green and blue), or
// -1..-21 a colour of the user's system scheme, kept symbolic here and
// resolved by the shell. Colour texts are a colour name or a number.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "platform/Raster.h"

namespace pzm {

using TColorValue = std::int32_t;

constexpr TColorValue kColorWhite = 0x00FFFFFF;
constexpr TColorValue kColorValueMax = 0x02FFFFFF;
constexpr int kSystemColorCount = 21;

constexpr bool IsSystemColor(std::int64_t v) { return v <= -1 && v >= -kSystemColorCount; }
constexpr bool IsColorValue(std::int64_t v) { return IsSystemColor(v) || (v >= 0 && v <= kColorValueMax); }
// 1 scroll bar, 2 desktop background ... 21 button highlight.
constexpr int SystemColorIndex(TColorValue v) { return -v; }
// An explicit value as the raster layer's opaque 0xFFRRGGBB; the high byte is ignored.
constexpr TColor32 ExplicitColorRgb(TColorValue v) {
    const auto u = static_cast<std::uint32_t>(v);
    return Rgb32(u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
}

// "clNavy" -> 0x800000 ... "clBtnHighlight" -> -21, case-insensitive;
// otherwise decimal or "$" hexadecimal within the colour value range.
class EConvertError : public EError {
public:
    using EError::EError;
};
TColorValue ParseColorText(std::string_view text);  // raises EConvertError
std::optional<TColorValue> TryParseColorText(std::string_view text);
// What the player does with a colour text: white when unreadable.
inline TColorValue ColorTextOrWhite(std::string_view text) { return TryParseColorText(text).value_or(kColorWhite); }

// The name of a colour value ("clNavy", "clBtnFace"), or "" when it has none.
std::string ColorName(TColorValue v);

}  // namespace pzm
