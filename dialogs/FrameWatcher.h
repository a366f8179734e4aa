#pragma once
// Places a top-level window by its frame. Under a window manager the frame
// is known only after the window is mapped, so the placement runs at the
// showing (with the frame known so far, none without a window manager) and
// again whenever the window manager sets a different frame. On X11 the
// frame and the window's place are read from the server and the window
// manager's changes come as events; until the window manager reports the
// window where it was asked to be, with its frame, a report of another
// place (one it chose before it took the request) asks again, unless the
// window has a size it was never asked to take: that size is the window
// manager's own (a maximise, a tiling) and is kept, as is a maximised or
// full-screen window. Elsewhere
// Qt's frame margins are looked at as the window moves and resizes.

#include <functional>
#include <optional>

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include "dialogs/X11WindowFrame.h"

class QWidget;

namespace pzm {

class TFrameWatcher : public QObject {
public:
    enum class TWhen { FirstShowing, EveryShowing };
    // The frame's rectangle on the screen (its top-left, its outer size) for
    // the frame around the client; the frame is empty while unknown.
    using TPlace = std::function<QRect(const QMargins& frame)>;

    // Watches window (and is owned by it).
    TFrameWatcher(QWidget* window, TWhen when, TPlace place);
    ~TFrameWatcher() override;

    // Keeps the window's outer size (frame included) at outer, centred on its
    // screen, from its first showing.
    static void KeepOuterSizeCentred(QWidget* window, QSize outer);
    // Centres the window, frame included, on its screen at every showing.
    static void CentreOnScreen(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The frame around the client in Qt's pixels, empty while unknown.
    QMargins Frame() const;
    void Place(const QMargins& frame);
    void Apply();
    // The client in native pixels is where it was last asked to be.
    bool AtTarget(const QRect& native) const;
    // Where the server has the client (off X11 unknown).
    std::optional<QRect> ServerRect() const;
    // The server has the client there, or nothing tells where it is.
    bool AtTarget() const;
    // native (the server's client rectangle) is of a size the client was never asked to take.
    bool SizedElsewhere(const QRect& native) const;
    void Notified(TX11WindowFrame::TChange change, const std::optional<QRect>& reported);
    void Check(bool frameNews);

    QWidget* FWindow;
    TWhen FWhen;
    TPlace FPlace;
    QPointer<TX11WindowFrame> FX11;
    bool FShownOnce = false;
    bool FPlacing = false;
    // Placed with a known frame and reported there: later moves are the user's.
    bool FSettled = false;
    bool FCheckQueued = false;
    bool FFrameNews = false;
    // The window manager reported the client where it was last asked to be.
    bool FReportedAtTarget = false;
    int FRetries = 0;
    // The frame placed with and the client rectangle asked for.
    QMargins FFrame;
    QRect FTarget;
    // The client sizes asked for (and the one it was shown at) since the showing.
    QList<QSize> FAskedSizes;
};

}  // namespace pzm
