#pragma once
// TRotate: quarter turns of the box at the top-left of a device-independent
// pixel buffer (rows bottom first, each padded to 4 bytes), for 1, 4, 8, 16,
// 24 and 32 bits per pixel; pixel values pass unchanged.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pzm {

class TColorBitmap;
class TIndexedBitmap;
class TMonoBitmap;
class TRotate;

// The header of a device-independent buffer: the image size (bottom row
// first) and its depth.
struct TDibHeader {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;

    std::size_t RowBytes() const { return ((static_cast<std::size_t>(Width) * BitsPerPixel + 31) / 32) * 4; }
    std::size_t PixelBytes() const { return RowBytes() * static_cast<std::size_t>(Height); }
};

// Work buffers of one rotation pass, sized once for the larger scratch image.
struct TDibBuffers {
    TDibHeader Header;
    std::vector<std::uint8_t> Source;
    std::vector<std::uint8_t> Destination;
};

// What one thread turns pieces with: the scratch bitmaps of a slot, a
// rotator and the buffers.
struct TTurnScratch {
    TIndexedBitmap& Image;
    TMonoBitmap& Mask;
    TRotate& Rotator;
    TDibBuffers Buffers;
};

// Device-independent forms of the top rows of the scratch bitmaps and back
// (whole rows; the buffers are sized for the whole image).
void ReadDib(const TMonoBitmap& image, TDibBuffers& buffers, int rows);
void ReadDib(const TColorBitmap& image, TDibBuffers& buffers, int rows);
void WriteDib(const TDibBuffers& buffers, TMonoBitmap& image, int rows);
void WriteDib(const TDibBuffers& buffers, TColorBitmap& image, int rows);
void ReadDib(const TIndexedBitmap& image, TDibBuffers& buffers, int rows);
void WriteDib(const TDibBuffers& buffers, TIndexedBitmap& image, int rows);

class TRotate {
public:
    int LastColumn = 0;  // box width - 1
    int FirstRow = 0;    // memory rows of the box: image height - box height ..
    int LastRow = 0;     // .. image height - 1

    // Turns the w x h box at the image's top-left by k quarter turns clockwise
    // from source into destination; any other k, or depth, writes nothing.
    void Rotate(const TDibHeader& header, const std::uint8_t* source, std::uint8_t* destination, int w, int h, int k);

private:
    template <int Bits>
    void Turn(const TDibHeader& header, const std::uint8_t* source, std::uint8_t* destination, int w, int h, int k);
};

}  // namespace pzm
