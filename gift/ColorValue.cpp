/*
 * Translates between colour texts and 32-bit colour values. A text is compared with the name table
 * first and parsed as a number only when no name matches; the parser limits the number to 32 bits,
 * and its caller then applies the narrower colour range. The throwing variant wraps the optional
 * one, and the reverse lookup walks the same table.
 */
#include "gift/ColorValue.h"

#include <array>
#include <cctype>

namespace pzm {

namespace {

struct TColorName {
    const char* Name;
    TColorValue Value;
};

// The rows must fill the declared size exactly: a missing one would leave a null Name, which the
// lookups turn into a string.
constexpr std::array<TColorName, 16 + kSystemColorCount> kNames = {{
    {"clBlack", 0x000000},   {"clMaroon", 0x000080},  {"clGreen", 0x008000},    {"clOlive", 0x008080},
    {"clNavy", 0x800000},    {"clPurple", 0x800080},  {"clTeal", 0x808000},     {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},  {"clRed", 0x0000FF},     {"clLime", 0x00FF00},     {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},    {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},     {"clWhite", 0xFFFFFF},
    {"clScrollBar", -1},     {"clBackground", -2},    {"clActiveCaption", -3},  {"clInactiveCaption", -4},
    {"clMenu", -5},          {"clWindow", -6},        {"clWindowFrame", -7},    {"clMenuText", -8},
    {"clWindowText", -9},    {"clCaptionText", -10},  {"clActiveBorder", -11},  {"clInactiveBorder", -12},
    {"clAppWorkSpace", -13}, {"clHighlight", -14},    {"clHighlightText", -15}, {"clBtnFace", -16},
    {"clBtnShadow", -17},    {"clGrayText", -18},     {"clBtnText", -19},       {"clInactiveCaptionText", -20},
    {"clBtnHighlight", -21},
}};

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int DigitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    // Refuses a hexadecimal letter in a decimal number: in "1F" the F gives 15, which is not below
    // 10.
    return d < base ? d : -1;
}

// Decimal, or "$" hexadecimal read as a 32-bit pattern ("$FFFFFFFF" is -1);
// an optional sign in front. Leading zeros do not count towards the limits.
std::optional<std::int64_t> ParseNumber(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    // The limit applies before the sign, so decimal allows 2147483648 for the sake of its
    // negative. Testing after each digit also keeps v far from overflowing 64 bits.
    const std::int64_t limit = base == 16 ? 0xFFFFFFFFLL : 0x80000000LL;
    std::int64_t v = 0;
    for (char c : s) {
        const int d = DigitValue(c, base);
        if (d < 0) return std::nullopt;
        v = v * base + d;
        if (v > limit) return std::nullopt;
    }
    // The sign is applied after this conversion: "$FFFFFFFA" is -6, the value of clWindow, and
    // "-$FFFFFFFA" is 6.
    if (base == 16) v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return negative ? -v : v;
}

}  // namespace

std::optional<TColorValue> TryParseColorText(std::string_view text) {
    for (const auto& n : kNames)
        if (SameText(text, n.Name)) return n.Value;
    const auto v = ParseNumber(text);
    // Tested while still 64 bits wide, since decimal 2147483648 passes the parser and would not
    // fit the cast below.
    if (!v || !IsColorValue(*v)) return std::nullopt;
    return static_cast<TColorValue>(*v);
}

TColorValue ParseColorText(std::string_view text) {
    if (const auto v = TryParseColorText(text)) return *v;
    throw EConvertError("'" + std::string(text) + "' is not a valid color value");
}

std::string ColorName(TColorValue v) {
    for (const auto& n : kNames)
        if (n.Value == v) return n.Name;
    return {};
}

}  // namespace pzm
