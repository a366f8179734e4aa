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

    QLabel* ProgramIcon = nullptr;
    QLabel* TitleShad = nullptr;
    QLabel* Title = nullptr;
    QLabel* JigStatus = nullptr;  // the congratulation text, word-wrapped
    QPushButton* OKBtn = nullptr;
};

}  // namespace pzm
