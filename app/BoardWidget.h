#pragma once
// PaintBox1: the board. Paints the finished board buffer (no copy, only the
// asked rectangles), the rubber band over it, and forwards the mouse.

#include <QRect>
#include <QWidget>

namespace pzm {

class TMainForm;

// The shift state in the core's terms: keys, buttons and the double click.
unsigned ShiftStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons, bool doubleClick = false);

class TBoardWidget : public QWidget {
    Q_OBJECT

public:
    TBoardWidget(TMainForm& form, QWidget* parent);

    // The rubber band outline in board pixels; an empty rect hides it.
    void SetBand(const QRect& r);
    QRect Band() const { return FBand; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TMainForm& FForm;
    QRect FBand;
    bool FPainted = false;
};

}  // namespace pzm
