/*
 * Asks the X server directly for a window's frame widths and its place on the root window, and
 * passes on the events that may change them. Instance creates the single object, which installs
 * itself as a native event filter. The two queries each wait for the server's reply and return
 * nothing on failure. Watchers are kept by owner and called from the filter, which leaves every
 * event for Qt to process as usual.
 */
#include "dialogs/X11WindowFrame.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QPointer>

namespace pzm {

namespace {

// XCB allocates its replies with malloc and the caller must release them with free, not delete.
struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFree>;

constexpr char kExtents[] = "_NET_FRAME_EXTENTS";

}  // namespace

TX11WindowFrame::TX11WindowFrame(xcb_connection_t* connection) : QObject(qApp), FConnection(connection) {
    // The 0 asks the server to create the atom if no one has yet, so it is valid even before a
    // window manager uses it. The length leaves out the closing null. If the request fails the
    // atom stays 0 and Extents returns nothing.
    const TReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(FConnection, xcb_intern_atom(FConnection, 0, sizeof kExtents - 1, kExtents), nullptr));
    if (atom) FExtentsAtom = atom->atom;
    qApp->installNativeEventFilter(this);
}

TX11WindowFrame* TX11WindowFrame::Instance() {
    // The application object owns the instance; QPointer turns null when it is deleted, so no
    // dangling pointer is returned.
    static QPointer<TX11WindowFrame> instance;
    if (!instance && qGuiApp) {
        if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            if (x11->connection()) instance = new TX11WindowFrame(x11->connection());
        }
    }
    return instance.data();
}

std::optional<QMargins> TX11WindowFrame::Extents(WId window) const {
    if (!FExtentsAtom || !window) return std::nullopt;
    const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        FConnection,
        xcb_get_property(FConnection, 0, static_cast<xcb_window_t>(window), FExtentsAtom, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    // An unset property comes back with another type. Exactly four 32-bit values must be present
    // before the copy below reads 16 bytes.
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 || reply->value_len != 4) return std::nullopt;
    quint32 v[4];
    std::memcpy(v, xcb_get_property_value(reply.get()), sizeof v);
    // The property's order: left, right, top, bottom.
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
}

std::optional<QRect> TX11WindowFrame::ClientRect(WId window) const {
    if (!window) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window);
    const TReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, id), nullptr));
    if (!geometry) return std::nullopt;
    // The geometry's own x and y are relative to the parent, which may be the frame, so the
    // window's 0,0 corner is translated to the root instead.
    const TReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        FConnection, xcb_translate_coordinates(FConnection, id, geometry->root, 0, 0), nullptr));
    if (!origin) return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

// The owner is only a key and is never dereferenced. An entry stays until Unwatch or a new Watch,
// so call Unwatch before anything the callback uses is gone.
void TX11WindowFrame::Watch(QObject* owner, WId window, TNotify notify) {
    FWatches.insert(owner, TWatch{window, std::move(notify)});
}

void TX11WindowFrame::Unwatch(QObject* owner) { FWatches.remove(owner); }

bool TX11WindowFrame::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (FWatches.isEmpty() || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    xcb_window_t window = XCB_WINDOW_NONE;
    TChange change = TChange::Geometry;
    std::optional<QRect> reported;
    // The top bit marks an event sent by another client.
    const bool sent = event->response_type & 0x80;
    // Masking off the top bit lets sent and server-made events of one type share a case.
    switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (e->atom != FExtentsAtom) return false;
            window = e->window;
            change = TChange::Frame;
            break;
        }
        case XCB_REPARENT_NOTIFY:
            window = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
            change = TChange::Frame;
            break;
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            window = e->window;
            // The window manager's own tells the place on the root window;
            // the server's tells it within the frame.
            if (sent) reported = QRect(e->x, e->y, e->width, e->height);
            break;
        }
        default:
            return false;
    }
    // A copy: a notify may end or change watches.
    const auto watches = FWatches;
    for (const TWatch& watch : watches) {
        if (watch.Window == window) watch.Notify(change, reported);
    }
    return false;
}

}  // namespace pzm
