#pragma once
// A whole file read into memory.

#include <cstdint>
#include <string>
#include <vector>

namespace pzm {

// Raises EError "Cannot open file PATH" when it cannot be opened, "Stream
// read error" when reading it fails.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

}  // namespace pzm
