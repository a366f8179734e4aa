#pragma once
// The about box: the program's picture, name, version and notice.

#include <QDialog>

class QLabel;
class QPushButton;

namespace pzm {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductShad;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Comment;
    QPushButton* OKButton;
};

}  // namespace pzm
