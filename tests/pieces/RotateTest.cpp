/*
 * Checks quarter turns and re-cuts by reading pixels back and comparing them with values worked
 * out independently. The first test drives TRotate on raw bottom-up buffers through GetPixel and
 * SetPixel. The others cut a synthetic picture into pieces with fixed seeds and compare snapshots
 * of the sheets taken before and after an operation. Those snapshots read the sheets through each
 * piece's current slot position and size, so they follow a piece when its box changes shape. Knob
 * directions are measured from the mask sheet, and that needs upright pieces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pieces/Pieces.h"
#include "pieces/Rotate.h"
#include "platform/Errors.h"
#include "tests/pieces/PiecesFixture.h"

namespace pzm {
namespace {

// Pixel value (x, y) of a device-independent buffer of the given depth.
unsigned GetPixel(const TDibHeader& h, const std::vector<std::uint8_t>& buf, int x, int y) {
    // Rows are stored bottom up: y = 0 is the last row of the buffer, so in a 40-row image it
    // starts at 39 * RowBytes().
    const std::uint8_t* row = buf.data() + static_cast<std::size_t>(h.Height - 1 - y) * h.RowBytes();
    switch (h.BitsPerPixel) {
        case 1:
            // The leftmost pixel sits in the highest bit, so x = 0 is shifted down by 7 and x = 7
            // by 0.
            return (row[x / 8] >> (7 - x % 8)) & 1;
        case 4:
            // Two pixels share a byte, the even x in the high half and the odd x in the low half.
            return x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
        default: {
            unsigned v = 0;
            // Whole-byte depths are put together with the lowest byte first; at 24 bits, x = 5
            // starts at byte 15.
            for (int i = 0; i < h.BitsPerPixel / 8; ++i) v |= unsigned{row[x * h.BitsPerPixel / 8 + i]} << (8 * i);
            return v;
        }
    }
}

// Uses the same layout as GetPixel, so a value written here reads back unchanged as long as it
// fits the depth.
void SetPixel(const TDibHeader& h, std::vector<std::uint8_t>& buf, int x, int y, unsigned v) {
    std::uint8_t* row = buf.data() + static_cast<std::size_t>(h.Height - 1 - y) * h.RowBytes();
    switch (h.BitsPerPixel) {
        case 1:
            // Clears and sets just one bit, because the other seven belong to neighbouring pixels
            // that must survive the write.
            row[x / 8] = static_cast<std::uint8_t>((row[x / 8] & ~(0x80 >> x % 8)) | ((v & 1) << (7 - x % 8)));
            break;
        case 4:
            row[x / 2] =
                static_cast<std::uint8_t>(x % 2 ? (row[x / 2] & 0xF0) | (v & 15) : (row[x / 2] & 15) | (v & 15) << 4);
            break;
        default:
            for (int i = 0; i < h.BitsPerPixel / 8; ++i)
                row[x * h.BitsPerPixel / 8 + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

TEST(TRotate, TurnsTheBoxAtTheTopLeftInEveryDepth) {
    // A 40 x 30 box in a 48 x 40 image; every pixel of it distinct (within the depth).
    const int w = 40, h = 30;
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        const TDibHeader header{48, 40, bits};
        // A 32-bit unsigned value can't be shifted by 32, so the full mask is written out for that
        // depth.
        const unsigned valueMask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        const auto value = [&](int x, int y) {
            // The cast comes before the large multiplication so that it wraps as unsigned
            // arithmetic. Both coordinate factors and the multiplier are odd, so at 1 bit the
            // pattern is a checkerboard of x + y.
            return (static_cast<unsigned>(x * 7919 + y * 104729) * 2654435761u) & valueMask;
        };
        std::vector<std::uint8_t> source(header.PixelBytes());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) SetPixel(header, source, x, y, value(x, y));
        for (int k = 1; k <= 3; ++k) {
            // The destination starts with a known filler, which lets the test notice writes
            // outside the turned box.
            std::vector<std::uint8_t> destination(header.PixelBytes(), 0x5A);
            TRotate rotate;
            rotate.Rotate(header, source.data(), destination.data(), w, h, k);
            // These bounds describe the source box in stored rows and are the same for each k: 40
            // columns end at 39, and the top 30 of 40 bottom-up rows are 10 to 39.
            EXPECT_EQ(rotate.LastColumn, 39);
            EXPECT_EQ(rotate.FirstRow, 10);
            EXPECT_EQ(rotate.LastRow, 39);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Turns are clockwise. The corner (0, 0) of the 40 x 30 box goes to (29, 0)
                    // for k = 1, to (39, 29) for k = 2 and to (0, 39) for k = 3.
                    const int nx = k == 1 ? h - 1 - y : k == 2 ? w - 1 - x : y;
                    const int ny = k == 1 ? x : k == 2 ? h - 1 - y : w - 1 - x;
                    ASSERT_EQ(GetPixel(header, destination, nx, ny), value(x, y)) << bits << " bits, k " << k;
                }
            // Outside the turned box nothing is written.
            const int tw = k == 2 ? w : h, th = k == 2 ? h : w;
            // Compared pixel by pixel rather than by bytes, since at low depths the box edge can
            // fall inside a byte: a 30-pixel row at 1 bit ends within the byte of pixels 24 to 31.
            const std::vector<std::uint8_t> fresh(header.PixelBytes(), 0x5A);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 48; ++x) {
                    if (x < tw && y < th) continue;
                    ASSERT_EQ(GetPixel(header, destination, x, y), GetPixel(header, fresh, x, y))
                        << bits << " bits, k " << k << " at " << x << "," << y;
                }
        }
        // Turn counts outside 1 to 3 and a depth of 2 bits must leave the destination as it was,
        // without an error.
        std::vector<std::uint8_t> untouched(header.PixelBytes(), 0x33);
        TRotate rotate;
        for (int k : {0, 4, -1}) rotate.Rotate(header, source.data(), untouched.data(), w, h, k);
        rotate.Rotate({48, 40, 2}, source.data(), untouched.data(), w, h, 1);
        EXPECT_EQ(untouched, std::vector<std::uint8_t>(header.PixelBytes(), 0x33));
    }
}

// The pixels of a piece's box in the three sheets.
struct TSnapshot {
    // Pixels are listed row by row without the box size, so equality alone doesn't tell a box from
    // another shape with the same sequence. In the mask a clear bit means inside the piece.
    std::vector<TColor32> image;
    std::vector<bool> outline, mask;
    friend bool operator==(const TSnapshot&, const TSnapshot&) = default;
};

TSnapshot Snap(const TPieces& game, const TFormPiece& p) {
    TSnapshot s;
    for (int r = 0; r < p.Height; ++r)
        for (int c = 0; c < p.Width; ++c) {
            s.image.push_back(game.ImageSheet.Pixel(p.SheetX + c, p.SheetY + r));
            s.outline.push_back(game.OutlineSheet.Bit(p.SheetX + c, p.SheetY + r));
            s.mask.push_back(game.MaskSheet.Bit(p.SheetX + c, p.SheetY + r));
        }
    return s;
}

// Snapshots follow the order of PieceItems, so two results can be compared only if both lists hold
// the pieces in the same order.
std::vector<TSnapshot> SnapAll(const TPieces& game) {
    std::vector<TSnapshot> v;
    for (const TFormPiece* p : game.PieceItems) v.push_back(Snap(game, *p));
    return v;
}

TEST(RotatePieces, FourQuarterTurnsOrOneAndThreeGiveBackEveryPixel) {
    test::TBuilt built(260, 200, 30, 8, 31337);
    TPieces& game = *built;
    const std::vector<TSnapshot> before = SnapAll(game);
    // Filled in list order but looked up by Index below, which relies on PieceItems being in index
    // order.
    std::vector<std::pair<int, int>> sizes;
    for (const TFormPiece* p : game.PieceItems) sizes.emplace_back(p->Width, p->Height);

    game.RotatePieces(game.PieceItems, 1, true);
    for (const TFormPiece* p : game.PieceItems) {
        EXPECT_EQ(p->Rotation, 1);
        // Height and Width are swapped on purpose: a quarter turn exchanges the sides of the box.
        EXPECT_EQ(std::pair(p->Height, p->Width), sizes[static_cast<std::size_t>(p->Index)]);
    }
    EXPECT_EQ(built.Shell.Status.back(), "");
    // Zero means that each BeginBusy was matched by an EndBusy.
    EXPECT_EQ(built.Shell.Busy, 0);
    // With the turn above this makes four, a full circle.
    for (int i = 0; i < 3; ++i) game.RotatePieces(game.PieceItems, 1, false);
    EXPECT_EQ(SnapAll(game), before);

    game.RotatePieces(game.PieceItems, 1, false);
    game.RotatePieces(game.PieceItems, 3, false);
    EXPECT_EQ(SnapAll(game), before);
    // Rotation wraps at four: 1 + 3 ends at 0, not 4.
    for (const TFormPiece* p : game.PieceItems) EXPECT_EQ(p->Rotation, 0);
}

TEST(RotatePieces, AQuarterTurnMovesTheTopRightCornerToTheBottomRight) {
    test::TBuilt built(260, 200, 30, 8, 31337);
    TPieces& game = *built;
    TFormPiece& p = *game.PieceItems[7];
    const TSnapshot before = Snap(game, p);
    const int w = p.Width, h = p.Height;
    p.PosX = 123;
    p.PosY = 45;
    p.PendingTurns = 1;
    // The turn count argument is 0, so the turn comes from the piece's own PendingTurns, which the
    // call uses up.
    game.RotatePieces({&p}, 0, false);
    EXPECT_EQ(p.PendingTurns, 0);
    EXPECT_EQ(p.PosX, 123);
    // Must hold before the loop, because the target index below takes h as the new row length.
    ASSERT_EQ(p.Width, h);
    const TSnapshot after = Snap(game, p);
    // (x, y) -> (h - 1 - y, x): every pixel of the three images.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For a box 4 wide and 3 high, the top right pixel (3, 0) has index 3 and lands at (2,
            // 3), index 3 * 3 + 2 = 11, the last pixel of the turned box.
            const std::size_t from = static_cast<std::size_t>(y * w + x),
                              to = static_cast<std::size_t>(x * h + h - 1 - y);
            ASSERT_EQ(after.image[to], before.image[from]);
            ASSERT_EQ(after.outline[to], before.outline[from]);
            ASSERT_EQ(after.mask[to], before.mask[from]);
        }
}

TEST(SetAllTurns, TurnsLoosePiecesAtRandomWithOneDrawEach) {
    test::TBuilt built(260, 200, 30, 8, 31337);
    TPieces& game = *built;
    game.PieceItems[0]->Joined = true;
    game.PieceItems[1]->Joined = true;
    const auto rotating = [&] {
        return std::count(built.Shell.Status.begin(), built.Shell.Status.end(), "Rotating: 100%");
    };
    game.SetAllTurns(false);  // progress only while the option is on
    EXPECT_EQ(rotating(), 0);
    game.RotationEnabled = true;
    // Taken just before the call, so that a second generator can replay the same draws.
    const std::uint32_t seed = game.Random.RandomSeed;
    game.SetAllTurns(true);
    EXPECT_EQ(rotating(), 1);
    EXPECT_EQ(built.Shell.Status.back(), "");
    TRandom expected{seed};
    for (const TFormPiece* p : game.PieceItems)
        EXPECT_EQ(p->Rotation, p->Joined ? 0 : expected.RandomBelow(4)) << p->Index;
    // Equal seeds show that joined pieces used no draw: the conditional above calls RandomBelow
    // for loose pieces only.
    EXPECT_EQ(game.Random.RandomSeed, expected.RandomSeed);
}

// For every edge between grid neighbours, read off the mask sheet along the
// middle of the edge against the undisplaced line: whether a horizontal
// edge's knob points down (the upper piece reaches below the line), and
// whether a vertical edge's knob points right.
struct TKnobs {
    std::vector<bool> down, right;
    friend bool operator==(const TKnobs&, const TKnobs&) = default;
};

// Pieces must be upright, because the home box is laid over the sheet slot without regard to
// Rotation. Results come in PieceItems order, one entry for each inner edge.
TKnobs KnobDirections(const TPieces& game) {
    // Takes picture coordinates; points outside the piece's box count as outside, so the walks
    // below can't leave its slot.
    const auto inside = [&](const TFormPiece& p, int x, int y) {
        const int c = x - p.HomeX, r = y - p.HomeY;
        return c >= 0 && r >= 0 && c < p.Width && r < p.Height && !game.MaskSheet.Bit(p.SheetX + c, p.SheetY + r);
    };
    TKnobs v;
    const int W = game.PuzzleWidth, H = game.PuzzleHeight, C = game.Columns, R = game.Rows;
    for (const TFormPiece* p : game.PieceItems) {
        const int i = p->Index / C, j = p->Index % C;
        // Centre of the cell. With 400 x 300 pixels in 4 x 3 cells, piece 5 has i = 1 and j = 1,
        // which gives (150, 150).
        const int cx = (2 * j + 1) * W / (2 * C), cy = (2 * i + 1) * H / (2 * R);
        if (i + 1 < R) {
            int y = cy;
            while (inside(*p, cx, y + 1)) ++y;
            // The walk stops at the last pixel still inside. For piece 5 the straight line is at y
            // = 200, so ending beyond it means the piece has the tab and ending short of it means
            // a notch.
            v.down.push_back(y > (i + 1) * H / R);
        }
        if (j + 1 < C) {
            int x = cx;
            while (inside(*p, x + 1, cy)) ++x;
            v.right.push_back(x > (j + 1) * W / C);
        }
    }
    return v;
}

TEST(ChangePieceSize, KeepsTheTabDirectionsAndEveryPiecesTurn) {
    for (int irregularity : {0, 1}) {
        test::TBuilt built(400, 300, 12, irregularity, 8080);
        TPieces& game = *built;
        const TKnobs directions = KnobDirections(game);
        // A 4 x 3 grid has 4 * 2 = 8 inner horizontal edges and 3 * 3 = 9 inner vertical ones.
        ASSERT_EQ(directions.down.size(), 8u);
        ASSERT_EQ(directions.right.size(), 9u);
        if (irregularity == 0) {
            // Horizontal knobs point down, vertical knobs left.
            EXPECT_EQ(directions.down, std::vector<bool>(8, true));
            EXPECT_EQ(directions.right, std::vector<bool>(9, false));
        } else {
            // Random directions: some of each.
            EXPECT_NE(directions.down, std::vector<bool>(8, true));
            EXPECT_NE(directions.right, std::vector<bool>(9, false));
        }
        const std::uint32_t seedAfterBuild = game.Random.RandomSeed;
        const std::int32_t key5 = game.PieceItems[5]->ColorKey;
        // Index % 4 gives the pieces all four possible turns, so the re-cut has to restore each of
        // them.
        for (TFormPiece* p : game.PieceItems) p->PendingTurns = static_cast<std::uint8_t>(p->Index % 4);
        game.RotatePieces(game.PieceItems, 0, false);

        game.ChangePieceSize(50);
        EXPECT_EQ(game.PuzzleWidth, 200);
        EXPECT_EQ(game.PuzzleHeight, 150);
        EXPECT_EQ(game.Picture.Width(), 200);
        EXPECT_EQ(game.Picture.Index(37, 21), game.OverlayPicture.Index(74, 42));  // nearest neighbour
        EXPECT_EQ(game.Random.RandomSeed, seedAfterBuild);                         // the same draws again
        EXPECT_EQ(game.PieceItems[5]->ColorKey, key5);
        for (const TFormPiece* p : game.PieceItems) EXPECT_EQ(p->Rotation, p->Index % 4);

        // Upright again, the pieces are those of a plain re-cut at 50 %.
        for (TFormPiece* p : game.PieceItems) p->PendingTurns = static_cast<std::uint8_t>((4 - p->Rotation) % 4);
        // The pending turns complete the circle: a rotation of 1 gets 3 more, and % 4 keeps an
        // upright piece at 0.
        game.RotatePieces(game.PieceItems, 0, false);
        test::TBuilt plain(400, 300, 12, irregularity, 8080);
        plain->ChangePieceSize(50);
        EXPECT_EQ(SnapAll(game), SnapAll(*plain));
        EXPECT_EQ(KnobDirections(game), directions) << irregularity;
    }
}

TEST(ChangePieceSize, StretchesTheUnscaledPictureByNearestNeighbour) {
    test::TBuilt built(400, 300, 12, 8, 8080);
    TPieces& game = *built;
    // The scales go down and up again, so stretching the already scaled picture instead of
    // OverlayPicture would show as lost pixels. At 33 % the size rounds down to 132 x 99.
    for (int scale : {70, 150, 33, 100}) {
        game.ChangePieceSize(scale);
        ASSERT_EQ(game.Picture.Width(), 400 * scale / 100);
        ASSERT_EQ(game.Picture.Height(), 300 * scale / 100);
        EXPECT_EQ(game.Picture.Palette, game.OverlayPicture.Palette);
        for (int y = 0; y < game.PuzzleHeight; ++y)
            for (int x = 0; x < game.PuzzleWidth; ++x)
                ASSERT_EQ(game.Picture.Index(x, y),
                          game.OverlayPicture.Index(x * 400 / game.PuzzleWidth, y * 300 / game.PuzzleHeight))
                    << scale << "% at " << x << "," << y;
    }
}

TEST(ChangePieceSize, RefusesCellsOutOfRangeAndChangesNothing) {
    test::TBuilt built(400, 300, 12, 8, 8080);  // 4 x 3 cells of 100 pixels
    TPieces& game = *built;
    const std::vector<TSnapshot> before = SnapAll(game);
    // At 3 % the picture would be 12 x 9 and a cell 3 pixels wide, one less than the 4 % case
    // accepted below.
    EXPECT_FALSE(game.PieceSizeInRange(3));
    EXPECT_THROW(game.ChangePieceSize(3), EError);
    // The size check has to come before any state is changed, or a refused size would leave a
    // half-altered game.
    EXPECT_EQ(game.PieceScale, 100);
    // Cells over 640 pixels are refused too, as the size dialog refuses them.
    EXPECT_TRUE(game.PieceSizeInRange(640));
    // A cell is 100 pixels at full size, so here the percentage equals the cell width in pixels.
    EXPECT_FALSE(game.PieceSizeInRange(641));
    EXPECT_THROW(game.ChangePieceSize(641), EError);
    EXPECT_EQ(game.PuzzleWidth, 400);
    EXPECT_EQ(SnapAll(game), before);
    game.ChangePieceSize(4);  // 16 x 12 pixels, 4 x 4 a cell
    EXPECT_EQ(game.PuzzleWidth, 16);
    game.ChangePieceSize(100);  // the same size cuts the same puzzle
    EXPECT_EQ(SnapAll(game), before);
}

}  // namespace
}  // namespace pzm
