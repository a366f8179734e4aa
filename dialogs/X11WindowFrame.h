#pragma once
// What the X server says of a top-level window's frame and place: the
// window manager's _NET_FRAME_EXTENTS property and the client's geometry on
// the root window, read from the server itself rather than from Qt's
// caches (which are refreshed only by the window's own moves and resizes,
// so that a frame set after the last of them stays unknown). Tells a
// watcher when either changes. Absent (Instance() is null) when the
// application does not run on X11.

#include <functional>
#include <optional>

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QWindow>

struct xcb_connection_t;

namespace pzm {

class TX11WindowFrame : public QObject, public QAbstractNativeEventFilter {
public:
    enum class TChange { Frame, Geometry };
    // reported: the client area on the root window in native pixels, where
    // the event says it (the window manager's own ConfigureNotify).
    using TNotify = std::function<void(TChange change, std::optional<QRect> reported)>;

    // The one of the application (owned by it), or null off X11.
    static TX11WindowFrame* Instance();

    // The frame's left, top, right and bottom in native pixels, or nothing
    // while the window manager has set none.
    std::optional<QMargins> Extents(WId window) const;
    // The client area on the root window in native pixels, or nothing for a
    // window the server no longer has.
    std::optional<QRect> ClientRect(WId window) const;

    // Calls notify (on the UI thread, while the event is handled) when the
    // window's frame extents, parent or geometry change; replaces an earlier
    // watch of the same owner.
    void Watch(QObject* owner, WId window, TNotify notify);
    void Unwatch(QObject* owner);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    explicit TX11WindowFrame(xcb_connection_t* connection);

    xcb_connection_t* FConnection;
    quint32 FExtentsAtom = 0;
    struct TWatch {
        WId Window;
        TNotify Notify;
    };
    QHash<QObject*, TWatch> FWatches;
};

}  // namespace pzm
