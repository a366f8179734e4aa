#pragma once
// A hand-made puzzle on a TMove without a cut: rectangular (optionally
// notched) pieces whose sheets are filled directly. Shared by the board tests
// and the board benchmark.

#include <algorithm>

#include "board/Move.h"

namespace pzm::test {

struct TPuzzleSpec {
    int Columns = 3, Rows = 2;
    int PieceWidth = 40, PieceHeight = 30;
    int BoardWidth = 400, BoardHeight = 300;
    bool Notched = false;  // a transparent notch, a quarter of the box each way, in the top-left corner
};

// The image sheet's palette: 256 distinct colours, none black, white or the
// board colour.
inline TColor32 PaletteColor(int i) { return Rgb32(i, 255 - i, 0x80 | (i & 0x7F)); }

// Palette index at (lx, ly) of a piece's unrotated box: varies from piece to
// piece and pixel to pixel.
inline std::uint8_t PieceIndex(int index, int lx, int ly) {
    return static_cast<std::uint8_t>((index * 53 + lx * 5 + ly * 17) & 0xFF);
}
inline TColor32 PiecePixel(int index, int lx, int ly) { return PaletteColor(PieceIndex(index, lx, ly)); }

inline bool InNotch(const TPuzzleSpec& spec, int x, int y) {
    return x < spec.PieceWidth / 4 && y < spec.PieceHeight / 4;
}

// Builds the puzzle with every piece at its place in the picture shifted by
// (ox, oy), loose, stamps in Index order, in play, and draws the board.
inline void BuildRectPuzzle(TMove& b, const TPuzzleSpec& spec, int ox, int oy) {
    b.Columns = spec.Columns;
    b.Rows = spec.Rows;
    b.PieceCount = spec.Columns * spec.Rows;
    b.CreatePieces();
    const int w = spec.PieceWidth, h = spec.PieceHeight;
    b.SlotHeight = std::max(w, h);
    b.SlotWidth = (b.SlotHeight + 7) / 8 * 8;
    b.PictureWidth = b.PuzzleWidth = spec.Columns * w;
    b.PictureHeight = b.PuzzleHeight = spec.Rows * h;
    b.SheetWidth = spec.Columns * b.SlotWidth;
    b.SheetHeight = spec.Rows * b.SlotHeight;
    b.MaskSheet.SetSize(b.SheetWidth, b.SheetHeight);
    b.OutlineSheet.SetSize(b.SheetWidth, b.SheetHeight);
    b.ImageSheet.SetSize(b.SheetWidth, b.SheetHeight);
    b.ImageSheet.Palette.resize(256);
    for (int i = 0; i < 256; ++i) b.ImageSheet.Palette[static_cast<std::size_t>(i)] = PaletteColor(i);
    b.ScratchImage.SetSize(b.SlotWidth, b.SlotHeight);  // the rotation work area
    b.ScratchMask.SetSize(b.SlotWidth, b.SlotHeight);
    b.BoardWidth = spec.BoardWidth;
    b.BoardHeight = spec.BoardHeight;
    b.BoardColor = Rgb32(0x20, 0x40, 0x60);
    for (TFormPiece* p : b.PieceItems) {
        const int col = p->Index % spec.Columns, row = p->Index / spec.Columns;
        p->HomeX = col * w;
        p->HomeY = row * h;
        p->Width = w;
        p->Height = h;
        p->SheetX = col * b.SlotWidth;
        p->SheetY = row * b.SlotHeight;
        p->Stamp = p->Index;
        p->Shape = b.ShapeOf(p->Index);
        const auto inside = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < w && y < h && !(spec.Notched && InNotch(spec, x, y));
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!inside(x, y)) continue;
                b.MaskSheet.SetBit(p->SheetX + x, p->SheetY + y, false);
                b.ImageSheet.Row(p->SheetY + y)[p->SheetX + x] = PieceIndex(p->Index, x, y);
                // The piece's own line: its pixels next to the outside.
                const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
                if (edge) b.OutlineSheet.SetBit(p->SheetX + x, p->SheetY + y, false);
            }
        b.SetPosition(*p, ox + p->HomeX, oy + p->HomeY);
    }
    b.NextStamp = b.PieceCount;
    b.Mode = TMove::ModePlaying;
    b.Ready = true;
    b.ResizeBoard(spec.BoardWidth, spec.BoardHeight);
}

}  // namespace pzm::test
