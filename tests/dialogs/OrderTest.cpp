/*
 * Drives the order form with mouse clicks and checks its total, its complaints and questions, the
 * page it prints and the browser it starts. A click that opens a modal window returns only when
 * that window is closed, so a TModalAnswerer or a polling timer has to exist before the click. The
 * printing tests set the form's printer to PDF output, which turns the print into a file dialog
 * that the script can answer, and then inspect the file with the poppler tools. The browser tests
 * first build a TFakeDesktop, which redirects the XDG variables of this process, and afterwards
 * read back what its script wrote down.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <map>

#include "DialogsTests.h"
#include "ModalAnswerer.h"
#include "dialogs/MakerTexts.h"
#include "dialogs/Order.h"
#include "dialogs/WebBrowser.h"
#include "platform/HostEnvironment.h"

namespace pzm {

namespace {

const QString kInfo = QStringLiteral("info");
// These texts are compared whole with what the boxes showed, so each space counts, the double ones
// included.
const QString kEmailQuestion = QStringLiteral(
    "If you have an email address we can notify you of any new versions and jigsaw sets. We will not pass on your "
    "address to any 3rd party. Would you like to enter your email address?");
const QString kSourceQuestion = QStringLiteral(
    "It would be very useful for us to know where you obtained this software.  Would you like to tell us?");
const QString kThanks = QStringLiteral("Thank you for ordering!  We greatly value your support.");

// Fills the form so that a print meets no complaint and no question: an email address is there,
// the source does not mention the internet, and a product is selected. The total is then 4 + 39 =
// 43. Tests take away what they need missing.
void FillAll(TOrderDlg& d) {
    d.Name->setText(QStringLiteral("Ada Example"));
    d.Address->setText(QStringLiteral("1 Long Road"));
    d.City->setText(QStringLiteral("Exampleton, EX"));
    d.Zip->setText(QStringLiteral("01234"));
    d.Country->setText(QStringLiteral("USA"));
    d.Phone->setText(QStringLiteral("555 0100"));
    d.Email->setText(QStringLiteral("ada@example.org"));
    d.Source->setText(QStringLiteral("A friend's gift"));
    d.CheckBoxCD->setChecked(true);
}

// The form shown and active, as the user sees it.
void ShowActive(TOrderDlg& d) {
    d.show();
    d.activateWindow();
    // A failed check returns only from this helper; the calling test is marked as failed but goes
    // on.
    QVERIFY(QTest::qWaitForWindowActive(&d));
}

// Returns the value pdfinfo prints after "key:", so a line "Pages:   1" gives "1" for the key
// "Pages". The result is empty when the tool can't be started, takes longer than 20 seconds or
// prints no such line.
QString PdfInfo(const QString& file, const QString& key) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    if (!p.waitForFinished(20000)) return {};
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':'))) return line.mid(key.size() + 1).trimmed();
    return {};
}

// What a poppler tool writes on standard output.
QString PdfTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    // Also false when the tool could not be started, so a missing tool shows up as an empty text
    // in the caller's checks.
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A fake XDG tree whose default browser is a script that records its
// environment in "env" and its arguments, one per line, in "argv".
class TFakeDesktop {
public:
    // Points the XDG lookup at the temporary directory. The real values are saved first, and the
    // variables stay changed for the whole process until the destructor runs, so the object must
    // outlive the call that looks for the browser.
    explicit TFakeDesktop(bool withBrowser) {
        const QString names[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                 "XDG_CURRENT_DESKTOP"};
        // An unset variable is saved as a null QByteArray, which later tells the destructor to
        // unset it again and not to set it to an empty value.
        for (const QString& n : names) FSaved.append({n, qgetenv(n.toLatin1())});
        qputenv("XDG_CONFIG_HOME", Path("config").toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", Path("etc").toLocal8Bit());
        qputenv("XDG_DATA_HOME", Path("data").toLocal8Bit());
        qputenv("XDG_DATA_DIRS", Path("usr").toLocal8Bit());
        // In the XDG lookup a list for the named desktop comes before mimeapps.list, so no desktop
        // may be named here.
        qunsetenv("XDG_CURRENT_DESKTOP");
        // Without a browser the four directories are not even created, so the lookup finds no
        // handler at all.
        if (!withBrowser) return;
        // The order in the script matters: the environment is written first, then the arguments go
        // to a temporary file that is renamed to "argv" at the end. Once "argv" exists, both files
        // are complete, and Started relies on that.
        Write("fake browser.sh", QStringLiteral("#!/bin/sh\nenv > '%2'\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; "
                                                "done > \"$0.tmp\" && mv \"$0.tmp\" '%1'\n")
                                     .arg(Path("argv"), Path("env")));
        // The desktop entry starts the script directly, so it needs the execute permission. The
        // space in its name is why the Exec line below puts the path in quotes.
        QFile::setPermissions(Path("fake browser.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // arg replaces only %1; the %u stays in the file as the field code that the launcher
        // replaces with the address.
        Write("usr/applications/fake.desktop",
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Fake\nExec=\"%1\" --new-window %u\n")
                  .arg(Path("fake browser.sh")));
        Write("config/mimeapps.list", QStringLiteral("[Default Applications]\ntext/html=fake.desktop\n"));
    }
    // Puts each variable back, because the tests after this one run in the same process. FDir is
    // destroyed after this body and removes the tree.
    ~TFakeDesktop() {
        for (const auto& [name, value] : FSaved)
            if (value.isNull())
                qunsetenv(name.toLatin1());
            else
                qputenv(name.toLatin1(), value);
    }
    QString Path(const char* relative) const { return FDir.filePath(QString::fromLatin1(relative)); }
    // What the browser was started with, once it has finished.
    QStringList Recorded() const {
        QFile f(Path("argv"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        // The script ends each argument with a line break, so the split leaves one empty element
        // at the end: "a\nb\n" gives "a", "b" and "". That last one is dropped, while an empty
        // argument before it would be kept.
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }
    // True only after the rename at the script's end, so Recorded and Environment can be read
    // without a further wait.
    bool Started() const { return QFileInfo::exists(Path("argv")); }
    // The browser's environment, without what its shell sets by itself.
    std::map<QString, QString> Environment() const {
        QFile f(Path("env"));
        std::map<QString, QString> env;
        if (!f.open(QIODevice::ReadOnly)) return env;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Only the first '=' separates name and value: "A=b=c" gives the name "A" and the
            // value "b=c".
            const QString name = line.section(QLatin1Char('='), 0, 0);
            if (name != QLatin1String("PWD") && name != QLatin1String("SHLVL") && name != QLatin1String("_"))
                env[name] = line.section(QLatin1Char('='), 1);
        }
        return env;
    }

private:
    void Write(const char* relative, const QString& text) {
        const QString p = Path(relative);
        // QFile does not create directories, so the parents of paths such as usr/applications have
        // to be made first.
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    QTemporaryDir FDir;
    QList<QPair<QString, QByteArray>> FSaved;
};

}  // namespace

void TOrderTest::setupOpensThePageSetup() {
    TOrderDlg d;
    ShowActive(d);
    QString seen;
    QTimer poll;
    // The click below blocks in the event loop of the page setup dialog, so only a timer can look
    // at it. Until the dialog is there the cast gives null and the timer simply tries again.
    connect(&poll, &QTimer::timeout, &d, [&] {
        if (auto* setup = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget())) {
            seen = QString::fromLatin1(setup->metaObject()->className());
            // The dialog has to work on the form's own printer, or the settings chosen in it would
            // not reach the print.
            QVERIFY(setup->printer() == &d.Printer());
            // Ends the dialog's event loop, which lets mouseClick return.
            setup->reject();
        }
    });
    poll.start(5);
    QTest::mouseClick(d.SetupBtn, Qt::LeftButton);
    // Stays empty if no page setup dialog came up.
    QCOMPARE(seen, QStringLiteral("QPageSetupDialog"));
    QVERIFY(d.isVisible());
}

// Checks that the address reaches the browser unsplit and unchanged and that no part of it is run
// as a command. If a shell did act on it, one of the touch commands or the redirection would
// create the file "ran".
void TOrderTest::browserGetsTheAddressAsOneArgument() {
    TFakeDesktop desktop(true);
    // Everything a shell would act on, in one address.
    const QString address =
        QStringLiteral("http://a.example/x;touch %1;`touch %1` $(touch %1) \"q\" 'x' && touch %1 | cat > %1")
            .arg(desktop.Path("ran"));
    // With an empty script, a message box would still be closed and recorded, so an unexpected one
    // fails the check on Boxes and does not hang the test.
    TModalAnswerer answers(std::deque<TAnswer>{});
    OpenWebPage(nullptr, address);
    QTRY_VERIFY_WITH_TIMEOUT(desktop.Started(), 10000);
    QCOMPARE(desktop.Recorded(), (QStringList{QStringLiteral("--new-window"), address}));
    QVERIFY(answers.Boxes.empty());
    // The browser runs on its own, so a stray command could finish later than the script; this
    // gives it time to leave its trace.
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(desktop.Path("ran")));
}

void TOrderTest::browserGetsTheReceiversEnvironment() {
    TFakeDesktop desktop(true);
    std::map<QString, QString> expected;
    // Taken after the fake desktop is set up, so the redirected XDG variables belong to the
    // expected values too.
    for (const QString& entry : QProcessEnvironment::systemEnvironment().toStringList())
        expected[entry.section(QLatin1Char('='), 0, 0)] = entry.section(QLatin1Char('='), 1);
    // The same three names that Environment leaves out, because the script's shell sets them
    // itself.
    expected.erase(QStringLiteral("PWD"));
    expected.erase(QStringLiteral("SHLVL"));
    expected.erase(QStringLiteral("_"));
    // As a portable player's launcher leaves it: PZMT_CHANGED changed,
    // PZMT_ADDED set, PZMT_REMOVED unset, the originals handed over.
    expected[QStringLiteral("PZMT_CHANGED")] = QStringLiteral("the receiver's; \"own\" = value");
    // Not among the variables set below, so this process lacks it and the browser can get it only
    // from the handed-over originals.
    expected[QStringLiteral("PZMT_REMOVED")] = QStringLiteral("restored");
    // nullopt stands for a variable that did not exist before the launcher, so PZMT_ADDED must be
    // missing in the browser. The quotes, the semicolon and the '=' in the first value check that
    // the encoding keeps them.
    const std::string host = EncodeHostVars({{"PZMT_CHANGED", "the receiver's; \"own\" = value"},
                                             {"PZMT_ADDED", std::nullopt},
                                             {"PZMT_REMOVED", "restored"}});
    // The three PZM_ names are not in the expected map either, so they must not reach the browser.
    const std::vector<std::pair<QByteArray, QByteArray>> launcherSet = {{"PZMT_CHANGED", "the launcher's"},
                                                                        {"PZMT_ADDED", "the launcher's"},
                                                                        {"PZM_HOST_ENV", host.c_str()},
                                                                        {"PZM_GIFT_FD", "0"},
                                                                        {"PZM_RUNTIME", "/nonexistent/rt"}};
    for (const auto& [name, value] : launcherSet) qputenv(name, value);
    TModalAnswerer answers(std::deque<TAnswer>{});
    OpenWebPage(nullptr, QStringLiteral("www.a.example"));
    // Unset before the first check that could leave the function, so a failure does not carry
    // these variables into later tests.
    for (const auto& [name, value] : launcherSet) qunsetenv(name);
    QTRY_VERIFY_WITH_TIMEOUT(desktop.Started(), 10000);
    QCOMPARE(desktop.Environment(), expected);
}

void TOrderTest::onlineMallOpensTheShop() {
    TFakeDesktop desktop(true);
    TOrderDlg d;
    ShowActive(d);
    QTest::mouseClick(d.OnlineBtn, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(desktop.Started(), 10000);
    QCOMPARE(desktop.Recorded(), (QStringList{QStringLiteral("--new-window"), QString::fromUtf8(maker::kOnlineShop)}));
}

void TOrderTest::noBrowserMessage() {
    TFakeDesktop desktop(false);
    // The box is shown and answered inside OpenWebPage, so the texts can be compared right after
    // the call.
    TModalAnswerer answers({QMessageBox::Ok});
    OpenWebPage(nullptr, QStringLiteral("www.pazzelmoor.example"));
    QCOMPARE(answers.Texts(), QStringList{QStringLiteral(
                                  "I'm unable to find your Internet Browser.  If you have an Internet connection, "
                                  "please connect to www.pazzelmoor.example yourself, otherwise you can print "
                                  "and mail in the order form with a check.")});
    QCOMPARE(answers.Boxes[0].Icon, QMessageBox::Information);
    QCOMPARE(answers.Boxes[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TOrderTest::layoutOfTheNewerSystem() {
    TOrderDlg d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Order Form"));
    QCOMPARE(d.size(), QSize(595, 598));
    QCOMPARE(d.font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(d.font().pixelSize(), 17);
    QCOMPARE(d.Product->text(), QStringLiteral("Pazzelmoor Gift"));
    // The shadow is a second label of the same size, one pixel to the right and one below.
    QCOMPARE(d.ProductShad->geometry(), d.Product->geometry().translated(1, 1));
    QCOMPARE(d.Product->size(), QSize(441, 46));
    QCOMPARE(d.Product->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(d.ProductShad->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(d.Version->text(), QStringLiteral("v1.1"));
    QCOMPARE(d.Label9->text(), QStringLiteral("Order form for Pazzelmoor Full-Version"));
    QCOMPARE(d.Country->text(), QStringLiteral("USA"));
    QVERIFY(d.CheckBoxSH->isChecked());
    // The doubled ampersand shows as a single one; a lone one would mark a shortcut key. The
    // printed page is checked for "Shipping & Handling $4".
    QCOMPARE(d.CheckBoxSH->text(), QStringLiteral("Shipping && Handling $4"));
    QVERIFY(d.Memo1->toPlainText().startsWith(QStringLiteral("Mail to:\n\n")));
    QVERIFY(d.Memo1->isReadOnly());
    QCOMPARE(d.Memo1->toolTip(), QStringLiteral("Either complete, print and mail\nin this order form with a check\nor "
                                                "visit our secure online mall\nto pay by credit card."));
    QCOMPARE(d.PrintBtn->toolTip(), d.Memo1->toolTip());
    QVERIFY(d.PrintBtn->isDefault());
    QCOMPARE(d.OnlineBtn->text(), QStringLiteral("Online Mall..."));
    QCOMPARE(d.OnlineBtn->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(d.SetupBtn->text(), QStringLiteral("Setup..."));
    QCOMPARE(d.Label8->text(), QStringLiteral("I obtained my copy from:"));
    d.SetObtainedFrom(QStringLiteral("Anna"));
    QCOMPARE(d.Distrib->text(), QStringLiteral("Anna"));

    // The second edition gives its place to the first, the download edition.
    ShowActive(d);
    // A child of a hidden form is never visible, so this check has a meaning only after
    // ShowActive.
    QVERIFY(!d.CheckBoxDL->isVisible());
    QCOMPARE(d.CheckBoxSE->pos(), d.CheckBoxDL->pos());
    QVERIFY(d.CheckBoxSE->text().endsWith(QStringLiteral(" - $25")));
    QVERIFY(d.CheckBoxCD->text().endsWith(QStringLiteral(" - $39")));
    QVERIFY(d.CheckBoxSE->toolTip().contains(QStringLiteral("\"Online Mall\"")));
    QVERIFY(d.CheckBoxCD->toolTip().contains(QLatin1Char('\n')));
    // Nothing of the form sticks out of it or covers another control.
    const QList<QWidget*> controls = d.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* a : controls) {
        // Needed for CheckBoxDL above all, which is hidden but lies at the same place as
        // CheckBoxSE.
        if (!a->isVisible()) continue;
        QVERIFY2(d.rect().contains(a->geometry()), qPrintable(a->metaObject()->className()));
        // Comparing the pointers takes each pair once and no control with itself. The banner and
        // its shadow are left out because they overlap on purpose.
        for (QWidget* b : controls)
            if (a < b && b->isVisible() && a != d.ProductShad && b != d.ProductShad && a != d.Product && b != d.Product)
                QVERIFY2(
                    !a->geometry().intersects(b->geometry()),
                    qPrintable(
                        QStringLiteral("%1 over %2").arg(a->metaObject()->className(), b->metaObject()->className())));
    }
    // The name field has the focus whenever the form is shown.
    QTRY_COMPARE(d.focusWidget(), d.Name);
    // Moves the focus away before hiding, so that finding it in Name again shows that the form
    // sets it at each show and not just at the first.
    d.Source->setFocus();
    d.hide();
    ShowActive(d);
    QTRY_COMPARE(d.focusWidget(), d.Name);
}

void TOrderTest::totals_data() {
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("third");
    QTest::addColumn<int>("total");
    // Each bit of the mask is one product, which gives all eight combinations. Mask 5 is the first
    // and the third: the row "first+third+" with 4 + 25 + 39 = 68. The 4 for shipping is in each
    // row.
    for (int mask = 0; mask < 8; ++mask) {
        const bool a = mask & 1, b = mask & 2, c = mask & 4;
        QTest::addRow("%s%s%s", a ? "first+" : "", b ? "second+" : "", c ? "third+" : "shipping only")
            << a << b << c << 4 + (a ? 25 : 0) + (b ? 29 : 0) + (c ? 39 : 0);
    }
}

void TOrderTest::totals() {
    QFETCH(bool, first);
    QFETCH(bool, second);
    QFETCH(bool, third);
    QFETCH(int, total);
    TOrderDlg d;
    // Set directly, since a click on CheckBoxSE opens a message and leaves it unchecked, and
    // CheckBoxDL is not visible for a click.
    d.CheckBoxSE->setChecked(first);
    d.CheckBoxDL->setChecked(second);
    d.CheckBoxCD->setChecked(third);
    QCOMPARE(d.Total(), total);
    // Recomputed when the form is shown.
    d.show();
    QCOMPARE(d.TotalText->text(), QStringLiteral("Please enclose $%1 payable to \"Quillfern\"").arg(total));
}

void TOrderTest::clicksUpdateTheTotal() {
    TOrderDlg d;
    ShowActive(d);
    QCOMPARE(d.TotalText->text(), QStringLiteral("Please enclose $4 payable to \"Quillfern\""));
    QTest::mouseClick(d.CheckBoxCD, Qt::LeftButton);
    // 4 for shipping and 39 for the product.
    QCOMPARE(d.TotalText->text(), QStringLiteral("Please enclose $43 payable to \"Quillfern\""));
    // Shipping checks itself again at once.
    QTest::mouseClick(d.CheckBoxSH, Qt::LeftButton);
    QVERIFY(d.CheckBoxSH->isChecked());
    QCOMPARE(d.Total(), 43);
    QTest::mouseClick(d.CheckBoxCD, Qt::LeftButton);
    QCOMPARE(d.TotalText->text(), QStringLiteral("Please enclose $4 payable to \"Quillfern\""));
}

void TOrderTest::downloadEditionExplainsItself() {
    TOrderDlg d;
    ShowActive(d);
    // The message has the words of the tool tip but spaces for its line breaks, so the expected
    // text is made from the tip.
    QString hint = d.CheckBoxSE->toolTip();
    hint.replace(QLatin1Char('\n'), QLatin1Char(' '));
    TModalAnswerer answers({QMessageBox::Ok});
    QTest::mouseClick(d.CheckBoxSE, Qt::LeftButton);
    QCOMPARE(answers.Boxes.size(), std::size_t(1));
    QCOMPARE(answers.Boxes[0].Text, hint);
    // The box text was just found equal to the hint, so this covers both.
    QVERIFY(!hint.contains(QLatin1Char('|')));
    QCOMPARE(answers.Boxes[0].Icon, QMessageBox::NoIcon);
    QCOMPARE(answers.Boxes[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The click does not select the edition, so the total stays at shipping alone.
    QVERIFY(!d.CheckBoxSE->isChecked());
    QCOMPARE(d.Total(), 4);
    QCOMPARE(d.TotalText->text(), QStringLiteral("Please enclose $4 payable to \"Quillfern\""));
}

void TOrderTest::missingFields_data() {
    QTest::addColumn<QString>("cleared");  // the field left empty, or "product"
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("name") << "Name"
                          << "Please enter your full name."
                          << "Name";
    QTest::newRow("address") << "Address"
                             << "Please enter your street address."
                             << "Address";
    QTest::newRow("city") << "City"
                          << "Please enter your city or town."
                          << "City";
    QTest::newRow("zip") << "Zip"
                         << "Please enter your zip or postal code."
                         << "Zip";
    QTest::newRow("country") << "Country"
                             << "Please enter your country."
                             << "Country";
    QTest::newRow("only shipping") << "product"
                                   << "But you haven't selected a product!"
                                   << "CheckBoxCD";
    // The checks run in order: the first empty field is named.
    QTest::newRow("a fresh form") << "all"
                                  << "Please enter your full name."
                                  << "Name";
}

void TOrderTest::missingFields() {
    QFETCH(QString, cleared);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TOrderDlg d;
    // For "all" the form stays as it is made, with only the country filled in.
    if (cleared != QLatin1String("all")) FillAll(d);
    // "product" is a value of the cleared column and "CheckBoxCD" one of the focus column; both
    // lead to the same box. An unknown focus name would make at() throw.
    const std::map<QString, QWidget*> byName{{"Name", d.Name},
                                             {"Address", d.Address},
                                             {"City", d.City},
                                             {"Zip", d.Zip},
                                             {"Country", d.Country},
                                             {"product", d.CheckBoxCD},
                                             {"CheckBoxCD", d.CheckBoxCD}};
    if (cleared == QLatin1String("product"))
        d.CheckBoxCD->setChecked(false);
    else if (auto* field = qobject_cast<QLineEdit*>(byName.count(cleared) ? byName.at(cleared) : nullptr))
        field->clear();
    QWidget* const expectedFocus = byName.at(focus);
    ShowActive(d);
    QSignalSpy accepted(&d, &QDialog::accepted);
    TModalAnswerer answers({QMessageBox::Ok});
    QTest::mouseClick(d.PrintBtn, Qt::LeftButton);
    QCOMPARE(answers.Texts(), QStringList{message});
    QCOMPARE(answers.Boxes[0].Icon, QMessageBox::Information);
    QCOMPARE(answers.Boxes[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(accepted.count(), 0);
    QVERIFY(d.isVisible());
    // The focus may settle only after the message box is gone, so the check is repeated for a
    // while.
    QTRY_COMPARE(d.focusWidget(), expectedFocus);
}

// Yes sends the user back to the field in question and ends the attempt; No goes on to the next
// step. So a row that stops ends with Yes and names a field, and a row that prints ends with No
// and then Ok for the thank-you.
void TOrderTest::questions_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QList<int>>("buttons");  // the answers, in order
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("focus");  // the stop's field, empty when it printed
    using B = QMessageBox;
    // The message quotes the source as it was typed, and the capitals show that the search for the
    // word ignores case.
    const QString internet = QStringLiteral(
        "\"Found it on the InterNet\" is not very useful!  I don't suppose you remember the particular site where you "
        "found it, do you?");
    QTest::newRow("email: yes") << ""
                                << "a shop" << QList<int>{B::Yes} << QStringList{kEmailQuestion} << "Email";
    QTest::newRow("email: no, source: yes")
        << ""
        << "" << QList<int>{B::No, B::Yes} << QStringList{kEmailQuestion, kSourceQuestion} << "Source";
    QTest::newRow("source: no prints") << "a@b.example"
                                       << "" << QList<int>{B::No, B::Ok} << QStringList{kSourceQuestion, kThanks} << "";
    QTest::newRow("internet in any case: yes")
        << "a@b.example"
        << "Found it on the InterNet" << QList<int>{B::Yes} << QStringList{internet} << "Source";
    QTest::newRow("internet: no prints") << "a@b.example"
                                         << "Found it on the InterNet" << QList<int>{B::No, B::Ok}
                                         << QStringList{internet, kThanks} << "";
    QTest::newRow("internet inside a word still asks")
        << "a@b.example"
        << "myinternetshop" << QList<int>{B::Yes}
        << QStringList{QStringLiteral("\"myinternetshop\" is not very useful!  I don't suppose you remember the "
                                      "particular site where you found it, do you?")}
        << "Source";
}

void TOrderTest::questions() {
    QFETCH(QString, email);
    QFETCH(QString, source);
    QFETCH(QList<int>, buttons);
    QFETCH(QStringList, texts);
    QFETCH(QString, focus);
    QTemporaryDir dir;
    TOrderDlg d;
    FillAll(d);
    d.Email->setText(email);
    d.Source->setText(source);
    d.Printer().setOutputFormat(QPrinter::PdfFormat);
    ShowActive(d);
    QSignalSpy accepted(&d, &QDialog::accepted);
    std::deque<TAnswer> script;
    for (int b : buttons) {
        script.push_back(static_cast<QMessageBox::StandardButton>(b));
        // A print asks for the PDF file before the thank-you.
        if (b == QMessageBox::No && focus.isEmpty() && script.size() == std::size_t(buttons.size() - 1))
            script.push_back(dir.filePath(QStringLiteral("order.pdf")));
    }
    TModalAnswerer answers(script);
    QTest::mouseClick(d.PrintBtn, Qt::LeftButton);
    QCOMPARE(answers.Texts(), texts);
    QCOMPARE(answers.Unexpected, 0);
    // In a printing row the last box is the thank-you and not a question, so it is left out: of
    // two boxes only the first is checked. Adding 1 on the left avoids an unsigned underflow when
    // there are no boxes.
    for (std::size_t i = 0; i + (focus.isEmpty() ? 1 : 0) < answers.Boxes.size(); ++i) {
        QCOMPARE(answers.Boxes[i].Icon, QMessageBox::Question);
        QCOMPARE(answers.Boxes[i].Buttons, QMessageBox::Yes | QMessageBox::No);
    }
    if (focus.isEmpty()) {
        QCOMPARE(accepted.count(), 1);
        return;
    }
    QCOMPARE(accepted.count(), 0);
    QWidget* field = focus == QLatin1String("Email") ? d.Email : d.Source;
    QTRY_COMPARE(d.focusWidget(), field);
    // The whole source is selected, so that typing replaces it.
    if (field == d.Source && !source.isEmpty()) QCOMPARE(d.Source->selectedText(), source);
}

void TOrderTest::printsOnePageToTheChosenPdf() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("order form.pdf"));
    TOrderDlg d;
    FillAll(d);
    // Looked for again in the text of the PDF further down.
    d.SetObtainedFrom(QStringLiteral("The Pazzelmoor Gift team"));
    d.Printer().setOutputFormat(QPrinter::PdfFormat);
    ShowActive(d);
    QSignalSpy accepted(&d, &QDialog::accepted);
    QSignalSpy waves(&d, &TOrderDlg::playWave);
    TModalAnswerer answers({pdf, QMessageBox::Ok});
    QTest::mouseClick(d.PrintBtn, Qt::LeftButton);
    QCOMPARE(answers.FileDialogs, 1);
    QCOMPARE(answers.Texts(), QStringList{kThanks});
    QCOMPARE(answers.Boxes[0].Icon, QMessageBox::Information);
    QCOMPARE(waves.count(), 1);
    // The first argument of the first signal.
    QCOMPARE(waves[0][0].toInt(), 2);
    QCOMPARE(accepted.count(), 1);
    // Null when no wait cursor is left over from the print.
    QVERIFY(!QApplication::overrideCursor());

    QVERIFY(QFileInfo::exists(pdf));
    QCOMPARE(PdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    // The page shows the form: white paper, the red banner, the blue total.
    QProcess render;
    const QString png = dir.filePath(QStringLiteral("page"));
    // With -singlefile the tool adds only ".png" to the given name and no page number. At 40 dots
    // per inch a Letter page is just 340 by 440 pixels, which keeps the loop over them short.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), pdf, png});
    QVERIFY(render.waitForFinished(30000));
    const QImage page(png + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    int red = 0, blue = 0, dark = 0, white = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // The limits leave room for smoothed edges. Pure red and pure blue have a lightness of
            // 127, so the banner and the total do not count as dark.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
            if (c.blue() > 200 && c.red() < 80 && c.green() < 80) ++blue;
            if (c.lightness() < 100) ++dark;
            if (c == QColor(Qt::white)) ++white;
        }
    const int all = page.width() * page.height();
    QVERIFY2(red > 50 && blue > 50 && dark > 100, qPrintable(QStringLiteral("%1 %2 %3").arg(red).arg(blue).arg(dark)));
    // A form printed with a grey window background would fail here.
    QVERIFY(white > all / 2);
    // The form fills the page's width (less the margins), at its top.
    QCOMPARE(page.pixelColor(page.width() / 2, page.height() - 5), QColor(Qt::white));

    // Drawn at the printer's resolution: the texts are text, and no picture
    // in the file is a screen-resolution copy of the form or of a control.
    const QString text = PdfTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // 43 is shipping plus the product that FillAll selects, 4 + 39.
    for (const char* t : {"Order form for Pazzelmoor Full-Version", "Ada Example", "Exampleton, EX",
                          "Shipping & Handling $4", "Please enclose $43", "The Pazzelmoor Gift team", "Online Mall..."})
        QVERIFY2(text.contains(QString::fromUtf8(t)), t);
    // pdfimages prints two header lines before the pictures. A page without pictures leaves the
    // list empty and the loop below has nothing to check.
    const QStringList images = PdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(2);
    for (const QString& line : images) {
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Counted from 0, fields 12 and 13 are x-ppi and y-ppi; the size is checked first so that
        // a short line fails with its text and is not read past its end.
        QVERIFY2(f.size() > 13 && f[12].toInt() >= 300 && f[13].toInt() >= 300, qPrintable(line));
    }
}

void TOrderTest::cancelledFileChooserKeepsTheFormOpen() {
    TOrderDlg d;
    FillAll(d);
    d.Printer().setOutputFormat(QPrinter::PdfFormat);
    ShowActive(d);
    QSignalSpy accepted(&d, &QDialog::accepted);
    QSignalSpy waves(&d, &TOrderDlg::playWave);
    // An empty file name makes the answerer cancel the file dialog. The form must then act as if
    // nothing had been printed: no thank-you, no sound, not accepted.
    TModalAnswerer answers({QString()});
    QTest::mouseClick(d.PrintBtn, Qt::LeftButton);
    QCOMPARE(answers.FileDialogs, 1);
    QVERIFY(answers.Boxes.empty());
    QCOMPARE(waves.count(), 0);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(d.isVisible());
}

void TOrderTest::failedPrintStillThanksThenReports() {
    TOrderDlg d;
    FillAll(d);
    d.Printer().setOutputFormat(QPrinter::PdfFormat);
    ShowActive(d);
    QSignalSpy accepted(&d, &QDialog::accepted);
    // The directory does not exist, so the print can't write its file. The two Ok answers are for
    // the thank-you, which comes first, and for the error box that names the file.
    TModalAnswerer answers({QStringLiteral("/nonexistent-dir/order.pdf"), QMessageBox::Ok, QMessageBox::Ok});
    QTest::mouseClick(d.PrintBtn, Qt::LeftButton);
    QCOMPARE(answers.Texts().size(), 2);
    QCOMPARE(answers.Texts()[0], kThanks);
    QCOMPARE(answers.Boxes[1].Icon, QMessageBox::Critical);
    QVERIFY(answers.Texts()[1].contains(QStringLiteral("/nonexistent-dir/order.pdf")));
    // The form closes as accepted although the print failed.
    QCOMPARE(accepted.count(), 1);
}

}  // namespace pzm
