/*
 * Turns the images of pieces by quarter turns inside their own slots of the three sheets.
 * SetAllTurns records the turns due in PendingTurns, RotatePieces shares the list out among
 * threads, and RotatePiece brings the sheets, the box and Rotation forward together. Each slot
 * square travels from the sheet to a scratch bitmap, through ReadDib into a bottom-up buffer,
 * through TRotate into a second buffer, and back the same way. The scratch bitmaps, buffers and
 * rotator hold state between those steps, so threads must not share them.
 */
#include "pieces/Rotate.h"

#include <algorithm>
#include <cstring>

#include "pieces/Pieces.h"
#include "pieces/Workers.h"
#include "platform/Raster.h"
#include "platform/Shell.h"

namespace pzm {

// --- device-independent buffers ------------------------------------------------

namespace {

// The buffers grow but never shrink, because one pair serves both the 1-bit masks and the 8-bit
// images in turn. Bytes from the previous use may remain in them.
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

// Fills Source alone. The bitmap's stride and the 4-byte padded buffer row may differ in length,
// so the shorter one limits the copy.
void ReadDib(const TMonoBitmap& image, TDibBuffers& buffers, int rows) {
    Prepare(buffers, image.Width(), image.Height(), 1);
    const std::size_t n = std::min(buffers.Header.RowBytes(), static_cast<std::size_t>(image.Stride()));
    for (int y = 0; y < rows; ++y) std::memcpy(DibRow(buffers.Source, buffers.Header, y), image.Row(y), n);
}

void ReadDib(const TColorBitmap& image, TDibBuffers& buffers, int rows) {
    Prepare(buffers, image.Width(), image.Height(), 32);
    for (int y = 0; y < rows; ++y)
        std::memcpy(DibRow(buffers.Source, buffers.Header, y), image.Row(y), image.StrideBytes());
}

// Relies on the Header set by the ReadDib before it, so image must have the size that was read.
void WriteDib(const TDibBuffers& buffers, TMonoBitmap& image, int rows) {
    const std::size_t n = std::min(buffers.Header.RowBytes(), static_cast<std::size_t>(image.Stride()));
    for (int y = 0; y < rows; ++y) std::memcpy(image.Row(y), DibRow(buffers.Destination, buffers.Header, y), n);
}

void WriteDib(const TDibBuffers& buffers, TColorBitmap& image, int rows) {
    for (int y = 0; y < rows; ++y)
        std::memcpy(image.Row(y), DibRow(buffers.Destination, buffers.Header, y), image.StrideBytes());
}

// Copies Width bytes and leaves the row padding alone: a width of 50 has buffer rows of 52 bytes.
void ReadDib(const TIndexedBitmap& image, TDibBuffers& buffers, int rows) {
    Prepare(buffers, image.Width(), image.Height(), 8);
    for (int y = 0; y < rows; ++y)
        std::memcpy(DibRow(buffers.Source, buffers.Header, y), image.Row(y), static_cast<std::size_t>(image.Width()));
}

void WriteDib(const TDibBuffers& buffers, TIndexedBitmap& image, int rows) {
    for (int y = 0; y < rows; ++y)
        std::memcpy(image.Row(y), DibRow(buffers.Destination, buffers.Header, y),
                    static_cast<std::size_t>(image.Width()));
}

namespace {

// The destination starts as a copy of the source over the top rows, so that
// the square outside the turned box keeps what it held.
void CopyTopRows(TDibBuffers& buffers, int rows) {
    // The top image rows lie at the end of a bottom-up buffer: with Height 60 and 40 rows, the
    // copy starts 20 rows in. A 50x30 box turned once covers 30x50, so columns 30 to 49 of the
    // square are not written by the turn and would otherwise hold stale bytes.
    const std::size_t rowBytes = buffers.Header.RowBytes();
    const std::size_t from = static_cast<std::size_t>(buffers.Header.Height - rows) * rowBytes;
    std::memcpy(buffers.Destination.data() + from, buffers.Source.data() + from,
                static_cast<std::size_t>(rows) * rowBytes);
}

}  // namespace

// --- TRotate ----------------------------------------------------------------------

template <int Bits>
void TRotate::Turn(const TDibHeader& header, const std::uint8_t* source, std::uint8_t* destination, int w, int h,
                   int k) {
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(header.RowBytes());
    const int height = header.Height;
    // Source and destination must be separate buffers, as a turn in place would overwrite pixels
    // not yet read. With Height 60, a 50x30 box and k = 1, image row 0 has r0 = 59 and c0 = 29:
    // its pixel 0 lands at column 29 of image row 0, and its pixel 49 in memory row 10, which is
    // image row 49.
    for (int m = FirstRow; m <= LastRow; ++m) {
        const int y = height - 1 - m;  // image row of memory row m
        const std::uint8_t* s = source + m * rowBytes;
        // Pixel x of this row goes to memory row r0 + x * dr, column c0 + x * dc.
        int r0 = 0, dr = 0, c0 = 0, dc = 0;
        switch (k) {
            case 1:
                r0 = height - 1;
                dr = -1;
                c0 = h - 1 - y;
                break;  // (h - 1 - y, x)
            case 2:
                r0 = height - h + y;
                c0 = w - 1;
                dc = -1;
                break;  // (w - 1 - x, h - 1 - y)
            default:
                r0 = height - w;
                dr = 1;
                c0 = y;
                break;  // (y, w - 1 - x)
        }
        for (int x = 0; x <= LastColumn; ++x) {
            std::uint8_t* d = destination + (r0 + x * dr) * rowBytes;
            const int nx = c0 + x * dc;
            if constexpr (Bits == 1) {
                // The leftmost pixel is the top bit: x = 10 is read from byte 1, shifted down by
                // 5. The write clears the target bit first and keeps the other seven, which belong
                // to other pixels.
                const unsigned bit = (s[x >> 3] >> (7 - (x & 7))) & 1u;
                std::uint8_t& b = d[nx >> 3];
                b = static_cast<std::uint8_t>((b & ~(1u << (7 - (nx & 7)))) | (bit << (7 - (nx & 7))));
            } else if constexpr (Bits == 4) {
                const unsigned v = (x & 1) ? (s[x >> 1] & 0x0Fu) : (s[x >> 1] >> 4);
                std::uint8_t& b = d[nx >> 1];
                b = (nx & 1) ? static_cast<std::uint8_t>((b & 0xF0u) | v)
                             : static_cast<std::uint8_t>((b & 0x0Fu) | (v << 4));
            } else {
                constexpr int bytes = Bits / 8;
                std::memcpy(d + static_cast<std::ptrdiff_t>(nx) * bytes, s + static_cast<std::ptrdiff_t>(x) * bytes,
                            bytes);
            }
        }
    }
}

// Nothing is clipped, so the turned box has to fit: for k = 1 or 3, w must not exceed the image
// height nor h its width. The row and column limits are kept in members that Turn reads, which
// ties a rotator to one call at a time.
void TRotate::Rotate(const TDibHeader& header, const std::uint8_t* source, std::uint8_t* destination, int w, int h,
                     int k) {
    LastColumn = w - 1;
    FirstRow = header.Height - h;
    LastRow = header.Height - 1;
    if (k < 1 || k > 3) return;
    switch (header.BitsPerPixel) {
        case 1:
            Turn<1>(header, source, destination, w, h, k);
            break;
        case 4:
            Turn<4>(header, source, destination, w, h, k);
            break;
        case 8:
            Turn<8>(header, source, destination, w, h, k);
            break;
        case 16:
            Turn<16>(header, source, destination, w, h, k);
            break;
        case 24:
            Turn<24>(header, source, destination, w, h, k);
            break;
        case 32:
            Turn<32>(header, source, destination, w, h, k);
            break;
        default:
            break;
    }
}

// --- the rotation pass ------------------------------------------------------------

namespace {

// One slot's S x S square through the scratch bitmap of its depth, turned by
// the rotator and written back in place.
template <class TBitmap>
void TurnSquare(const TFormPiece& p, int s, int t, TBitmap& sheet, TBitmap& scratch, TRotate& rotator,
                TDibBuffers& buffers) {
    // s is the longer side of the box, so the square holds the piece both before and after the
    // turn.
    scratch.Copy(sheet, TRect::FromSize(p.SheetX, p.SheetY, s, s), 0, 0);
    ReadDib(scratch, buffers, s);
    CopyTopRows(buffers, s);
    rotator.Rotate(buffers.Header, buffers.Source.data(), buffers.Destination.data(), p.Width, p.Height, t);
    WriteDib(buffers, scratch, s);
    sheet.Copy(scratch, TRect::FromSize(0, 0, s, s), p.SheetX, p.SheetY);
}

}  // namespace

void TPieces::RotatePiece(TFormPiece& p, int turns, TTurnScratch& scratch) {
    const int s = std::max(p.Width, p.Height);
    // Whole turns are left out, so that images, box and Rotation stay in step.
    const int t = (p.PendingTurns + turns) % 4;
    // Cleared even when the sum is a whole number of turns, so that the next pass does not apply
    // it again.
    p.PendingTurns = 0;
    if (t == 0) return;
    // The masks say which pixels of the image sheet count, so all three sheets must take the same
    // turn.
    TurnSquare(p, s, t, OutlineSheet, scratch.Mask, scratch.Rotator, scratch.Buffers);
    TurnSquare(p, s, t, MaskSheet, scratch.Mask, scratch.Rotator, scratch.Buffers);
    TurnSquare(p, s, t, ImageSheet, scratch.Image, scratch.Rotator, scratch.Buffers);
    // Done after the sheets, which need the old box. PosX and PosY stay, so a 50x30 piece becomes
    // 30x50 about its top-left corner, not its centre.
    if (t & 1) std::swap(p.Width, p.Height);
    p.Rotation = static_cast<std::uint8_t>((p.Rotation + t) % 4);
}

void TPieces::RotatePieces(const TPieceList& list, int turns, bool showProgress) {
    TProgressScope progress(FProgress);
    std::unique_ptr<TBusyCursor> busy;
    if (list.size() > 1) busy = std::make_unique<TBusyCursor>(FShell);
    // The mask scratch's buffers are the larger: a row of bits rounds up to 4 bytes.
    const TDibHeader colour{ScratchImage.Width(), ScratchImage.Height(), 8};
    // Handles the items from begin up to but not including end. A piece listed twice would take
    // turns twice, and perhaps on two threads at once.
    const auto turn = [&](TTurnScratch& scratch, int begin, int end) {
        scratch.Buffers.Source.reserve(colour.PixelBytes());
        scratch.Buffers.Destination.reserve(colour.PixelBytes());
        for (int i = begin; i < end; ++i) RotatePiece(*list[static_cast<std::size_t>(i)], turns, scratch);
    };
    const int count = static_cast<int>(list.size());
    // An empty list or a single piece stays on the calling thread and can borrow the shared
    // scratch bitmaps and Rotator.
    if (count <= 1) {
        TTurnScratch scratch{ScratchImage, ScratchMask, *Rotator, {}};
        turn(scratch, 0, count);
        if (showProgress && count == 1) FProgress.ShowProgress(1, PieceCount, "Rotating: ");
        return;
    }
    // Pieces turn within their own slots: each thread with its own scratch.
    TWorkers(WorkerThreads)
        .For(
            count, static_cast<std::int64_t>(count) * colour.Width * colour.Height * 3,
            [&](int begin, int end) {
                // ScratchImage and ScratchMask only lend their sizes here; their pixels are not
                // touched by the threads.
                TIndexedBitmap image(ScratchImage.Width(), ScratchImage.Height());
                TMonoBitmap mask;
                mask.SetSize(ScratchMask.Width(), ScratchMask.Height());
                TRotate rotator;
                TTurnScratch scratch{image, mask, rotator, {}};
                turn(scratch, begin, end);
            },
            [&](int done) {
                if (showProgress) FProgress.ShowProgress(done, PieceCount, "Rotating: ");
            });
}

void TPieces::SetAllTurns(bool random) {
    for (TFormPiece* p : PieceItems) {
        if (random) {
            // Joined pieces draw no number, so which pieces are joined affects the turns the later
            // ones get. The draw is added to the present Rotation.
            if (!p->Joined) p->PendingTurns = static_cast<std::uint8_t>(Random.RandomBelow(4));
        } else {
            // Expects upright images and boxes, as after a redraw. A piece with Rotation 3 gets
            // PendingTurns 3 and Rotation 0, and the pass below turns it and brings Rotation back
            // to 3.
            p->PendingTurns = p->Rotation;
            p->Rotation = 0;
        }
    }
    // With turns at 0 just the pending turns are applied. RotationEnabled decides whether progress
    // is shown, not whether pieces turn.
    RotatePieces(PieceItems, 0, RotationEnabled);
}

}  // namespace pzm
