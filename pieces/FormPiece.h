#pragma once
// One jigsaw piece: plain data, every field zero when created.

#include <cstdint>

#include "platform/Geometry.h"

namespace pzm {

enum TShape : std::uint8_t {
    ShapeCorner = 0,
    ShapeTop = 1,
    ShapeRight = 2,
    ShapeBottom = 3,
    ShapeLeft = 4,
    ShapeInterior = 5
};

struct TFormPiece {
    int Index = 0;  // grid cell, row-major
    int HomeX = 0;  // bounding box in puzzle pixels (the cut picture), unrotated
    int HomeY = 0;
    double RefX = 0;  // PosX in picture units: PosX * PictureWidth / BoardWidth
    double RefY = 0;
    int PosX = 0;  // bounding box top-left on the board, board pixels
    int PosY = 0;
    int SheetX = 0;  // slot top-left in the three sheets
    int SheetY = 0;
    int Width = 0;  // current box size; odd quarter turns swap them
    int Height = 0;
    std::int32_t Stamp = 0;  // group identity and stacking key
    std::int32_t ColorKey = 0;
    std::uint16_t RandomKey = 0;
    std::uint8_t Rotation = 0;      // quarter turns clockwise the images carry
    std::uint8_t PendingTurns = 0;  // turns the next rotation pass applies
    bool Joined = false;
    bool Complete = false;
    bool Lifted = false;
    bool Placed = false;
    std::uint8_t Shape = 0;  // TShape

    void MoveBy(int dx, int dy) {
        PosX += dx;
        PosY += dy;
    }
    TRect BoardRect() const { return {PosX, PosY, PosX + Width, PosY + Height}; }
    bool IsSettled() const { return Joined || Placed; }
};

}  // namespace pzm
