/*
 * Wraps Qt's event delivery in a try block, so that an exception thrown by a handler ends in a
 * modal box over the active window.
 */
#include "app/Application.h"

#include <QMessageBox>
#include <exception>

namespace pzm {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* e) {
    try {
        return QApplication::notify(receiver, e);
    } catch (const std::exception& error) {
        ShowErrorBox(activeWindow(), QString::fromStdString(error.what()));
    } catch (...) {
        ShowErrorBox(activeWindow(), QStringLiteral("Unknown error"));
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}

void ShowErrorBox(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Pazzelmoor Gift"), message, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace pzm
