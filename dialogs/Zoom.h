#pragma once
// The zoom window: the picture unscaled and centred on a black full screen.

#include <functional>

#include <QDialog>
#include <QImage>

#include "dialogs/LazyImage.h"

namespace pzm {

class TZoomForm : public QDialog {
    Q_OBJECT
public:
    explicit TZoomForm(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    // The picture's pixels from make when first drawn.
    void SetPicture(QSize size, std::function<QImage()> make);
    // Covers the whole screen, then runs modally.
    int exec() override;
    // Where the picture's top-left goes in an area of the given size.
    static QPoint PictureOrigin(QSize area, QSize picture);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TLazyImage FPicture;
};

}  // namespace pzm
