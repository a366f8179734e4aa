/*
 * Covers the screen in black and draws one picture in the middle at its own size until a click or
 * a typing key closes it. The picture is given first, as an image or as a size and a function, and
 * paintEvent takes it from FPicture.
 */
#include "dialogs/Zoom.h"

#include <utility>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace pzm {

TZoomForm::TZoomForm(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Pazzelmoor Gift"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TZoomForm::SetPicture(const QImage& picture) {
    FPicture.Set(picture);
    update();
}

void TZoomForm::SetPicture(QSize size, std::function<QImage()> make) {
    FPicture.Set(size, std::move(make));
    update();
}

// A picture 1001 wide in an area 800 wide starts at -201 / 2 = -100, so 100 pixels are lost on the
// left and 101 on the right.
QPoint TZoomForm::PictureOrigin(QSize area, QSize picture) {
    // Signed and truncating toward zero: a larger picture is cut evenly.
    return QPoint((area.width() - picture.width()) / 2, (area.height() - picture.height()) / 2);
}

int TZoomForm::exec() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) setGeometry(QRect(QPoint(0, 0), screen->geometry().size()));
    return QDialog::exec();
}

void TZoomForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Needed at each paint, since WA_OpaquePaintEvent stops Qt from erasing the window.
    p.fillRect(rect(), Qt::black);
    const QImage& picture = FPicture.Image();
    if (!picture.isNull()) p.drawImage(PictureOrigin(size(), picture.size()), picture);
}

void TZoomForm::mousePressEvent(QMouseEvent*) { accept(); }

void TZoomForm::keyPressEvent(QKeyEvent* e) {
    // Any key that types a character closes; F-keys, arrows and the like do not.
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Space:
            // Not left to QDialog, which would reject on Escape; keys and clicks give the same
            // result.
            accept();
            return;
        default:
            break;
    }
    if (!e->text().isEmpty()) accept();
}

}  // namespace pzm
