#include "dialogs/Overlay.h"

#include <algorithm>
#include <cstdint>

#include <QCloseEvent>
#include <QPainter>

#include "dialogs/FrameWatcher.h"

namespace pzm {

namespace {

constexpr int kOuterWidth = 168;
constexpr int kOuterHeight = 127;
constexpr QPoint kStartPos(16, 200);

}  // namespace

TOverlayForm::TOverlayForm(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Picture"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without a window manager there is no frame: the client is the outer size.
    move(kStartPos);
    resize(kOuterWidth, kOuterHeight);
    new TFrameWatcher(this, TFrameWatcher::TWhen::FirstShowing, [this](const QMargins& frame) {
        FitOuterWidth(frame.left() + frame.right());
        if (FPicture.isNull()) resize(width(), kOuterHeight - frame.top() - frame.bottom());
        move(kStartPos);
    });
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

void TOverlayForm::FitOuterWidth(int frameWidth) {
    const int w = std::max(1, kOuterWidth - frameWidth);
    if (FPicture.isNull()) {
        resize(w, height());
        return;
    }
    // One resize to the picture's proportions, so the snap keeps the width.
    const auto h = static_cast<std::uint32_t>(FPicture.height()) * static_cast<std::uint32_t>(w) /
                   static_cast<std::uint32_t>(FPicture.width());
    resize(w, std::max(1, static_cast<int>(h)));
}

}  // namespace pzm
