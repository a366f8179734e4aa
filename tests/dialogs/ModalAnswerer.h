#pragma once
// Answers the modal windows that a click opens, in order: each message box
// is recorded and closed with the next button of the script; a file dialog
// gets the next file name (an empty one cancels it).

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <initializer_list>
#include <vector>

namespace pzm {

struct TSeenBox {
    QString Text;
    QMessageBox::Icon Icon;
    QMessageBox::StandardButtons Buttons;
};

struct TAnswer {
    TAnswer(QMessageBox::StandardButton button) : Button(button) {}
    // For a file dialog: the file to choose, empty to cancel.
    TAnswer(const QString& file) : File(file) {}

    QMessageBox::StandardButton Button = QMessageBox::NoButton;
    QString File;
};

class TModalAnswerer : public QObject {
public:
    TModalAnswerer(std::initializer_list<TAnswer> script) : TModalAnswerer(std::deque<TAnswer>(script)) {}
    explicit TModalAnswerer(std::deque<TAnswer> script);

    std::vector<TSeenBox> Boxes;
    int FileDialogs = 0;
    // Windows that came when the script had run out (closed unanswered).
    int Unexpected = 0;

    // The boxes' texts, for one comparison.
    QStringList Texts() const;

private:
    void Poll();

    std::deque<TAnswer> FScript;
    QTimer FTimer;
};

}  // namespace pzm
