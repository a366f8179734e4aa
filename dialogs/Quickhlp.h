#pragma once
// The quick help: what each mouse button does over a piece and over the board.

#include <QDialog>
#include <QList>

class QGroupBox;
class QLabel;
class QPushButton;

namespace pzm {

class TQuickHelpDlg : public QDialog {
    Q_OBJECT
public:
    explicit TQuickHelpDlg(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;         // "Mouse click over piece"
    QGroupBox* GroupBox2;         // "Mouse click over board"
    QList<QLabel*> ActionLabels;  // left column, both boxes in order
    QList<QLabel*> EffectLabels;  // right column, right-aligned
    QPushButton* OKBtn;
};

}  // namespace pzm
