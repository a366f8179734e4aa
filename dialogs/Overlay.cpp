/*
 * Shows a picture in a floating window whose client area follows the picture's proportions. A new
 * picture and a resize both go through one fitting rule that stays within the present size, and
 * painting uses the same rule while a resize is pending. Fitting needs only the picture's size, so
 * pixels that come from a maker function can wait until painting asks for them.
 */
#include "dialogs/Overlay.h"

#include <algorithm>
#include <cstdint>
#include <utility>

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
    // The margins are known only once there is a frame. With 4 pixels left, right and bottom and
    // 30 on top, the client is 160 wide; an 800 by 600 picture makes it 120 high, so the outer
    // size is 168 by 154.
    new TFrameWatcher(this, TFrameWatcher::TWhen::FirstShowing, [this](const QMargins& frame) {
        const QSize client = ClientForOuterWidth(frame);
        return QRect(kStartPos, QSize(kOuterWidth, client.height() + frame.top() + frame.bottom()));
    });
}

void TOverlayForm::SetPicture(const QImage& picture) {
    FPicture.Set(picture);
    PictureChanged();
}

void TOverlayForm::SetPicture(QSize size, std::function<QImage()> make) {
    FPicture.Set(size, std::move(make));
    PictureChanged();
}

void TOverlayForm::PictureChanged() {
    SnapToPicture();
    update();
}

void TOverlayForm::SnapToPicture() {
    if (FPicture.IsNull()) return;
    const QSize fit = FitPicture(FPicture.Size(), size());
    // The resize comes back here through resizeEvent, and this test ends the round. Rounding may
    // cost one more pixel: for a 600 by 800 picture, 95 by 127 becomes 95 by 126, which then
    // stays.
    if (fit != size()) resize(fit);
}

QSize TOverlayForm::FitPicture(QSize picture, QSize client) {
    if (picture.width() <= 0 || picture.height() <= 0 || client.width() <= 0 || client.height() <= 0) return client;
    const auto pw = static_cast<std::uint32_t>(picture.width());
    const auto ph = static_cast<std::uint32_t>(picture.height());
    auto w = static_cast<std::uint32_t>(client.width());
    auto h = ph * w / pw;
    // In a client of 168 by 127, an 800 by 600 picture takes the full width and 126 rows. One of
    // 600 by 800 would need 224 rows, so it gets 127 and a width of 95.
    if (h > static_cast<std::uint32_t>(client.height())) {
        h = static_cast<std::uint32_t>(client.height());
        w = pw * h / ph;
    }
    // A window keeps at least one pixel each way.
    return QSize(std::max(1, static_cast<int>(w)), std::max(1, static_cast<int>(h)));
}

// Starts from the width alone, so unlike the snap it can make the window taller.
void TOverlayForm::FitClientHeight() {
    if (FPicture.IsNull() || width() <= 0) return;
    const auto h = static_cast<std::uint32_t>(FPicture.Size().height()) * static_cast<std::uint32_t>(width()) /
                   static_cast<std::uint32_t>(FPicture.Size().width());
    resize(width(), std::max(1, static_cast<int>(h)));
}

void TOverlayForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& picture = FPicture.Image();
    if (picture.isNull()) {
        // Qt does not erase an opaque-paint widget, so the empty window must be filled here.
        p.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    // The size snaps in resizeEvent; until the window system has applied it, draw what fits.
    const QSize fit = FitPicture(picture.size(), size());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), fit), picture);
}

void TOverlayForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    SnapToPicture();
}

void TOverlayForm::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    if (e->isAccepted()) emit closedByUser();
}

QSize TOverlayForm::ClientForOuterWidth(const QMargins& frame) const {
    const int w = std::max(1, kOuterWidth - frame.left() - frame.right());
    if (FPicture.IsNull()) return QSize(w, std::max(1, kOuterHeight - frame.top() - frame.bottom()));
    // The picture's proportions, so the snap keeps the width.
    const auto h = static_cast<std::uint32_t>(FPicture.Size().height()) * static_cast<std::uint32_t>(w) /
                   static_cast<std::uint32_t>(FPicture.Size().width());
    return QSize(w, std::max(1, static_cast<int>(h)));
}

}  // namespace pzm
