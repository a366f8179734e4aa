#pragma once
// TX11Copy: a window's pixels copied by the X server within the window, for
// a frame that shows much of the last one again a few pixels on. Requests go
// on Qt's own connection, so they stay in order with its backing store's
// puts. Where the source was not on screen (another window over it, or off
// the screen), the server says so (GraphicsExpose) and missed is called.

#include <QAbstractNativeEventFilter>
#include <QPoint>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace pzm {

class TX11Copy : public QAbstractNativeEventFilter {
public:
    // Null unless the application runs on X11. missed is called (from the
    // event loop) once a copy's source turned out not to be on screen.
    static std::unique_ptr<TX11Copy> Make(std::function<void()> missed);
    ~TX11Copy() override;
    TX11Copy(const TX11Copy&) = delete;
    TX11Copy& operator=(const TX11Copy&) = delete;

    // Copies the pixels of region (window pixels, its rectangles banded as
    // QRegion keeps them) of window from shift before them.
    void Copy(std::uintptr_t window, const QRegion& region, QPoint shift);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    TX11Copy(xcb_connection_t* connection, std::function<void()> missed);

    xcb_connection_t* FConnection;
    std::function<void()> FMissed;
    std::uint32_t FWindow = 0;  // the window FGc was made for
    std::uint32_t FGc = 0;
    int FPending = 0;  // copies the server has not answered yet
};

}  // namespace pzm
