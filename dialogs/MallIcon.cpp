/*
 * Draws a small shopping bag for QIcon from lines and text; both pixmap calls end in paint(),
 * which holds the only drawing code.
 */
#include "dialogs/MallIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace pzm {

namespace {
// The picture's own units: a square of this side.
constexpr double kUnits = 32;
}  // namespace

void TMallIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(rect.topLeft());
    // Scaled after the move to the rectangle's corner, so the coordinates below lie in a 32 by 32
    // square: on a 64-pixel side the 1.5 pen comes out 3 pixels wide.
    p.scale(rect.width() / kUnits, rect.height() / kUnits);
    p.setPen(QPen(QColor(0, 0, 128), 1.5));
    p.setBrush(QColor(90, 160, 230));
    p.drawRect(QRectF(5.5, 11.5, 21, 18));
    p.setBrush(Qt::NoBrush);
    QPainterPath handle;
    handle.moveTo(11, 12);
    handle.cubicTo(11, 2, 21, 2, 21, 12);
    p.drawPath(handle);
    p.setPen(QPen(Qt::white, 2));
    p.drawText(QRectF(5.5, 11.5, 21, 18), Qt::AlignCenter, QStringLiteral("$"));
    p.restore();
}

QPixmap TMallIcon::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1);
}

QPixmap TMallIcon::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) {
    // size is in device pixels.
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        paint(&p, QRect(QPoint(), size), mode, state);
    }
    // Set only after painting: a painter opened at a ratio of 2 would count in units of two
    // pixels, and size is in single pixels.
    pm.setDevicePixelRatio(scale);
    return pm;
}

QIconEngine* TMallIcon::clone() const { return new TMallIcon; }

}  // namespace pzm
