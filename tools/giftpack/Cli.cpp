/*
 * Builds the CLI11 validators that option texts pass through before they are converted. A
 * validator answers with an empty string to accept and with a message to refuse. Decimal and
 * Choice also rewrite the text into a plain number for the conversion that follows, while SizeText
 * leaves it alone for SplitSize to take apart.
 */
#include "tools/giftpack/Cli.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace giftpack {

namespace {

// The whole text must be consumed: "010" gives 10, while "12x", an empty text, a lone "+" or a
// number too large for long give nothing.
std::optional<long> ReadDecimal(const std::string& text, long lo, long hi) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;  // from_chars takes '-' only
    long v = 0;
    const auto [end, error] = std::from_chars(first, last, v);
    if (first == last || error != std::errc() || end != last || v < lo || v > hi) return std::nullopt;
    return v;
}

std::string Range(long lo, long hi) { return "from " + std::to_string(lo) + " to " + std::to_string(hi); }

}  // namespace

CLI::Validator Decimal(long lo, long hi) {
    return CLI::Validator(
        [lo, hi](std::string& text) -> std::string {
            const auto v = ReadDecimal(text, lo, hi);
            if (!v) return "must be a whole number " + Range(lo, hi);
            text = std::to_string(*v);
            return {};
        },
        std::to_string(lo) + ".." + std::to_string(hi));
}

CLI::Validator Choice(const std::vector<std::string>& names) {
    std::string list;
    // Three names join as "none, edge or grid".
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return CLI::Validator(
        [names, list](std::string& text) -> std::string {
            const auto at = std::find(names.begin(), names.end(), text);
            if (at == names.end()) return "takes " + list;
            // The position counts from 0, so the list must stand in the order of the enum it
            // feeds.
            text = std::to_string(at - names.begin());
            return {};
        },
        "");
}

CLI::Validator SizeText(long lo, long hi) {
    return CLI::Validator(
        [lo, hi](std::string& text) -> std::string {
            // Splits at the first x, so "800x600x2" fails on its second side, "600x2".
            const std::size_t x = text.find('x');
            if (x == std::string::npos || !ReadDecimal(text.substr(0, x), lo, hi) ||
                !ReadDecimal(text.substr(x + 1), lo, hi))
                return "takes WxH, such as 800x600, each side a whole number " + Range(lo, hi);
            return {};
        },
        "");
}

// Needs a text that SizeText has accepted, as std::stoi throws on a side without digits. It reads
// base 10, so leading zeros do no harm.
std::pair<int, int> SplitSize(const std::string& text) {
    const std::size_t x = text.find('x');
    return {std::stoi(text.substr(0, x)), std::stoi(text.substr(x + 1))};
}

}  // namespace giftpack
