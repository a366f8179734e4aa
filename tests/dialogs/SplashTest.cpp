/*
 * Checks the gift's opening window: how its height follows the message, how the message takes the
 * gift's font and colours, which input closes it, and how it stays on top or stops doing so.
 * SetMessage is the centre of the layout tests, since an empty text removes the message box and
 * shortens both window and panel. The closing tests use open() or show(), which return at once, so
 * that keys and clicks can be sent from the test itself.
 */
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "DialogsTests.h"
#include "dialogs/Splash.h"

namespace pzm {

namespace {

// The size is set in pixels, not points, so it can be compared as 17 whatever the screen
// resolution.
QFont MessageFont() {
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPixelSize(17);
    f.setItalic(true);
    return f;
}

}  // namespace

void TSplashTest::emptyMessageShortensWindow() {
    TSplashForm splash;
    QCOMPARE(splash.size(), QSize(434, 394));
    QCOMPARE(splash.Panel1->geometry(), QRect(3, 3, 428, 388));
    // Taken before the first SetMessage, from the full layout: the box is 193 high, and 6 more go
    // with it, which makes 199.
    const int cut = splash.Memo1->height() + 6;
    QCOMPARE(cut, 199);

    // Called twice on purpose: the cut must be made once only. One cut leaves 394 - 199 = 195 for
    // the window and 388 - 199 = 189 for the panel; a second would leave nothing.
    splash.SetMessage(QString(), Qt::white, MessageFont(), Qt::black);
    splash.SetMessage(QString(), Qt::white, MessageFont(), Qt::black);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QCOMPARE(splash.size(), QSize(434, 394 - cut));
    QCOMPARE(splash.Panel1->height(), 388 - cut);
    QVERIFY(!splash.Memo1->isVisible());
    // The buttons above the message stay inside the shortened panel.
    QVERIFY(splash.Panel1->rect().contains(splash.OkBtn->geometry()));

    // A later message brings the box back at full height, and only once.
    splash.SetMessage(QStringLiteral("Hello"), Qt::white, MessageFont(), Qt::black);
    splash.SetMessage(QStringLiteral("Hello again"), Qt::white, MessageFont(), Qt::black);
    QCOMPARE(splash.size(), QSize(434, 394));
    QCOMPARE(splash.Panel1->height(), 388);
    QVERIFY(splash.Memo1->isVisible());
}

void TSplashTest::messageFontAndColours() {
    TSplashForm splash;
    splash.SetBanner(QStringLiteral("This free jigsaw gift was created by Pazzelmoor 3.0."));
    splash.SetMessage(QStringLiteral("Happy birthday!\nFrom all of us"), QColor(0x80, 0xC0, 0x00), MessageFont(),
                      QColor(0, 0, 128));
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QCOMPARE(splash.size(), QSize(434, 394));
    QVERIFY(splash.Memo1->isVisible());
    QCOMPARE(splash.Memo1->toPlainText(), QStringLiteral("Happy birthday!\nFrom all of us"));
    QCOMPARE(splash.Memo1->document()->blockCount(), 2);
    QCOMPARE(splash.Memo1->font().family(), QStringLiteral("Comic Sans MS"));
    QCOMPARE(splash.Memo1->font().pixelSize(), 17);
    QVERIFY(splash.Memo1->font().italic());
    QCOMPARE(splash.Memo1->palette().color(QPalette::Base), QColor(0x80, 0xC0, 0x00));
    QCOMPARE(splash.Memo1->palette().color(QPalette::Text), QColor(0, 0, 128));
    QVERIFY(splash.Memo1->isReadOnly());
    QCOMPARE(splash.GiftLab->text(), QStringLiteral("This free jigsaw gift was created by Pazzelmoor 3.0."));

    // What the viewport shows is the gift's colour.
    const QImage shot = splash.Memo1->viewport()->grab().toImage();
    // Sampled three pixels in from the bottom right corner, where the two short lines of text do
    // not reach, so the background alone is seen.
    QCOMPARE(QColor(shot.pixel(shot.width() - 3, shot.height() - 3)), QColor(0x80, 0xC0, 0x00));
}

void TSplashTest::playButtonClosesWithOk_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    // Key 0 stands for a mouse click on the button instead of a key press.
    QTest::newRow("click") << 0;
}

void TSplashTest::playButtonClosesWithOk() {
    QFETCH(int, key);
    TSplashForm splash;
    QCOMPARE(splash.OkBtn->text(), QStringLiteral("&Play..."));
    QVERIFY(splash.OkBtn->isDefault());
    splash.open();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    if (key == 0)
        QTest::mouseClick(splash.OkBtn, Qt::LeftButton);
    else
        QTest::keyClick(&splash, static_cast<Qt::Key>(key));
    QVERIFY(!splash.isVisible());
    // Escape would normally reject a dialog; here it must give the same Accepted result as the
    // button.
    QCOMPARE(splash.result(), int(QDialog::Accepted));
}

void TSplashTest::disabledButtonsKeepItOpen() {
    TSplashForm splash;
    QSignalSpy web(&splash, &TSplashForm::webClicked);
    QSignalSpy order(&splash, &TSplashForm::orderClicked);
    // Disabling has to stop the keys as well as the buttons: Escape and Enter reach the dialog
    // itself, not a button, and must not close it.
    splash.SetButtonsEnabled(false);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QTest::keyClick(&splash, Qt::Key_Escape);
    QTest::keyClick(&splash, Qt::Key_Return);
    QTest::mouseClick(splash.WebBtn, Qt::LeftButton);
    QVERIFY(splash.isVisible());
    QCOMPARE(web.count(), 0);

    splash.SetButtonsEnabled(true);
    QTest::mouseClick(splash.WebBtn, Qt::LeftButton);
    QTest::mouseClick(splash.OrderBtn, Qt::LeftButton);
    // Exactly one signal each: the click made while disabled was dropped, not kept for later.
    // Neither button closes the window.
    QCOMPARE(web.count(), 1);
    QCOMPARE(order.count(), 1);
    QVERIFY(splash.isVisible());
    QVERIFY(splash.WebBtn->text().startsWith(QStringLiteral("www.")));
    QCOMPARE(splash.OrderBtn->text(), QStringLiteral("Order"));
}

void TSplashTest::closeVariant() {
    TSplashForm splash;
    splash.MakeCloseButton();
    QCOMPARE(splash.OkBtn->text(), QStringLiteral("&Close"));
    splash.open();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QTest::keyClick(&splash, Qt::Key_Escape);
    QVERIFY(!splash.isVisible());

    // Opened a second time without another MakeCloseButton, so the same window is closed once by
    // key and once by button.
    splash.open();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QTest::mouseClick(splash.OkBtn, Qt::LeftButton);
    QVERIFY(!splash.isVisible());
}

void TSplashTest::stayOnTopSwitch() {
    TSplashForm splash;
    QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // The same native window, shown all along, with the new state.
    const WId id = splash.winId();
    splash.SetStayOnTop(false);
    QVERIFY(!splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The widget's flags and those of the native window are checked separately, as one can change
    // without the other. QWidget's own setWindowFlags hides a shown window, hence the checks below
    // that it is still visible and has kept its id.
    QVERIFY(!splash.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(splash.isVisible());
    QCOMPARE(splash.winId(), id);
    // Hidden, switched back on and shown again: on top once more.
    splash.hide();
    splash.SetStayOnTop(true);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QVERIFY(splash.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // The id is unchanged after hiding too, so a flag switched while hidden reaches the existing
    // window and no new one is made.
    QCOMPARE(splash.winId(), id);
    // A window not yet made takes the flag at once.
    TSplashForm fresh;
    fresh.SetStayOnTop(false);
    // Before the first show there is no window handle to ask, so only the widget's flags are
    // checked.
    QVERIFY(!fresh.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace pzm
