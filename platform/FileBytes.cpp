/*
 * Reads a file in binary mode, so that no byte is translated, into a vector; an empty file gives
 * an empty vector.
 */
#include "platform/FileBytes.h"

#include <fstream>
#include <iterator>

#include "platform/Errors.h"

namespace pzm {

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EError("Cannot open file " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw EError("Stream read error");
    return bytes;
}

}  // namespace pzm
