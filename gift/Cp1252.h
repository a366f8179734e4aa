#pragma once
// Windows-1252 <-> UTF-8. All 256 byte values decode (the five holes of
// 0x80-0x9F, 0x81 0x8D 0x8F 0x90 0x9D, map to the C1 controls of the same
// number, as the system's own conversion does).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pzm {

std::string Cp1252ToUtf8(std::string_view bytes);

// nullopt when the text is not valid UTF-8 or holds a character that
// Windows-1252 cannot represent.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

// The first character of a UTF-8 text that Windows-1252 cannot represent.
struct TUnsupportedChar {
    char32_t Code = 0;         // the code point; 0 with Valid false for bytes that are not UTF-8
    bool Valid = true;         // false: the text is not valid UTF-8 at Position
    std::size_t Position = 0;  // 1 for the first character
    std::string Utf8;          // the character as it was written
};
std::optional<TUnsupportedChar> FirstUnsupported(std::string_view utf8);

// The text with "?" in place of each character (or byte that is not UTF-8)
// that Windows-1252 cannot represent; still UTF-8.
std::string ReplaceUnsupported(std::string_view utf8);

}  // namespace pzm
