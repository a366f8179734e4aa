#pragma once
// What the subcommands share on top of CLI11: whole numbers read as decimals
// (CLI11's own conversion takes "010" as octal), sizes written WxH.

#include <CLI/CLI.hpp>

#include <string>
#include <utility>
#include <vector>

namespace giftpack {

// Accepts an optional sign and decimal digits within [lo, hi] and passes on
// the number without leading zeros, so that the conversion after it cannot
// take it for octal.
CLI::Validator Decimal(long lo, long hi);

// One of the names, passed on as its place in the list (for an enum).
CLI::Validator Choice(const std::vector<std::string>& names);

// "WxH" with both sides decimal within [lo, hi].
CLI::Validator SizeText(long lo, long hi);
// The width and height of a text SizeText accepted.
std::pair<int, int> SplitSize(const std::string& text);

}  // namespace giftpack
