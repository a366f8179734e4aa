/*
 * Paints a percentage as a sector of a circle with the number over it. SetProgress stores the
 * value and asks for a repaint, and paintEvent draws from what is stored.
 */
#include "dialogs/PieGauge.h"

#include <QPainter>
#include <algorithm>

namespace pzm {

namespace {

constexpr int kFullCircle = 360 * 16;  // QPainter angles are 1/16 degree
constexpr int kTop = 90 * 16;
constexpr int kPercent = 100;

}  // namespace

TPieGauge::TPieGauge(QWidget* parent) : QWidget(parent), BackColor(palette().color(QPalette::Button)) {}

void TPieGauge::SetProgress(int percent) {
    // Clamping before the comparison means that 120 after 100 causes no repaint.
    percent = std::clamp(percent, 0, kPercent);
    if (percent == FProgress) return;
    FProgress = percent;
    update();
}

void TPieGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), BackColor);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect pie = rect().adjusted(1, 1, -2, -2);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(pie);
    if (FProgress > 0) {
        p.setBrush(ForeColor);
        // A full pie would show a radius line, so 100 is drawn as an ellipse. Below that the
        // negative span runs clockwise: 25 gives -5760 * 25 / 100 = -1440, a quarter turn.
        if (FProgress == kPercent)
            p.drawEllipse(pie);
        else
            p.drawPie(pie, kTop, -kFullCircle * FProgress / kPercent);
    }
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1%").arg(FProgress));
}

}  // namespace pzm
