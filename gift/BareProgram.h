#pragma once
// Whether a file is a program with nothing behind it: the player as built or
// installed, which carries no gift, or a portable player (its launcher and
// the runtime behind it). A gift, whole or damaged, has bytes behind them.

#include <string>

namespace pzm {

// True when the file is a 64-bit ELF program whose headers, segments,
// sections and section table together end exactly at the file's end, or
// whose filled runtime record (portable/launcher/RuntimeRecord.h) names a
// runtime from there to the file's end. False for anything else, also for a
// file that cannot be read.
bool IsBareProgram(const std::string& path);

}  // namespace pzm
