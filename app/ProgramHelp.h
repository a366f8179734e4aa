#pragma once
// What the player says about itself: --help and --version on standard
// output, and the window of a player that carries no gift.

#include <optional>
#include <string>

namespace pzm {

// What the player is, whether this copy carries a gift, and how a gift is made.
std::string ProgramSummary(bool carriesGift);

// With --help (-h) or --version (-V) among the arguments: the text on
// standard output and the exit status 0; programPath, the player's own
// file, tells whether it carries a gift. Nothing otherwise.
std::optional<int> AnswerInfoSwitch(int argc, char** argv, const std::string& programPath);

// The window of the player started without a gift: the summary and OK.
void ShowNoGiftWindow();

}  // namespace pzm
