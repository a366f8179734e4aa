#include "dialogs/Overlay.h"

#include <algorithm>
#include <cstdint>

#include <QCloseEvent>
#include <QPainter>

namespace pzm {

namespace {

constexpr int kOuterWidth = 168;
constexpr int kOuterHeight = 127;
// A guess at the window frame until the window system reports it.
constexpr int kFrameGuessWidth = 8;
constexpr int kFrameGuessHeight = 27;

}  // namespace

TOverlayForm::TOverlayForm(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Picture"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    move(16, 200);
    resize(kOuterWidth - kFrameGuessWidth, kOuterHeight - kFrameGuessHeight);
}

void TOverlayForm::SetPicture(const QImage& picture) {
    FPicture = picture;
    SnapToPicture();
    update();
}

void TOverlayForm::SnapToPicture() {
    if (FPicture.isNull()) return;
    const QSize fit = FitPicture(FPicture.size(), size());
    if (fit != size()) resize(fit);
}

QSize TOverlayForm::FitPicture(QSize picture, QSize client) {
    if (picture.width() <= 0 || picture.height() <= 0 || client.width() <= 0 || client.height() <= 0) return client;
    const auto pw = static_cast<std::uint32_t>(picture.width());
    const auto ph = static_cast<std::uint32_t>(picture.height());
    auto w = static_cast<std::uint32_t>(client.width());
    auto h = ph * w / pw;
    if (h > static_cast<std::uint32_t>(client.height())) {
        h = static_cast<std::uint32_t>(client.height());
        w = pw * h / ph;
    }
    // A window keeps at least one pixel each way.
    return QSize(std::max(1, static_cast<int>(w)), std::max(1, static_cast<int>(h)));
}

void TOverlayForm::FitClientHeight() {
    if (FPicture.isNull() || width() <= 0) return;
    const auto h = static_cast<std::uint32_t>(FPicture.height()) * static_cast<std::uint32_t>(width()) /
                   static_cast<std::uint32_t>(FPicture.width());
    resize(width(), std::max(1, static_cast<int>(h)));
}

void TOverlayForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (FPicture.isNull()) {
        p.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    // The size snaps in resizeEvent; until the window system has applied it, draw what fits.
    const QSize fit = FitPicture(FPicture.size(), size());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), fit), FPicture);
}

void TOverlayForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    SnapToPicture();
}

void TOverlayForm::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    if (e->isAccepted()) emit closedByUser();
}

void TOverlayForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (FOuterSet) return;
    // Now that the frame is known, make the outer size the designed one.
    // Only while nobody has sized the client yet.
    FOuterSet = true;
    const QSize guess(kOuterWidth - kFrameGuessWidth, kOuterHeight - kFrameGuessHeight);
    const QSize frame = frameGeometry().size() - size();
    if (size() == guess && frame.isValid() && frame != QSize(kFrameGuessWidth, kFrameGuessHeight))
        resize(kOuterWidth - frame.width(), kOuterHeight - frame.height());
}

}  // namespace pzm
