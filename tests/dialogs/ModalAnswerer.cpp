/*
 * Watches from a timer for the active modal widget and closes it as the script says. The test that
 * opened the window is blocked inside its nested event loop, which still delivers timeouts, so the
 * answers come from there. Each window uses up one entry, so the script must list them in the
 * order they appear.
 */
#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>

namespace pzm {

TModalAnswerer::TModalAnswerer(std::deque<TAnswer> script) : FScript(std::move(script)) {
    FTimer.setInterval(5);
    connect(&FTimer, &QTimer::timeout, this, [this] { Poll(); });
    FTimer.start();
}

QStringList TModalAnswerer::Texts() const {
    QStringList texts;
    for (const TSeenBox& b : Boxes) texts << b.Text;
    return texts;
}

void TModalAnswerer::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (!box->isVisible()) return;
        Boxes.push_back({box->text(), box->icon(), box->standardButtons()});
        if (FScript.empty()) {
            ++Unexpected;
            box->reject();
            return;
        }
        // A copy, because pop_front destroys the entry.
        const TAnswer a = FScript.front();
        FScript.pop_front();
        if (QAbstractButton* b = box->button(a.Button))
            b->click();
        else
            box->reject();
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        if (!files->isVisible()) return;
        ++FileDialogs;
        const QString name = FScript.empty() ? QString() : FScript.front().File;
        if (FScript.empty())
            ++Unexpected;
        else
            FScript.pop_front();
        // A button entry has an empty File too, so it also cancels the dialog.
        if (name.isEmpty()) {
            files->reject();
        } else {
            files->selectFile(name);
            static_cast<QDialog*>(files)->accept();  // QFileDialog hides it
        }
    }
}

}  // namespace pzm
