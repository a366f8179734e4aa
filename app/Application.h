#pragma once
// The application object: every exception that leaves an event handler is
// shown in an error box here, and the program goes on.

#include <QApplication>

namespace pzm {

class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* e) override;
};

// The error box: the message with the error icon and an OK button.
void ShowErrorBox(QWidget* parent, const QString& message);

}  // namespace pzm
