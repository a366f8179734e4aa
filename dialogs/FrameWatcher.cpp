#include "dialogs/FrameWatcher.h"

#include <algorithm>
#include <cstdlib>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

// How often a window is asked again to be where it was placed, when the
// window manager keeps reporting it elsewhere (one that places windows
// itself wins in the end).
constexpr int kRetries = 5;

// While a window manager reparents a window into its frame, the frame window
// can be smaller than the client for a moment: margins that are not yet a frame.
bool Plausible(const QMargins& frame) {
    return frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
}

QSize Grown(QSize client, const QMargins& frame) {
    return QSize(client.width() + frame.left() + frame.right(), client.height() + frame.top() + frame.bottom());
}

qreal PixelRatio(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle ? handle->devicePixelRatio() : 1.0;
}

int Logical(int native, qreal ratio) { return qRound(native / ratio); }

// Native pixels that are the logical ones (a scaled window's round either way).
bool Near(int native, int logical, qreal ratio) {
    const int slack = ratio > 1 ? 1 : 0;
    return std::abs(Logical(native, ratio) - logical) <= slack;
}

}  // namespace

TFrameWatcher::TFrameWatcher(QWidget* window, TWhen when, TPlace place)
    : QObject(window), FWindow(window), FWhen(when), FPlace(std::move(place)), FX11(TX11WindowFrame::Instance()) {
    window->installEventFilter(this);
}

TFrameWatcher::~TFrameWatcher() {
    if (FX11) FX11->Unwatch(this);
}

void TFrameWatcher::KeepOuterSizeCentred(QWidget* window, QSize outer) {
    window->resize(outer);
    new TFrameWatcher(window, TWhen::FirstShowing,
                      [window, outer](const QMargins&) { return QRect(CentredFramePos(window, outer), outer); });
}

void TFrameWatcher::CentreOnScreen(QWidget* window) {
    new TFrameWatcher(window, TWhen::EveryShowing, [window](const QMargins& frame) {
        const QSize outer = Grown(window->size(), frame);
        return QRect(CentredFramePos(window, outer), outer);
    });
}

QMargins TFrameWatcher::Frame() const {
    const QWindow* handle = FWindow->windowHandle();
    if (!handle) return {};
    QMargins frame = handle->frameMargins();
    if (FX11) {
        // Qt's margins stand in only where the window manager sets no extents.
        if (const auto native = FX11->Extents(FWindow->internalWinId())) {
            const qreal ratio = PixelRatio(FWindow);
            frame = QMargins(Logical(native->left(), ratio), Logical(native->top(), ratio),
                             Logical(native->right(), ratio), Logical(native->bottom(), ratio));
        }
    }
    return Plausible(frame) ? frame : QMargins();
}

void TFrameWatcher::Place(const QMargins& frame) {
    FFrame = frame;
    FRetries = 0;
    FReportedAtTarget = false;
    const QRect client = FPlace(frame).marginsRemoved(frame);
    FTarget = QRect(client.topLeft(), client.size().expandedTo(QSize(1, 1)));
    if (!FAskedSizes.contains(FTarget.size())) FAskedSizes.append(FTarget.size());
    Apply();
    // Off X11 nothing tells whether the window manager took the place.
    if (!FX11 && !frame.isNull()) FSettled = true;
}

void TFrameWatcher::Apply() {
    // A window maximised or made full screen is the window manager's (a
    // Wayland compositor ends a client that gives such a window another size).
    if (FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        FSettled = true;
        return;
    }
    FPlacing = true;
    FWindow->setGeometry(FTarget);
    // Qt's window may still hold a size the window manager reported before
    // it took the last request, which a move alone would ask for again: the
    // whole rectangle, once more where Qt's idea differs from the widget's.
    if (QWindow* handle = FWindow->windowHandle()) handle->setGeometry(FTarget);
    FPlacing = false;
}

bool TFrameWatcher::AtTarget(const QRect& native) const {
    const qreal ratio = PixelRatio(FWindow);
    return Near(native.x(), FTarget.x(), ratio) && Near(native.y(), FTarget.y(), ratio) &&
           Near(native.width(), FTarget.width(), ratio) && Near(native.height(), FTarget.height(), ratio);
}

std::optional<QRect> TFrameWatcher::ServerRect() const {
    return FX11 ? FX11->ClientRect(FWindow->internalWinId()) : std::nullopt;
}

bool TFrameWatcher::AtTarget() const {
    const auto server = ServerRect();
    return !server || AtTarget(*server);
}

bool TFrameWatcher::SizedElsewhere(const QRect& native) const {
    const qreal ratio = PixelRatio(FWindow);
    return std::none_of(FAskedSizes.begin(), FAskedSizes.end(), [&](const QSize& asked) {
        return Near(native.width(), asked.width(), ratio) && Near(native.height(), asked.height(), ratio);
    });
}

void TFrameWatcher::Notified(TX11WindowFrame::TChange change, const std::optional<QRect>& reported) {
    if (change == TX11WindowFrame::TChange::Frame) FFrameNews = true;
    // Seen as it comes: by the time the events are looked at, the user may
    // have moved the window on.
    if (reported && !FPlacing && AtTarget(*reported)) FReportedAtTarget = true;
    if (FCheckQueued) return;
    // Looked at once Qt has handled the events that came together.
    FCheckQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FCheckQueued = false;
            const bool frameNews = FFrameNews;
            FFrameNews = false;
            Check(frameNews);
        },
        Qt::QueuedConnection);
}

void TFrameWatcher::Check(bool frameNews) {
    if (FPlacing || !FWindow->isVisible()) return;
    // Once settled, only a new frame around a window that is still where it
    // was placed places it again: a window moved since is the user's.
    if (FSettled && !frameNews) return;
    const QMargins frame = Frame();
    if (frame != FFrame) {
        if (!FSettled || AtTarget()) Place(frame);
        return;
    }
    if (FSettled) return;
    // Asked of the server once (two round trips) for both tests below.
    const std::optional<QRect> server = FReportedAtTarget ? std::nullopt : ServerRect();
    if (FReportedAtTarget || !server || AtTarget(*server)) {
        // A window manager that draws no frame reports the window at its
        // place without one; a frame that comes later is news and places it
        // again while it is still there.
        FSettled = !frame.isNull() || FReportedAtTarget;
        return;
    }
    // At a size it was never asked to take: the window manager's own (a
    // maximise it does not announce, a tiling), which is kept.
    if (SizedElsewhere(*server)) {
        FSettled = true;
        return;
    }
    // Reported elsewhere: a place the window manager chose before it took the
    // request, or its own.
    if (FRetries < kRetries) {
        ++FRetries;
        Apply();
    }
}

bool TFrameWatcher::eventFilter(QObject* watched, QEvent* e) {
    if (watched != FWindow) return false;
    switch (e->type()) {
        case QEvent::Show:
            // The native window may have been made again since the last showing.
            if (FX11)
                FX11->Watch(this, FWindow->internalWinId(),
                            [this](TX11WindowFrame::TChange c, const std::optional<QRect>& r) { Notified(c, r); });
            if (FWhen == TWhen::EveryShowing || !FShownOnce) {
                FShownOnce = true;
                FSettled = false;
                FAskedSizes = {FWindow->size()};
                Place(Frame());
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (!FX11 && !FSettled && !FPlacing && FShownOnce && FWindow->isVisible() && Frame() != FFrame)
                Place(Frame());
            break;
        default:
            break;
    }
    return false;
}

}  // namespace pzm
