#pragma once
// The about box: the program's picture, name, version and notice.

#include <QPixmap>

#include <QDialog>

class QLabel;
class QPushButton;

namespace pzm {

// The program's picture (a jigsaw piece over a landscape), square, in
// logical pixels; also shown by the congratulations dialog.
QPixmap ProgramPicture(int size);

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProgramIcon = nullptr;
    QLabel* ProductShad = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Comment = nullptr;
    QPushButton* OKButton = nullptr;
};

}  // namespace pzm
