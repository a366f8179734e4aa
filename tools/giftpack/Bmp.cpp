/*
 * Turns an indexed bitmap into an 8-bit BMP file and back. The writer builds the whole file in
 * memory, headers, palette and then rows from the bottom up, and opens the target only when that
 * is done. The reader loads the whole file and checks the header fields and the extents of palette
 * and pixels before it allocates the bitmap. Both share the same row padding and little-endian
 * helpers, and both raise pzm::EError on failure.
 */
#include "tools/giftpack/Bmp.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/Errors.h"
#include "platform/FileBytes.h"

namespace giftpack {

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;

// Appends the low bytes of v, lowest first: 1078 in 4 bytes gives 36 04 00 00 in hex.
void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k, v >>= 8) out.push_back(static_cast<std::uint8_t>(v));
}

// Does no range check; the caller must know that at + bytes lies within the data.
std::uint32_t Get(const std::vector<std::uint8_t>& in, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | in[at + static_cast<std::size_t>(k)];
    return v;
}

// One byte per pixel, rounded up to a multiple of 4: width 5 gives 8, width 8 stays 8.
std::size_t RowBytes(int width) { return (static_cast<std::size_t>(width) + 3) & ~std::size_t{3}; }

}  // namespace

void WriteBmp8(const std::string& path, const pzm::TIndexedBitmap& bitmap) {
    const std::size_t colors = bitmap.Palette.size();
    const std::size_t row = RowBytes(bitmap.Width());
    // Each palette entry takes 4 bytes, so 256 colours put the pixels at 14 + 40 + 1024 = 1078.
    const std::size_t dataOffset = kFileHeader + kInfoHeader + colors * 4;
    const std::size_t fileSize = dataOffset + row * static_cast<std::size_t>(bitmap.Height());
    std::vector<std::uint8_t> out;
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    Put(out, static_cast<std::uint32_t>(fileSize), 4);
    Put(out, 0, 4);
    Put(out, static_cast<std::uint32_t>(dataOffset), 4);
    Put(out, kInfoHeader, 4);
    Put(out, static_cast<std::uint32_t>(bitmap.Width()), 4);
    // A positive height declares the rows bottom-up, which the loop over the rows below must
    // match.
    Put(out, static_cast<std::uint32_t>(bitmap.Height()), 4);
    Put(out, 1, 2);  // planes
    Put(out, 8, 2);  // bits per pixel
    Put(out, 0, 4);  // no compression
    Put(out, static_cast<std::uint32_t>(row * static_cast<std::size_t>(bitmap.Height())), 4);
    Put(out, 2835, 4);  // 72 dpi
    Put(out, 2835, 4);
    Put(out, static_cast<std::uint32_t>(colors), 4);
    Put(out, 0, 4);
    for (pzm::TColor32 c : bitmap.Palette) {
        out.push_back(static_cast<std::uint8_t>(pzm::Blue32(c)));
        out.push_back(static_cast<std::uint8_t>(pzm::Green32(c)));
        out.push_back(static_cast<std::uint8_t>(pzm::Red32(c)));
        out.push_back(0);
    }
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        const std::uint8_t* src = bitmap.Row(y);
        out.insert(out.end(), src, src + bitmap.Width());
        // Pads with zeros to the row length that fileSize was computed from.
        out.resize(out.size() + row - static_cast<std::size_t>(bitmap.Width()), 0);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw pzm::EError("Cannot create file " + path);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Closing flushes the buffer, so a write that fails only then is still caught by the check
    // after it.
    file.close();
    if (!file) throw pzm::EError("Stream write error");
}

pzm::TIndexedBitmap ReadBmp8(const std::string& path) {
    const std::vector<std::uint8_t> in = pzm::ReadFileBytes(path);
    const pzm::EError bad(path + ": not an uncompressed 8-bit BMP file");
    // At least 54 bytes, which covers each fixed header field read below, the last ending at byte
    // 50.
    if (in.size() < kFileHeader + kInfoHeader || in[0] != 'B' || in[1] != 'M') throw bad;
    const std::size_t dataOffset = Get(in, 10, 4);
    const std::size_t infoSize = Get(in, 14, 4);
    const auto width = static_cast<std::int32_t>(Get(in, 18, 4));
    // Signed, because a negative height marks rows stored top-down.
    const auto rawHeight = static_cast<std::int32_t>(Get(in, 22, 4));
    // The height limits also ensure that the negation below cannot overflow.
    if (infoSize < kInfoHeader || Get(in, 28, 2) != 8 || Get(in, 30, 4) != 0 || width <= 0 || rawHeight == 0 ||
        width > 65535 || rawHeight < -65535 || rawHeight > 65535)
        throw bad;
    std::size_t colors = Get(in, 46, 4);
    // Zero in the header stands for the full 256 colours of an 8-bit image.
    if (colors == 0) colors = 256;
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    const std::size_t row = RowBytes(width);
    const std::size_t paletteAt = kFileHeader + infoSize;
    // The palette must end before the pixels begin, and all padded rows must fit in the file, so
    // the loops below stay inside the buffer.
    if (colors > 256 || paletteAt + colors * 4 > dataOffset ||
        dataOffset + row * static_cast<std::size_t>(height) > in.size())
        throw bad;
    pzm::TIndexedBitmap bitmap;
    bitmap.SetSize(width, height);
    for (std::size_t i = 0; i < colors; ++i) {
        const std::size_t at = paletteAt + i * 4;
        bitmap.Palette.push_back(pzm::Rgb32(in[at + 2], in[at + 1], in[at]));
    }
    for (int y = 0; y < height; ++y) {
        // With height 3 stored bottom-up, picture row 0 comes from file row 2.
        const int fileRow = rawHeight < 0 ? y : height - 1 - y;
        const std::uint8_t* src = in.data() + dataOffset + row * static_cast<std::size_t>(fileRow);
        // Copies the width only, leaving out the padding.
        std::copy(src, src + width, bitmap.Row(y));
    }
    return bitmap;
}

}  // namespace giftpack
