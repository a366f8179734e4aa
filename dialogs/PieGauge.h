#pragma once
// A pie-chart gauge: a sector of the foreground colour on the background
// colour, growing clockwise from the top, with the percentage in the middle.

#include <QColor>
#include <QWidget>

namespace pzm {

class TPieGauge : public QWidget {
    Q_OBJECT
public:
    explicit TPieGauge(QWidget* parent = nullptr);

    int Progress() const { return FProgress; }
    // Per cent, 0..100; repainted when it changes.
    void SetProgress(int percent);
    QColor ForeColor = QColor(0x00, 0x80, 0x80);  // teal
    QColor BackColor;                             // the button face

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int FProgress = 0;
};

}  // namespace pzm
