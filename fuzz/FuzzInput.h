#pragma once
// Shared by the fuzz targets: the input as a file of its own (the gift
// reader takes a path), and a private temporary directory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pzmfuzz {

// One anonymous in-memory file for the whole run, refilled per input; its
// path goes through /proc/self/fd.
class TInputFile {
public:
    TInputFile();
    void Fill(const std::uint8_t* data, std::size_t size);
    const std::string& Path() const { return FPath; }

private:
    int FFd = -1;
    std::string FPath;
};

// Every start-of-frame marker's size within maxSide and maxPixels (a false
// hit inside the entropy data only skips an input), so that one input's
// decode stays small.
bool SmallPicture(const std::vector<std::uint8_t>& jpeg, int maxSide, long long maxPixels);

// Points TMPDIR at a fresh directory of this process, so that song files
// written by the targets never mix with anything else.
void UsePrivateTempDirectory();

}  // namespace pzmfuzz
