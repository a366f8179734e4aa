/*
 * Converts text between Windows-1252 bytes and UTF-8, one character at a time. Decoding a byte is
 * a table lookup that cannot fail. The other direction goes through NextCodePoint, which checks
 * the UTF-8, and then ToCp1252, which looks for a byte. The three functions that read UTF-8 share
 * this pair and differ in what they do on failure: give up, report the place, or put in a question
 * mark.
 */
#include "gift/Cp1252.h"

#include <array>
#include <cstdint>

namespace pzm {

namespace {

// 0x80..0x9F; the holes keep their own number.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough here, as the largest value in kHigh is 0x2122. The euro sign 0x20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One code point from s at i (advanced); nullopt when not valid UTF-8.
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& i) {
    // The caller must make sure that i is inside s. On failure i stays behind the bytes already
    // read, so a caller that wants to go on has to reset it.
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = 0;
    char32_t c = 0;
    // The smallest value that needs this many bytes. It rejects overlong forms: C0 80 would decode
    // to 0, which is below 0x80.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        return std::nullopt;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size()) return std::nullopt;
        const auto b = static_cast<unsigned char>(s[i++]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return c;
}

std::optional<unsigned char> ToCp1252(char32_t c) {
    // These ranges have the same number in both encodings. For the rest the position in kHigh
    // gives the byte: 0x20AC is at 0, so 0x80.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (std::size_t k = 0; k < kHigh.size(); ++k)
        if (kHigh[k] == c) return static_cast<unsigned char>(0x80 + k);
    return std::nullopt;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        AppendUtf8(out, b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : char32_t{b});
    }
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = NextCodePoint(utf8, i);
        if (!c) return std::nullopt;
        const auto b = ToCp1252(*c);
        if (!b) return std::nullopt;
        out += static_cast<char>(*b);
    }
    return out;
}

std::optional<TUnsupportedChar> FirstUnsupported(std::string_view utf8) {
    std::size_t position = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        ++position;
        const auto c = NextCodePoint(utf8, i);
        if (!c) return TUnsupportedChar{0, false, position, std::string(utf8.substr(start, 1))};
        if (!ToCp1252(*c)) return TUnsupportedChar{*c, true, position, std::string(utf8.substr(start, i - start))};
    }
    return std::nullopt;
}

std::string ReplaceUnsupported(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const auto c = NextCodePoint(utf8, i);
        // Only the first byte counts as bad, since the bytes read after it may begin a good
        // character: E2 82 41 gives two question marks and then the letter A.
        if (!c) i = start + 1;
        if (c && ToCp1252(*c))
            out.append(utf8.substr(start, i - start));
        else
            out += '?';
    }
    return out;
}

}  // namespace pzm
