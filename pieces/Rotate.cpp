#include "pieces/Rotate.h"

#include <algorithm>
#include <cstring>

#include "pieces/Pieces.h"
#include "platform/Raster.h"
#include "platform/Shell.h"

namespace pzm {

// --- device-independent buffers ------------------------------------------------

namespace {

void Prepare(TDibBuffers& buffers, int w, int h, int bits) {
    buffers.Header = {w, h, bits};
    const std::size_t size = buffers.Header.PixelBytes();
    if (buffers.Source.size() < size) buffers.Source.resize(size);
    if (buffers.Destination.size() < size) buffers.Destination.resize(size);
}

// Memory row of image row y (bottom row first).
std::uint8_t* DibRow(std::vector<std::uint8_t>& pixels, const TDibHeader& h, int y) {
    return pixels.data() + static_cast<std::size_t>(h.Height - 1 - y) * h.RowBytes();
}
const std::uint8_t* DibRow(const std::vector<std::uint8_t>& pixels, const TDibHeader& h, int y) {
    return pixels.data() + static_cast<std::size_t>(h.Height - 1 - y) * h.RowBytes();
}

}  // namespace

void ReadDib(const TMonoBitmap& image, TDibBuffers& buffers) {
    Prepare(buffers, image.Width(), image.Height(), 1);
    const std::size_t n = std::min(buffers.Header.RowBytes(), static_cast<std::size_t>(image.Stride()));
    for (int y = 0; y < image.Height(); ++y) std::memcpy(DibRow(buffers.Source, buffers.Header, y), image.Row(y), n);
}

void ReadDib(const TColorBitmap& image, TDibBuffers& buffers) {
    Prepare(buffers, image.Width(), image.Height(), 32);
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(DibRow(buffers.Source, buffers.Header, y), image.Row(y), image.StrideBytes());
}

void WriteDib(const TDibBuffers& buffers, TMonoBitmap& image) {
    const std::size_t n = std::min(buffers.Header.RowBytes(), static_cast<std::size_t>(image.Stride()));
    for (int y = 0; y < image.Height(); ++y) std::memcpy(image.Row(y), DibRow(buffers.Destination, buffers.Header, y), n);
}

void WriteDib(const TDibBuffers& buffers, TColorBitmap& image) {
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(image.Row(y), DibRow(buffers.Destination, buffers.Header, y), image.StrideBytes());
}

// --- TRotate ----------------------------------------------------------------------

template <int Bits>
void TRotate::Turn(const TDibHeader& header, const std::uint8_t* source, std::uint8_t* destination, int w, int h,
                   int k) {
    const std::size_t rowBytes = header.RowBytes();
    const int height = header.Height;
    for (int m = FirstRow; m <= LastRow; ++m) {
        const int y = height - 1 - m;  // image row of memory row m
        const std::uint8_t* s = source + static_cast<std::size_t>(m) * rowBytes;
        for (int x = 0; x <= LastColumn; ++x) {
            int nx = 0, ny = 0;
            switch (k) {
                case 1: nx = h - 1 - y; ny = x; break;
                case 2: nx = w - 1 - x; ny = h - 1 - y; break;
                default: nx = y; ny = w - 1 - x; break;
            }
            std::uint8_t* d = destination + static_cast<std::size_t>(height - 1 - ny) * rowBytes;
            if constexpr (Bits == 1) {
                const std::uint8_t bit = static_cast<std::uint8_t>((s[x >> 3] >> (7 - (x & 7))) & 1);
                std::uint8_t& b = d[nx >> 3];
                b = static_cast<std::uint8_t>((b & ~(1u << (7 - (nx & 7)))) | (bit << (7 - (nx & 7))));
            } else if constexpr (Bits == 4) {
                const unsigned v = (x & 1) ? (s[x >> 1] & 0x0F) : (s[x >> 1] >> 4);
                std::uint8_t& b = d[nx >> 1];
                b = (nx & 1) ? static_cast<std::uint8_t>((b & 0xF0) | v) : static_cast<std::uint8_t>((b & 0x0F) | (v << 4));
            } else {
                constexpr int bytes = Bits / 8;
                std::memcpy(d + static_cast<std::size_t>(nx) * bytes, s + static_cast<std::size_t>(x) * bytes, bytes);
            }
        }
    }
}

void TRotate::Rotate(const TDibHeader& header, const std::uint8_t* source, std::uint8_t* destination, int w, int h,
                     int k) {
    LastColumn = w - 1;
    FirstRow = header.Height - h;
    LastRow = header.Height - 1;
    if (k < 1 || k > 3) return;
    switch (header.BitsPerPixel) {
        case 1: Turn<1>(header, source, destination, w, h, k); break;
        case 4: Turn<4>(header, source, destination, w, h, k); break;
        case 8: Turn<8>(header, source, destination, w, h, k); break;
        case 16: Turn<16>(header, source, destination, w, h, k); break;
        case 24: Turn<24>(header, source, destination, w, h, k); break;
        case 32: Turn<32>(header, source, destination, w, h, k); break;
        default: break;
    }
}

// --- the rotation pass ------------------------------------------------------------

void TPieces::TurnSlot(const TFormPiece& p, int s, int t, TMonoBitmap& sheet, TDibBuffers& buffers) {
    const TRect square = TRect::FromSize(p.SheetX, p.SheetY, s, s);
    ScratchMask.Copy(sheet, square, 0, 0);
    ReadDib(ScratchMask, buffers);
    // Outside the turned box the square keeps what it held.
    std::memcpy(buffers.Destination.data(), buffers.Source.data(), buffers.Header.PixelBytes());
    Rotator->Rotate(buffers.Header, buffers.Source.data(), buffers.Destination.data(), p.Width, p.Height, t);
    WriteDib(buffers, ScratchMask);
    sheet.Copy(ScratchMask, TRect::FromSize(0, 0, s, s), p.SheetX, p.SheetY);
}

void TPieces::TurnSlot(const TFormPiece& p, int s, int t, TColorBitmap& sheet, TDibBuffers& buffers) {
    const TRect square = TRect::FromSize(p.SheetX, p.SheetY, s, s);
    ScratchImage.Copy(sheet, square, 0, 0);
    ReadDib(ScratchImage, buffers);
    std::memcpy(buffers.Destination.data(), buffers.Source.data(), buffers.Header.PixelBytes());
    Rotator->Rotate(buffers.Header, buffers.Source.data(), buffers.Destination.data(), p.Width, p.Height, t);
    WriteDib(buffers, ScratchImage);
    sheet.Copy(ScratchImage, TRect::FromSize(0, 0, s, s), p.SheetX, p.SheetY);
}

void TPieces::RotatePiece(TFormPiece& p, int turns, TDibBuffers& buffers) {
    const int s = std::max(p.Width, p.Height);
    // Whole turns are left out, so that images, box and Rotation stay in step.
    const int t = (p.PendingTurns + turns) % 4;
    p.PendingTurns = 0;
    if (t == 0) return;
    TurnSlot(p, s, t, OutlineSheet, buffers);
    TurnSlot(p, s, t, MaskSheet, buffers);
    TurnSlot(p, s, t, ImageSheet, buffers);
    if (t & 1) std::swap(p.Width, p.Height);
    p.Rotation = static_cast<std::uint8_t>((p.Rotation + t) % 4);
}

void TPieces::RotatePieces(const TPieceList& list, int turns, bool showProgress) {
    TProgressScope progress(FProgress);
    std::unique_ptr<TBusyCursor> busy;
    if (list.size() > 1) busy = std::make_unique<TBusyCursor>(FShell);
    TDibBuffers buffers;
    const TDibHeader colour{ScratchImage.Width(), ScratchImage.Height(), 32};
    buffers.Source.reserve(colour.PixelBytes());
    buffers.Destination.reserve(colour.PixelBytes());
    for (std::size_t i = 0; i < list.size(); ++i) {
        RotatePiece(*list[i], turns, buffers);
        if (showProgress) FProgress.ShowProgress(static_cast<int>(i) + 1, PieceCount, "Rotating: ");
    }
}

void TPieces::SetAllTurns(bool random) {
    for (TFormPiece* p : PieceItems) {
        if (random) {
            if (!p->Joined) p->PendingTurns = static_cast<std::uint8_t>(Random.RandomBelow(4));
        } else {
            p->PendingTurns = p->Rotation;
            p->Rotation = 0;
        }
    }
    RotatePieces(PieceItems, 0, RotationEnabled);
}

}  // namespace pzm
