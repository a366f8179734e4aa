/*
 * Finds two unrotated neighbours that are not yet joined and carries one to its fitting place
 * beside the other with synthetic press, move and release events on the board widget. Pairs are
 * tried in turn until one piece can be grabbed and its goal lies wholly on the board; only then
 * are the outputs written. The result is read back from the pieces' stamps.
 */
#include "tests/shell/DragPiece.h"

#include <QPoint>
#include <QTest>
#include <algorithm>

#include "app/BoardWidget.h"
#include "app/MainForm.h"
#include "play/Jigsaw.h"

namespace pzm {

namespace {

// A point of the piece that no other piece covers, in board pixels.
bool GrabPoint(const TJigsaw& j, const TFormPiece& p, QPoint& out) {
    // An eighth of the shorter side, but at least 1 so the scan of a tiny piece still advances: 40
    // x 64 gives steps of 5.
    const int step = std::max(1, std::min(p.Width, p.Height) / 8);
    for (int y = p.PosY + p.Height / 4; y < p.PosY + p.Height; y += step)
        for (int x = p.PosX + p.Width / 4; x < p.PosX + p.Width; x += step)
            if (x > 0 && y > 0 && x < j.BoardWidth && y < j.BoardHeight && j.PieceAt(x, y, true) == &p) {
                out = QPoint(x, y);
                return true;
            }
    return false;
}

}  // namespace

bool DragPieceOntoNeighbour(TMainForm& form, int& moved, int& target) {
    TJigsaw& j = form.Jigsaw();
    if (!j.Ready) return false;
    for (TFormPiece* a : j.PieceItems) {
        for (int side : {1, 2}) {  // right, down
            TFormPiece* b = j.Neighbour(*a, side);
            // Equal stamps mean the two are joined already, so a drag would prove nothing.
            if (!b || b->Stamp == a->Stamp || a->Rotation != 0 || b->Rotation != 0) continue;
            QPoint grab;
            if (!GrabPoint(j, *a, grab)) continue;
            const TPoint place = TMove::PlaceRelative(*b, *a);
            const QPoint shift(place.x - a->PosX, place.y - a->PosY);
            const QPoint drop = grab + shift;
            const TRect goal = TRect::FromSize(place.x, place.y, a->Width, a->Height);
            if (goal.left < 0 || goal.top < 0 || goal.right > j.BoardWidth || goal.bottom > j.BoardHeight) continue;
            QTest::mousePress(form.PaintBox1, Qt::LeftButton, Qt::NoModifier, grab);
            // The first move fixes the grab offset; then the way to the goal.
            constexpr int kSteps = 12;
            // At i = 12 the shift is whole, so the last move ends exactly on drop.
            for (int i = 0; i <= kSteps; ++i) QTest::mouseMove(form.PaintBox1, grab + shift * i / kSteps);
            QTest::mouseRelease(form.PaintBox1, Qt::LeftButton, Qt::NoModifier, drop);
            moved = a->Index;
            target = b->Index;
            return a->Stamp == b->Stamp;
        }
    }
    return false;
}

}  // namespace pzm
