/*
 * Builds a small window that stays on top, with a pie gauge, a speed bar and a Stop button. It
 * runs no solve itself: the owner reads the bar and sets the gauge through the public members, and
 * learns of the end from the dialog's finished signal.
 */
#include "dialogs/Solve.h"

#include <QFrame>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "dialogs/PieGauge.h"
#include "dialogs/QtTypes.h"

namespace pzm {

namespace {

constexpr int kMinSpeed = 1;
constexpr int kMaxSpeed = 10;

}  // namespace

TSolveDlg::TSolveDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SolveDlg"));
    setWindowTitle(QStringLiteral("Set speed"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(182, 94);
    move(14, 334);
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 14, true));

    // Its icon comes at the first show: looking up a standard icon reads the
    // icon themes and loads the image plugins, too slow for the start.
    OKBtn = new QPushButton(QStringLiteral("Stop"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(94, 10, 78, 33);
    // Closing a visible QDialog rejects it, so Stop and the window's close box emit finished with
    // the same result.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::close);

    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setGeometry(94, 56, 78, 25);
    ScrollBar1->setRange(kMinSpeed, kMaxSpeed);
    ScrollBar1->setValue(kMinSpeed);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(9, 11, 72, 70);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setLineWidth(2);
    auto* fill = new QVBoxLayout(Panel1);
    // The frame already keeps the layout inside its 2-pixel line, so the gauge gets 68 by 66 of
    // the 72 by 70 panel.
    fill->setContentsMargins(0, 0, 0, 0);
    Gauge1 = new TPieGauge(Panel1);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setToolTip(QStringLiteral("Percentage complete"));
    Gauge1->setStatusTip(QStringLiteral("Percentage complete"));
    fill->addWidget(Gauge1);
}

void TSolveDlg::showEvent(QShowEvent* e) {
    // Later shows keep the icon; if the style has none, the next show asks again.
    if (OKBtn->icon().isNull()) OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    QDialog::showEvent(e);
}

}  // namespace pzm
