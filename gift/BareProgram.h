#pragma once
// Whether a file is a program with nothing behind it: the player as built or
// installed, which carries no gift. A gift, whole or damaged, has bytes
// behind the program's own image.

#include <string>

namespace pzm {

// True when the file is a 64-bit ELF program whose headers, segments,
// sections and section table together end exactly at the file's end. False
// for anything else, also for a file that cannot be read.
bool IsBareProgram(const std::string& path);

}  // namespace pzm
