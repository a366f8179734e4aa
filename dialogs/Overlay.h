#pragma once
// The picture window: the whole picture, stretched, in a small stay-on-top
// window that keeps the picture's proportions.

#include <QImage>
#include <QWidget>

namespace pzm {

class TOverlayForm : public QWidget {
    Q_OBJECT
public:
    explicit TOverlayForm(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return FPicture; }
    // Client height for the picture's aspect at the current client width.
    void FitClientHeight();
    // The client size that fits the picture into the given client size.
    static QSize FitPicture(QSize picture, QSize client);

signals:
    // The window's own close box closed it (not a hide() from the program).
    void closedByUser();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QImage FPicture;
};

}  // namespace pzm
