#pragma once
// The congratulations dialog, shown when the puzzle is solved.

#include <QDialog>

class QLabel;
class QPushButton;

namespace pzm {

class TCongratsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCongratsDlg(QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* TitleShad;
    QLabel* Title;
    QLabel* JigStatus;  // the congratulation text, word-wrapped
    QPushButton* OKBtn;
};

}  // namespace pzm
