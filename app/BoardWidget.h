#pragma once
// PaintBox1: the board. Paints the finished board buffer (no copy, only the
// asked rectangles), the rubber band over it, and forwards the mouse.

#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <vector>

#include "platform/Geometry.h"

namespace pzm {

class TMainForm;
class TX11Copy;

// What a flush of r (board pixels) sends: r, or r's rows whole where they add
// at most an eighth to it. rowWidth: the board's width where the board fills
// its window's rows, else 0. The X server copies whole rows of a window's
// image in one pass, and parts of rows through a slower general copy.
QRect FlushedRect(const QRect& r, int rowWidth);

// The shift state in the core's terms: keys, buttons and the double click.
unsigned ShiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons, bool doubleClick = false);

class TBoardWidget : public QWidget {
    Q_OBJECT

public:
    TBoardWidget(TMainForm& form, QWidget* parent);
    ~TBoardWidget() override;

    // Paints r now and sends it to the screen (FlushedRect's rows).
    void Flush(const QRect& r);
    // Flush of a frame whose pixels in copy (banded rectangles within r) are
    // the screen's own at shift before them: on X11 the server copies those
    // within the window and only the rest is sent.
    void FlushMove(const QRect& r, const std::vector<TRect>& copy, QPoint shift);

    // The rubber band outline in board pixels; an empty rect hides it.
    void SetBand(const QRect& r);
    QRect Band() const { return FBand; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Exposes of the window the copies went to (FWatched), before Qt answers
    // them from the backing store.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FlushRect(const QRect& r);
    // Writes the board's pixels of region into the window's backing store
    // without sending them (nothing where the store is not a plain image).
    void WriteToBackingStore(const QRegion& region);
    // Writes FStale into the backing store.
    void RefreshStale();

    TMainForm& FForm;
    QRect FBand;
    bool FPainted = false;
    bool FShowsBoard = false;         // the last paint was the board's, not its colour
    std::unique_ptr<TX11Copy> FCopy;  // null off X11
    // A copy's source was not on screen: no more copies until the window
    // is exposed (what covered it went away) or a frame is no move's.
    bool FCopyMissed = false;
    QPointer<QWindow> FWatched;  // the window whose exposes eventFilter sees
    // Board pixels (widget pixels) that the server copied on screen and the
    // backing store does not hold yet.
    QRegion FStale;
    bool FInMove = false;  // painting the rest of a copied frame
};

}  // namespace pzm
