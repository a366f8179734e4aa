#include "app/BoardWidget.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "app/MainForm.h"
#include "app/Trace.h"
#include "app/X11Copy.h"
#include "dialogs/QtTypes.h"
#include "pieces/Workers.h"
#include "play/Jigsaw.h"

namespace pzm {

namespace {

// For the drag benchmark and tests: with PZM_TRACE=motion (app/Trace.h),
// each release of a button writes "motion-trace <moves> <cpu us> <largest
// us> <copied>" to standard error: the motion events handled since the
// press, the thread CPU time they took, paint included, and the frames whose
// pixels the X server partly copied within the window.
class TMotionTrace {
public:
    static TMotionTrace& Instance() {
        static TMotionTrace trace;
        return trace;
    }
    static bool On() { return TraceOn(TTraceKind::Motion); }
    static long long Now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        constexpr long long kNsPerUs = 1000, kUsPerS = 1000000;
        return static_cast<long long>(t.tv_sec) * kUsPerS + t.tv_nsec / kNsPerUs;
    }
    void Add(long long us) {
        ++FMoves;
        FTotal += us;
        if (us > FLargest) FLargest = us;
    }
    void Copied() { ++FCopied; }
    void Report() {
        std::fprintf(stderr, "motion-trace %lld %lld %lld %lld\n", FMoves, FTotal, FLargest, FCopied);
        FMoves = FTotal = FLargest = FCopied = 0;
    }

private:
    long long FMoves = 0, FTotal = 0, FLargest = 0, FCopied = 0;
};

// Rows of the board one worker copies at a time.
constexpr int kCopyRows = 64;
// The most rectangles a frame's server-side copy takes (its clip list stays
// well within the X server's largest request without BIG-REQUESTS).
constexpr int kMaxCopyRects = 8192;

// The backing store's image where it is a plain 32-bit image at one device
// pixel per pixel (the board's words are opaque: RGB32 and premultiplied
// ARGB32 alike), else null.
QImage* PlainImage(QPaintDevice* device) {
    auto* image = dynamic_cast<QImage*>(device);
    if (!image || image->devicePixelRatio() != 1.0 ||
        (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32 &&
         image->format() != QImage::Format_ARGB32_Premultiplied))
        return nullptr;
    return image;
}

// Copies the board's pixels of region (widget pixels, within the board) into
// image, the widget's pixel (0, 0) at at, on worker threads, as drawImage
// would leave them there.
void CopyBoardInto(QImage& image, QPoint at, const TColorBitmap& board, const QRegion& region, int threads) {
    const QRect target = QRect(QPoint(0, 0), image.size()).translated(-at);
    std::vector<QRect> rects;
    std::int64_t pixels = 0;
    for (const QRect& r : region) {
        const QRect inside = r & target;
        if (inside.isEmpty()) continue;
        for (int top = inside.top(); top <= inside.bottom(); top += kCopyRows)
            rects.emplace_back(inside.left(), top, inside.width(), std::min(kCopyRows, inside.bottom() + 1 - top));
        pixels += static_cast<std::int64_t>(inside.width()) * inside.height();
    }
    // Taken once here: bits() may detach the image, which the threads must not.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto copy = [&](int begin, int end) {
        for (int k = begin; k < end; ++k) {
            const QRect& r = rects[static_cast<std::size_t>(k)];
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memcpy(bits + (y + at.y()) * stride + 4 * static_cast<qsizetype>(r.left() + at.x()),
                            board.Row(y) + r.left(), 4 * static_cast<std::size_t>(r.width()));
        }
    };
    // Each pixel read and written.
    const std::int64_t touched = 2 * pixels;
    const int count = static_cast<int>(rects.size());
    TWorkers::ForFrame(threads).For(count, touched, copy, [](int) {});
}

// CopyBoardInto the window's backing store, where p paints; false, with
// nothing done, where p paints elsewhere (a grab) or the store is no
// PlainImage.
bool CopyToBackingStore(QPainter& p, QWidget& widget, const TColorBitmap& board, const QRegion& region, int threads) {
    QBackingStore* store = widget.backingStore();
    QPaintEngine* engine = p.paintEngine();
    if (!store || !engine || engine->paintDevice() != store->paintDevice()) return false;
    QImage* image = PlainImage(store->paintDevice());
    const QTransform& t = p.deviceTransform();
    if (!image || t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return false;
    CopyBoardInto(*image, QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy())), board, region, threads);
    return true;
}

// Composes what the board's last frame still owes within region (widget
// pixels), before the region's pixels are read.
void SettleBoard(TDirty& dirty, const QRegion& region) {
    if (dirty.Pending().empty()) return;
    for (const QRect& r : region) dirty.Settle(TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
}

// Makes the busy cursor's image (an animated theme cursor takes milliseconds
// to read) on a window never shown, so that the build's first busy step finds
// it made: the window system keeps each cursor it has made for the run.
void PrepareBusyCursor() {
    QWindow window;
    window.create();
    window.setCursor(Qt::WaitCursor);
}

}  // namespace

QRect FlushedRect(const QRect& r, int rowWidth) {
    if (r.isEmpty() || rowWidth <= r.width() || rowWidth - r.width() > r.width() / 8) return r;
    return QRect(0, r.top(), rowWidth, r.height());
}

unsigned ShiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons, bool doubleClick) {
    unsigned s = 0;
    if (keys & Qt::ShiftModifier) s |= ssShift;
    if (keys & Qt::AltModifier) s |= ssAlt;
    if (keys & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    if (doubleClick) s |= ssDouble;
    return s;
}

TBoardWidget::TBoardWidget(TMainForm& form, QWidget* parent) : QWidget(parent), FForm(form) {
    setObjectName(QStringLiteral("PaintBox1"));
    // The board buffer covers every pixel: no erase before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    FCopy = TX11Copy::Make([this] {
        // What the copy left wrong goes again from the board, with the next
        // paint (at the latest the next frame's).
        FCopyMissed = true;
        update();
    });
}

TBoardWidget::~TBoardWidget() = default;

void TBoardWidget::Flush(const QRect& r) {
    FCopyMissed = false;
    FlushRect(r);
}

void TBoardWidget::FlushMove(const QRect& r, const std::vector<TRect>& copy, QPoint shift) {
    QWidget* top = window();
    if (!FCopy || FCopyMissed || !FShowsBoard || !FBand.isEmpty() || copy.empty() || !isVisible() ||
        top->devicePixelRatio() != 1.0) {
        FlushRect(r);
        return;
    }
    // The copy takes the screen as it is: what waits to be painted goes first.
    QCoreApplication::sendPostedEvents(top, QEvent::UpdateRequest);
    std::vector<QRect> rects;
    rects.reserve(copy.size());
    for (const TRect& c : copy) rects.push_back(ToQRect(c));
    QRegion moved;
    moved.setRects(rects.data(), static_cast<int>(rects.size()));
    // Both the pixels and where they come from lie on the board's widget.
    moved &= rect() & rect().translated(shift) & r;
    QBackingStore* store = backingStore();
    if (moved.isEmpty() || moved.rectCount() > kMaxCopyRects || !store || !PlainImage(store->paintDevice())) {
        FlushRect(r);
        return;
    }
    QWindow* handle = top->windowHandle();
    if (handle != FWatched) {
        if (FWatched) FWatched->removeEventFilter(this);
        FWatched = handle;
        if (handle) handle->installEventFilter(this);
    }
    // The backing store gets the copied pixels only before Qt would send
    // them from there (an expose) or once the moves end (the next paint that
    // is no move's): a frame writes only what it sends.
    FStale += moved;
    FCopy->Copy(top->winId(), moved.translated(mapTo(top, QPoint(0, 0))), shift);
    if (TMotionTrace::On()) TMotionTrace::Instance().Copied();
    FInMove = true;
    repaint(QRegion(r) - moved);
    FInMove = false;
}

bool TBoardWidget::eventFilter(QObject* watched, QEvent* e) {
    if (watched == FWatched && e->type() == QEvent::Expose) {
        // Qt sends the exposed pixels from the backing store right after,
        // before any later frame: the store gets what the server copied, and
        // the window, whole again, is a copy's source once more (a copy that
        // still misses says so again).
        RefreshStale();
        FCopyMissed = false;
    }
    return QWidget::eventFilter(watched, e);
}

void TBoardWidget::RefreshStale() {
    if (FStale.isEmpty() || !FForm.Ready()) return;
    WriteToBackingStore(FStale & rect());
    FStale = QRegion();
}

void TBoardWidget::WriteToBackingStore(const QRegion& region) {
    QBackingStore* store = backingStore();
    if (!store) return;
    const TColorBitmap& board = FForm.Jigsaw().BoardImage;
    // A board that shrank since keeps only what it still holds.
    const QRegion inside = region & QRect(0, 0, board.Width(), board.Height());
    const QPoint at = mapTo(window(), QPoint(0, 0));
    SettleBoard(FForm.Jigsaw().Dirty, inside);
    store->beginPaint(inside.translated(at));
    QImage* image = PlainImage(store->paintDevice());
    if (image) CopyBoardInto(*image, at, board, inside, FForm.Jigsaw().WorkerThreads);
    store->endPaint();
}

void TBoardWidget::FlushRect(const QRect& r) {
    // Whole rows of the window are whole rows of the board only where the
    // board starts at its window's left edge and fills its width.
    const QWidget* top = window();
    const bool spans = mapTo(top, QPoint(0, 0)).x() == 0 && width() == top->width();
    repaint(FlushedRect(r, spans ? width() : 0));
}

void TBoardWidget::SetBand(const QRect& r) {
    if (r == FBand) return;
    // The outline is one pixel wide: repaint the old and the new frame only.
    auto frame = [](const QRect& b) {
        if (b.isEmpty()) return QRegion();
        return QRegion(b.adjusted(-1, -1, 1, 1)) - QRegion(b.adjusted(2, 2, -2, -2));
    };
    const QRegion dirty = frame(FBand) + frame(r);
    FBand = r;
    repaint(dirty);
}

void TBoardWidget::paintEvent(QPaintEvent* e) {
    if (!FPainted) {
        // After the window's first paint, while the start waits for its first tick.
        FPainted = true;
        QTimer::singleShot(0, this, [this] {
            PrepareBusyCursor();
            FForm.BuildWhileWaiting();
        });
    }
    FShowsBoard = FForm.PaintBox1Paint();
    // Outside a move's frame the pixels the X server copied go into the
    // backing store too, before anything paints there.
    if (FShowsBoard && !FInMove) RefreshStale();
    QPainter p(this);
    if (!FShowsBoard) {
        p.fillRect(e->rect(), FForm.Color());
        return;
    }
    const TColorBitmap& board = FForm.Jigsaw().BoardImage;
    const QImage image = WrapBoard(board);
    const QRect bounds(0, 0, board.Width(), board.Height());
    SettleBoard(FForm.Jigsaw().Dirty, e->region() & bounds);
    const bool copied = CopyToBackingStore(p, *this, board, e->region() & bounds, FForm.Jigsaw().WorkerThreads);
    if (copied) FStale -= e->region();
    for (const QRect& r : e->region()) {
        const QRect inside = r & bounds;
        if (!inside.isEmpty() && !copied) p.drawImage(inside.topLeft(), image, inside);
        // A board smaller than the widget (between a resize and its redraw).
        const QRegion outside = QRegion(r) - QRegion(bounds);
        for (const QRect& o : outside) p.fillRect(o, FForm.Color());
    }
    if (!FBand.isEmpty()) {
        p.setPen(QPen(Qt::white, 1, Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        // XOR with white inverts the outline's pixels: visible on any board colour.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.drawRect(FBand.adjusted(0, 0, -1, -1));
    }
}

void TBoardWidget::resizeEvent(QResizeEvent*) { FForm.PaintBox1Resize(); }

void TBoardWidget::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    FForm.PaintBox1MouseDown(e->button(), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TBoardWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click.
    const QPoint p = e->position().toPoint();
    FForm.PaintBox1MouseDown(e->button(), ShiftStateOf(e->modifiers(), e->buttons(), true), p.x(), p.y());
}

void TBoardWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    TMotionTrace& trace = TMotionTrace::Instance();
    const bool timed = trace.On() && e->buttons() != Qt::NoButton;
    const long long t0 = timed ? TMotionTrace::Now() : 0;
    FForm.PaintBox1MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    if (timed) trace.Add(TMotionTrace::Now() - t0);
}

void TBoardWidget::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    FForm.PaintBox1MouseUp(e->button(), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    if (TMotionTrace::Instance().On()) TMotionTrace::Instance().Report();
}

}  // namespace pzm
