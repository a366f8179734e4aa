/*
 * Shifts pixels inside a window by requests to the X server and keeps count of the answers. Make
 * installs the object as a native event filter; Copy sends one copy request and raises FPending,
 * and nativeEventFilter lowers it when that copy's answer is complete, calling FMissed if part of
 * the source could not be copied. One graphics context is kept, made anew when the window changes.
 */
#include "app/X11Copy.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>

namespace pzm {

std::unique_ptr<TX11Copy> TX11Copy::Make(std::function<void()> missed) {
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = app ? app->connection() : nullptr;
    if (!connection) return nullptr;
    std::unique_ptr<TX11Copy> copy(new TX11Copy(connection, std::move(missed)));
    QCoreApplication::instance()->installNativeEventFilter(copy.get());
    return copy;
}

TX11Copy::TX11Copy(xcb_connection_t* connection, std::function<void()> missed)
    : FConnection(connection), FMissed(std::move(missed)) {}

TX11Copy::~TX11Copy() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    // The connection belongs to Qt, so once the application object is gone it can no longer be
    // used to free the context.
    if (FGc && qGuiApp) xcb_free_gc(FConnection, FGc);
}

void TX11Copy::Copy(std::uintptr_t window, const QRegion& region, QPoint shift) {
    if (region.isEmpty()) return;
    const auto w = static_cast<std::uint32_t>(window);
    if (w != FWindow) {
        if (FGc) xcb_free_gc(FConnection, FGc);
        // GraphicsExpose (or NoExpose) answers each copy: how else would a
        // source under another window be noticed.
        const std::uint32_t values[] = {1};
        FGc = xcb_generate_id(FConnection);
        xcb_create_gc(FConnection, FGc, w, XCB_GC_GRAPHICS_EXPOSURES, values);
        FWindow = w;
    }
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(static_cast<std::size_t>(region.rectCount()));
    for (const QRect& r : region)
        rects.push_back({static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                         static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height())});
    // The request below covers the whole bounding box; this clip keeps it to the region's own
    // rectangles. The banded ordering is a promise to the server, which QRegion's order of
    // rectangles meets.
    xcb_set_clip_rectangles(FConnection, XCB_CLIP_ORDERING_YX_BANDED, FGc, 0, 0,
                            static_cast<std::uint32_t>(rects.size()), rects.data());
    const QRect b = region.boundingRect();
    // The source is the destination less the shift: with a shift of (5, 0) and a box at x 20,
    // pixels come from x 15.
    xcb_copy_area(FConnection, w, w, FGc, static_cast<std::int16_t>(b.x() - shift.x()),
                  static_cast<std::int16_t>(b.y() - shift.y()), static_cast<std::int16_t>(b.x()),
                  static_cast<std::int16_t>(b.y()), static_cast<std::uint16_t>(b.width()),
                  static_cast<std::uint16_t>(b.height()));
    ++FPending;
}

bool TX11Copy::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (FWindow == 0 || FPending == 0 || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by a client; the rest is its code.
    const int type = event->response_type & 0x7f;
    if (type == XCB_NO_EXPOSURE) {
        const auto* e = static_cast<const xcb_no_exposure_event_t*>(message);
        if (e->drawable != FWindow || e->major_opcode != XCB_COPY_AREA) return false;
        --FPending;
        return true;
    }
    // count says how many more events follow for the same copy, so one answered by three (2, 1, 0)
    // lowers FPending once.
    if (type == XCB_GRAPHICS_EXPOSURE) {
        const auto* e = static_cast<const xcb_graphics_exposure_event_t*>(message);
        if (e->drawable != FWindow || e->major_opcode != XCB_COPY_AREA) return false;
        // The last of a copy's rectangles; what they are matters not: the
        // caller sends its whole area again.
        if (e->count == 0) {
            --FPending;
            if (FMissed) FMissed();
        }
        return true;
    }
    return false;
}

}  // namespace pzm
