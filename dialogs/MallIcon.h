#pragma once
// The order form's shopping bag, the picture above Online Mall's caption:
// drawn with lines and text at whatever size and resolution it is asked for.

#include <QIconEngine>

namespace pzm {

class TMallIcon : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine* clone() const override;
};

}  // namespace pzm
