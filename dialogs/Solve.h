#pragma once
// The auto-solve speed dialog: progress as a pie, the speed bar read at
// every step, and Stop. Shown without being modal while a solve runs; its
// finished signal (Stop, the close box, Escape, the end of the solve) stops
// the solve.

#include <QDialog>

class QFrame;
class QPushButton;
class QScrollBar;

namespace pzm {

class TPieGauge;

class TSolveDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSolveDlg(QWidget* parent = nullptr);

    QPushButton* OKBtn = nullptr;      // "Stop"
    QScrollBar* ScrollBar1 = nullptr;  // the speed, 1..10; kept between solves
    QFrame* Panel1 = nullptr;
    TPieGauge* Gauge1 = nullptr;  // per cent complete

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace pzm
