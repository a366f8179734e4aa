#include "tools/giftpack/CutReport.h"

#include "pieces/Pieces.h"
#include "tools/giftpack/Sha256.h"

namespace giftpack {

std::string MaskBlockDigest(const pzm::TPieces& game) {
    TSha256 sha;
    sha.Update(game.MaskBlock.data(), game.MaskBlock.size());
    return sha.HexDigest();
}

std::string ImageDigest(const pzm::TPieces& game) {
    TSha256 sha;
    std::vector<std::uint8_t> row;
    for (const pzm::TFormPiece* p : game.PieceItems) {
        row.resize(static_cast<std::size_t>(p->Width) * 3);
        for (int y = 0; y < p->Height; ++y) {
            const pzm::TColor32* s = game.ImageSheet.Row(p->SheetY + y) + p->SheetX;
            for (int x = 0; x < p->Width; ++x) {
                row[static_cast<std::size_t>(3 * x)] = static_cast<std::uint8_t>(pzm::Red32(s[x]));
                row[static_cast<std::size_t>(3 * x + 1)] = static_cast<std::uint8_t>(pzm::Green32(s[x]));
                row[static_cast<std::size_t>(3 * x + 2)] = static_cast<std::uint8_t>(pzm::Blue32(s[x]));
            }
            sha.Update(row.data(), row.size());
        }
    }
    return sha.HexDigest();
}

void WriteGridFields(TJson& json, const pzm::TPieces& game) {
    json.Field("columns", game.Columns)
        .Field("rows", game.Rows)
        .Field("pieceCount", game.PieceCount)
        .Field("pictureWidth", game.PictureWidth)
        .Field("pictureHeight", game.PictureHeight)
        .Field("puzzleWidth", game.PuzzleWidth)
        .Field("puzzleHeight", game.PuzzleHeight)
        .Field("slotWidth", game.SlotWidth)
        .Field("slotHeight", game.SlotHeight)
        .Field("sheetWidth", game.SheetWidth)
        .Field("sheetHeight", game.SheetHeight)
        .Field("sheetBytes", game.SheetBytes);
}

void WritePieceList(TJson& json, const pzm::TPieces& game) {
    json.Key("pieces").BeginArray();
    for (const pzm::TFormPiece* p : game.PieceItems) {
        json.BeginObject()
            .Field("index", p->Index)
            .Field("homeX", p->HomeX)
            .Field("homeY", p->HomeY)
            .Field("width", p->Width)
            .Field("height", p->Height)
            .Field("shape", p->Shape)
            .Field("colorKey", p->ColorKey)
            .Field("stamp", p->Stamp)
            .Field("posX", p->PosX)
            .Field("posY", p->PosY)
            .EndObject();
    }
    json.EndArray();
}

}  // namespace giftpack
