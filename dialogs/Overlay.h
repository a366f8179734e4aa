#pragma once
// The picture window: the whole picture, stretched, in a small stay-on-top
// window that keeps the picture's proportions.

#include <functional>

#include <QImage>
#include <QMargins>
#include <QWidget>

#include "dialogs/LazyImage.h"

namespace pzm {

class TOverlayForm : public QWidget {
    Q_OBJECT
public:
    explicit TOverlayForm(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    // The picture's size now, its pixels from make when first drawn.
    void SetPicture(QSize size, std::function<QImage()> make);
    const QImage& Picture() const { return FPicture.Image(); }
    // Client height for the picture's aspect at the current client width.
    void FitClientHeight();
    // The client size that fits the picture into the given client size.
    static QSize FitPicture(QSize picture, QSize client);

signals:
    // The window was closed (its close box, or close()), not just hidden.
    void closedByUser();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Shrinks the client to the picture's proportions within its present size.
    void SnapToPicture();

    // The client size for the designed outer width, frame included, and the
    // picture's proportions (the designed outer height without a picture).
    QSize ClientForOuterWidth(const QMargins& frame) const;

    // Shrinks the client to the picture's proportions after a new picture.
    void PictureChanged();

    TLazyImage FPicture;
};

}  // namespace pzm
