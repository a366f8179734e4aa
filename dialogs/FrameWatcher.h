#pragma once
// Places a top-level window by its frame. Under a window manager the frame
// is known only after the window is mapped, so the placement runs at the
// showing (with the frame known so far, none without a window manager) and
// again as soon as the window system reports a different frame (which
// comes with no event of its own: looked for on moves, resizes and for a
// while after the showing), and again when the window manager's own
// placement moves it in the first moments after the frame came.

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTimer>
#include <functional>

class QWidget;

namespace pzm {

class TFrameWatcher : public QObject {
public:
    enum class TWhen { FirstShowing, EveryShowing };
    using TPlace = std::function<void(const QMargins& frame)>;

    // Watches window (and is owned by it).
    TFrameWatcher(QWidget* window, TWhen when, TPlace place);

    // The frame around the window's client area, empty while unknown.
    static QMargins FrameOf(const QWidget* window);
    // Keeps the window's outer size (frame included) at outer, centred on its
    // screen, from its first showing until the frame is known.
    static void KeepOuterSizeCentred(QWidget* window, QSize outer);
    // Centres the window, frame included, on its screen at every showing.
    static void CentreOnScreen(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Place(const QMargins& frame);
    void Check();

    QWidget* FWindow;
    TWhen FWhen;
    TPlace FPlace;
    bool FShownOnce = false;
    // Placing until a frame has been seen and has settled (for ever without
    // a window manager).
    bool FActive = false;
    bool FFrameKnown = false;
    bool FPlacing = false;
    QElapsedTimer FSettle;
    // The frame's top-left as last placed.
    QPoint FPlacedAt;
    QMargins FLast;
    QTimer FPoll;
    int FPollsLeft = 0;
};

}  // namespace pzm
