#pragma once
// The runtime's files' bytes as one .xz stream, in blocks that a
// multi-threaded decoder spreads over the receiver's cores. Each block
// holds bytes of one kind and is filtered for it: programs and libraries
// (ELF) through the x86 branch filter, a soundfont's 16-bit samples
// through a delta filter, the rest with LZMA2 alone; every block carries a
// CRC64 of its bytes. The stream depends only on the files and the preset
// and block size, never on the thread count.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pzm::launch {

struct TXzOptions {
    // An LZMA2 preset, 0 to 9, and whether the extreme variant is used.
    std::uint32_t Level = 9;
    bool Extreme = true;
    // The largest block's uncompressed size: smaller blocks decode in more
    // parallel pieces, larger ones compress better.
    std::size_t BlockSize = 8u << 20;
    // Compression threads; 0 for the processors, at most 4.
    unsigned Threads = 0;
};

// The files' bytes, in their order as one sequence, as an .xz stream.
// ELaunch when liblzma fails.
std::string PackXz(const std::vector<std::string>& files, const TXzOptions& options);

}  // namespace pzm::launch
