/*
 * Turns an address into a browser command line and starts it as an independent process, or tells
 * the user in a message box when there is no command to run.
 */
#include "dialogs/WebBrowser.h"

#include <QMessageBox>
#include <QProcess>
#include <QStringList>

#include "dialogs/MakerTexts.h"
#include "platform/DesktopBrowser.h"
#include "platform/HostEnvironment.h"

namespace pzm {

void OpenWebPage(QWidget* parent, const QString& address) {
    const std::vector<std::string> args = BrowserArguments(TXdgDirs::FromEnvironment(), address.toStdString());
    // An empty list means no browser was found. The box is modal, so the call returns only after
    // the user closes it.
    if (args.empty()) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Pazzelmoor Gift"),
                        QStringLiteral("I'm unable to find your Internet Browser.  If you have an Internet connection, "
                                       "please connect to %1 yourself, otherwise you can print and mail in the order "
                                       "form with a check.")
                            .arg(QString::fromUtf8(maker::kWebSite)),
                        QMessageBox::Ok, parent);
        box.exec();
        return;
    }
    QStringList rest;
    // The first entry is the program and goes to setProgram, so the arguments start at 1.
    for (std::size_t i = 1; i < args.size(); ++i) rest << QString::fromStdString(args[i]);
    // The browser gets the receiver's environment, not the one a portable
    // player's launcher made for the player.
    QStringList env;
    for (const std::string& entry : HostEnvironment()) env << QString::fromStdString(entry);
    QProcess browser;
    browser.setProgram(QString::fromStdString(args[0]));
    browser.setArguments(rest);
    browser.setEnvironment(env);
    // A detached process outlives the local QProcess object, which is destroyed as the function
    // returns.
    browser.startDetached();
}

}  // namespace pzm
