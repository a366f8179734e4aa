#pragma once
// The program a gift stands behind: it must be one of our players (a 64-bit
// x86 ELF executable carrying the player's identity section), and without a
// choice of the user's it is the player installed beside this tool.

#include <cstdint>
#include <string>
#include <vector>

namespace giftpack {

// The identity section's name and exact content.
inline constexpr const char* kPlayerSection = ".pzm_player";
inline constexpr const char* kPlayerIdentity = "PZM-GIFT-PLAYER1";  // 16 bytes, no terminator in the section

// Raises EError with one line naming what the file is instead ("is a JPEG
// picture, not a player program", "is not a Pazzelmoor Gift player").
void CheckPlayer(const std::vector<std::uint8_t>& bytes, const std::string& path);

struct TDefaultPlayer {
    std::string Path;
    bool Portable = false;  // false: the plain player, which needs the libraries on the receiver's machine
};

// The player beside the program at self (its own file): the portable one
// with the MIDI soundfont when midiSong, else the one without, from an
// installed tree (../lib/pazzelmoor-gift/) or a build tree (../portable/,
// ../../portable/); failing those the plain player (../../app/ or ../app/ in
// a build tree, pazzelmoor-gift beside it when installed). Only files that
// pass CheckPlayer count; of each only the blocks that tell are read (its
// ELF header, section headers, their names and the identity), so that the
// Gift Maker's window does not wait on a large file at its start. Raises
// EError when none is found.
TDefaultPlayer FindDefaultPlayer(const std::string& self, bool midiSong);

}  // namespace giftpack
