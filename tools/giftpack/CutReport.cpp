/*
 * Describes a finished cut as JSON without changing the game. CutObject puts the report together:
 * it takes the grid and sheet numbers from the game, has the masks and the coloured pieces hashed,
 * and gets the piece list from PieceArray, which calls PieceObject for each entry. Two reports can
 * thus be compared by their digests, with no image data stored in them.
 */
#include "tools/giftpack/CutReport.h"

#include "pieces/Pieces.h"
#include "platform/Sha256.h"

namespace giftpack {

std::string MaskBlockDigest(const pzm::TPieces& game) {
    pzm::TSha256 sha;
    sha.Update(game.MaskBlock.data(), game.MaskBlock.size());
    return sha.HexDigest();
}

std::string ImageDigest(const pzm::TPieces& game) {
    pzm::TSha256 sha;
    std::vector<std::uint8_t> row;
    for (const pzm::TFormPiece* p : game.PieceItems) {
        // The buffer is reused from piece to piece and resized to exactly three bytes a pixel, so
        // no bytes of a wider piece before it enter the hash.
        row.resize(static_cast<std::size_t>(p->Width) * 3);
        // The box in colours: the sheet's pixels inside the piece, black around.
        pzm::TColorBitmap box(p->Width, p->Height);
        box.PaintIndexed(game.ImageSheet, game.MaskSheet,
                         pzm::TRect::FromSize(p->SheetX, p->SheetY, p->Width, p->Height), 0, 0);
        for (int y = 0; y < p->Height; ++y) {
            const pzm::TColor32* s = box.Row(y);
            for (int x = 0; x < p->Width; ++x) {
                // The channels are taken out one by one, which makes the digest independent of how
                // TColor32 lays them out in memory. Pixel 2 of a row fills bytes 6, 7 and 8.
                row[static_cast<std::size_t>(3 * x)] = static_cast<std::uint8_t>(pzm::Red32(s[x]));
                row[static_cast<std::size_t>(3 * x + 1)] = static_cast<std::uint8_t>(pzm::Green32(s[x]));
                row[static_cast<std::size_t>(3 * x + 2)] = static_cast<std::uint8_t>(pzm::Blue32(s[x]));
            }
            // Hashing row by row gives the same digest as hashing all the bytes at once. No sizes
            // or separators go in between.
            sha.Update(row.data(), row.size());
        }
    }
    return sha.HexDigest();
}

nlohmann::ordered_json PieceObject(const pzm::TFormPiece& p, bool withRotation) {
    nlohmann::ordered_json o = {
        {"index", p.Index}, {"homeX", p.HomeX},       {"homeY", p.HomeY}, {"width", p.Width}, {"height", p.Height},
        {"shape", p.Shape}, {"colorKey", p.ColorKey}, {"stamp", p.Stamp}, {"posX", p.PosX},   {"posY", p.PosY},
    };
    // Added after the fixed keys, so it comes last in the ordered object.
    if (withRotation) o["rotation"] = p.Rotation;
    return o;
}

nlohmann::ordered_json PieceArray(const pzm::TPieces& game, bool withRotation) {
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    for (const pzm::TFormPiece* p : game.PieceItems) pieces.push_back(PieceObject(*p, withRotation));
    return pieces;
}

nlohmann::ordered_json CutObject(const pzm::TPieces& game, std::uint32_t seedAfterCut, bool withRotation) {
    nlohmann::ordered_json pieces = PieceArray(game, withRotation);
    // The library makes an object of a list whose entries are all pairs starting with a string.
    // The seed after the cut comes from the caller, while randomSeedFinal is the generator's state
    // at the time of this call.
    return {
        {"columns", game.Columns},
        {"rows", game.Rows},
        {"pieceCount", game.PieceCount},
        {"pictureWidth", game.PictureWidth},
        {"pictureHeight", game.PictureHeight},
        {"puzzleWidth", game.PuzzleWidth},
        {"puzzleHeight", game.PuzzleHeight},
        {"slotWidth", game.SlotWidth},
        {"slotHeight", game.SlotHeight},
        {"sheetWidth", game.SheetWidth},
        {"sheetHeight", game.SheetHeight},
        {"sheetBytes", game.SheetBytes},
        {"randomSeedAfterCut", seedAfterCut},
        {"maskBlockSha256", MaskBlockDigest(game)},
        {"imageSha256", ImageDigest(game)},
        {"randomSeedFinal", game.Random.RandomSeed},
        {"pieces", std::move(pieces)},
    };
}

}  // namespace giftpack
