#include "dialogs/FrameWatcher.h"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace pzm {

namespace {

// The frame's top-left that centres a window of the outer size on its screen.
QPoint CentredFramePos(const QWidget* window, QSize outer) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return window->frameGeometry().topLeft();
    const QRect area = screen->availableGeometry();
    // A window larger than the area keeps its title bar and left edge on it.
    return QPoint(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                  area.top() + std::max(0, (area.height() - outer.height()) / 2));
}

// How long after a showing the frame is looked for: window managers
// report it within a few milliseconds of the mapping, a loaded machine's
// within seconds. Often at first, then less often.
constexpr int kPollMs = 10;
constexpr int kFastPolls = 100;
constexpr int kSlowPollMs = 100;
constexpr int kPolls = kFastPolls + 190;
// How long after the frame is first known the window is kept where it was placed.
constexpr qint64 kSettleMs = 2000;

// While a window manager reparents a window into its frame, the frame window
// can be smaller than the client for a moment: margins that are not yet a frame.
bool Plausible(const QMargins& frame) {
    return frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
}

QSize Grown(QSize client, const QMargins& frame) {
    return QSize(client.width() + frame.left() + frame.right(), client.height() + frame.top() + frame.bottom());
}

}  // namespace

TFrameWatcher::TFrameWatcher(QWidget* window, TWhen when, TPlace place)
    : QObject(window), FWindow(window), FWhen(when), FPlace(std::move(place)) {
    window->installEventFilter(this);
    connect(&FPoll, &QTimer::timeout, this, [this] {
        Check();
        if (!FActive || --FPollsLeft <= 0) FPoll.stop();
        if (FPollsLeft == kPolls - kFastPolls) FPoll.setInterval(kSlowPollMs);
    });
}

QMargins TFrameWatcher::FrameOf(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

void TFrameWatcher::KeepOuterSizeCentred(QWidget* window, QSize outer) {
    window->resize(outer);
    new TFrameWatcher(window, TWhen::FirstShowing, [window, outer](const QMargins& frame) {
        window->resize(outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom());
        // A window's position is its frame's.
        window->move(CentredFramePos(window, outer));
    });
}

void TFrameWatcher::CentreOnScreen(QWidget* window) {
    new TFrameWatcher(window, TWhen::EveryShowing, [window](const QMargins& frame) {
        window->move(CentredFramePos(window, Grown(window->size(), frame)));
    });
}

void TFrameWatcher::Place(const QMargins& frame) {
    FLast = frame;
    if (!frame.isNull() && !FFrameKnown) {
        FFrameKnown = true;
        FSettle.start();
    }
    FPlacing = true;
    FPlace(frame);
    FPlacing = false;
    FPlacedAt = FWindow->frameGeometry().topLeft();
}

void TFrameWatcher::Check() {
    if (!FActive || FPlacing) return;
    // Once the frame has settled, later moves are the user's.
    if (FFrameKnown && FSettle.elapsed() > kSettleMs) {
        FActive = false;
        return;
    }
    const QMargins frame = FrameOf(FWindow);
    if (!Plausible(frame) || (FFrameKnown && frame.isNull())) return;
    // A window manager that places a window as it maps it can do so after
    // the placement asked for once the frame was known: asked again (a resize
    // is the user's).
    if (frame != FLast || (FFrameKnown && FWindow->frameGeometry().topLeft() != FPlacedAt)) Place(frame);
}

bool TFrameWatcher::eventFilter(QObject* watched, QEvent* e) {
    if (watched != FWindow) return false;
    switch (e->type()) {
        case QEvent::Show:
            if (FWhen == TWhen::EveryShowing || !FShownOnce) {
                FShownOnce = true;
                FActive = true;
                FFrameKnown = false;
                const QMargins frame = FrameOf(FWindow);
                Place(Plausible(frame) ? frame : QMargins());
                FPollsLeft = kPolls;
                FPoll.setInterval(kPollMs);
                if (FActive) FPoll.start();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            Check();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace pzm
