#pragma once
// The rest of an open file, read whole.

#include <string>

namespace pzm::launch {

// Reads FD to its end and closes it; a failed read closes it too and throws
// SystemError(WHAT, errno).
std::string ReadToEnd(int fd, const std::string& what);

}  // namespace pzm::launch
