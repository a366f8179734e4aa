/*
 * Drives the dialogs and picture windows much as a user would: builds them, shows, resizes, clicks
 * or types, then reads back sizes, texts, colours and visibility. The sums for fitting and
 * centring a picture are checked on their own with data tables, and the windows that use them by
 * grabbing what they paint. Slots ending in _data() fill the rows for the slot of the same name.
 * Modal windows run with exec() are examined from a zero timer queued beforehand, which also
 * closes them. A test that changes the application palette puts it back before comparing.
 */
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "DialogsTests.h"
#include "dialogs/About.h"
#include "dialogs/Aboutjig.h"
#include "dialogs/Congrats.h"
#include "dialogs/LazyWindow.h"
#include "dialogs/Mouseact.h"
#include "dialogs/Order.h"
#include "dialogs/Overlay.h"
#include "dialogs/Quickhlp.h"
#include "dialogs/Scale.h"
#include "dialogs/Solve.h"
#include "dialogs/Splash.h"
#include "dialogs/Zoom.h"

namespace pzm {

namespace {

// Left half red, right half blue, so stretching and cutting show.
QImage HalvesPicture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The blue half starts at w / 2: for a width of 200, columns 0 to 99 are red and 100 to 199
    // blue. With an odd width the blue half is one column wider.
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

}  // namespace

void TWindowsTest::fitPicture_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("fit");
    // The side that is too long for the picture's shape gives way: at height 100 a 2:1 picture
    // needs 100 * 200 / 100 = 200 columns, so 600 shrinks to 200.
    QTest::newRow("wide client narrows") << QSize(200, 100) << QSize(600, 100) << QSize(200, 100);
    QTest::newRow("tall client shortens") << QSize(200, 100) << QSize(100, 300) << QSize(100, 50);
    // 160 * 719 / 944 is 121.86, and the fraction is dropped, not rounded, so the height is 121.
    QTest::newRow("truncates") << QSize(944, 719) << QSize(160, 300) << QSize(160, 121);
    QTest::newRow("height bound truncates") << QSize(944, 719) << QSize(1000, 100) << QSize(131, 100);
    QTest::newRow("already fitting") << QSize(4, 3) << QSize(160, 120) << QSize(160, 120);
    // 50 * 10 / 1000 is 0.5, which would be cut to 0; the result is held at 1 so that the window
    // keeps a height.
    QTest::newRow("never below one pixel") << QSize(1000, 10) << QSize(50, 50) << QSize(50, 1);
    // An empty picture has no proportions and would mean dividing by zero, so the client size
    // comes back unchanged.
    QTest::newRow("no picture keeps the client") << QSize(0, 0) << QSize(160, 100) << QSize(160, 100);
}

void TWindowsTest::fitPicture() {
    QFETCH(QSize, picture);
    QFETCH(QSize, client);
    QFETCH(QSize, fit);
    QCOMPARE(TOverlayForm::FitPicture(picture, client), fit);
}

void TWindowsTest::overlaySnapsOnResize() {
    TOverlayForm overlay;
    QCOMPARE(overlay.windowTitle(), QStringLiteral("Picture"));
    QVERIFY(overlay.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!overlay.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    overlay.SetPicture(HalvesPicture(200, 100));
    overlay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overlay));

    // Dragged to a very wide shape: the resize narrows it, without waiting for a paint.
    overlay.resize(600, 100);
    // The window system may deliver the resize later, so the size is polled while events run
    // instead of being compared once.
    QTRY_COMPARE(overlay.size(), QSize(200, 100));

    overlay.resize(100, 300);
    QTRY_COMPARE(overlay.size(), QSize(100, 50));
    // A new picture snaps the window to its proportions at once.
    overlay.SetPicture(HalvesPicture(100, 100));
    // The window is 100x50 at this point; a square picture is bound by the height of 50, which
    // gives 50x50.
    QTRY_COMPARE(overlay.size(), QSize(50, 50));
    overlay.SetPicture(HalvesPicture(200, 100));
    overlay.resize(100, 300);
    QTRY_COMPARE(overlay.size(), QSize(100, 50));
    // The picture is stretched over the whole client.
    const QImage shot = overlay.grab().toImage();
    // The samples lie a few pixels in from the left and right edges of the 100 pixel wide window,
    // on either side of the colour border at column 50.
    QCOMPARE(QColor(shot.pixel(2, 25)), QColor(Qt::red));
    QCOMPARE(QColor(shot.pixel(97, 25)), QColor(Qt::blue));
}

void TWindowsTest::overlayFitClientHeight() {
    TOverlayForm overlay;
    overlay.SetPicture(HalvesPicture(944, 719));
    // The window is not shown, so Qt holds back the resize event and the wrong shape stays until
    // the next call corrects it.
    overlay.resize(160, 40);
    // Keeps the width and changes the height: 160 * 719 / 944 gives 121. FitPicture on 160x40
    // would instead keep the height and narrow the width to 52.
    overlay.FitClientHeight();
    QCOMPARE(overlay.size(), QSize(160, 121));
    TOverlayForm empty;
    const QSize before = empty.size();
    // With no picture set there is nothing to fit to, so the call must leave the size alone.
    empty.FitClientHeight();
    QCOMPARE(empty.size(), before);
}

void TWindowsTest::picturesMadeWhenFirstDrawn() {
    int made = 0;
    // Counts its calls. Both windows below are given this function, so the count runs on from the
    // first window to the second.
    const auto make = [&made] {
        ++made;
        return HalvesPicture(200, 100);
    };
    // The size alone lays the picture window out; the pixels come with the first paint, once.
    TOverlayForm overlay;
    overlay.SetPicture(QSize(200, 100), make);
    overlay.resize(160, 40);
    overlay.FitClientHeight();
    // Worked out from the stated size alone: 160 * 100 / 200 = 80. The zero count on the next line
    // proves that no pixels were needed for it.
    QCOMPARE(overlay.size(), QSize(160, 80));
    QCOMPARE(made, 0);
    overlay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overlay));
    QImage shot = overlay.grab().toImage();
    QCOMPARE(QColor(shot.pixel(2, 40)), QColor(Qt::red));
    QCOMPARE(QColor(shot.pixel(157, 40)), QColor(Qt::blue));
    // A second grab paints again; the count must still be 1, so the picture made for the first
    // paint was kept.
    shot = overlay.grab().toImage();
    QCOMPARE(made, 1);
    // Asking for the picture after it was drawn hands out the one already made, as the unchanged
    // count shows.
    QCOMPARE(overlay.Picture().size(), QSize(200, 100));
    QCOMPARE(made, 1);

    TZoomForm zoom;
    zoom.SetPicture(QSize(200, 100), make);
    QCOMPARE(made, 1);
    // exec() blocks until the dialog ends, so the checks are queued first and run inside its event
    // loop. Capturing by reference works because the locals live until exec() returns.
    QTimer::singleShot(0, &zoom, [&] {
        const QImage full = zoom.grab().toImage();
        const QPoint o = TZoomForm::PictureOrigin(full.size(), QSize(200, 100));
        QCOMPARE(QColor(full.pixel(o)), QColor(Qt::red));
        // The last pixel of a 200x100 picture is 199 right and 99 down from its origin, so a blue
        // pixel here shows that it was drawn at its own size.
        QCOMPARE(QColor(full.pixel(o + QPoint(199, 99))), QColor(Qt::blue));
        zoom.accept();
    });
    zoom.exec();
    QCOMPARE(made, 2);
}

void TWindowsTest::overlayCloseSignal() {
    TOverlayForm overlay;
    QSignalSpy closed(&overlay, &TOverlayForm::closedByUser);
    overlay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overlay));
    // Hiding from code must stay silent; the signal is kept for a close, which also hides the
    // window but passes through Qt's close event.
    overlay.hide();
    QCOMPARE(closed.count(), 0);
    overlay.show();
    overlay.close();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!overlay.isVisible());
}

void TWindowsTest::zoomOrigin_data() {
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("smaller") << QSize(800, 600) << QSize(400, 300) << QPoint(200, 150);
    // The origin is half the difference, (800 - 1000) / 2 = -100 and (600 - 700) / 2 = -50, so a
    // negative value is the part cut off at the left or top.
    QTest::newRow("larger, cut evenly") << QSize(800, 600) << QSize(1000, 700) << QPoint(-100, -50);
    // Integer division drops the fraction toward zero: (800 - 803) / 2 is -1, where rounding down
    // would give -2, and (600 - 297) / 2 is 151.
    QTest::newRow("odd, toward zero") << QSize(800, 600) << QSize(803, 297) << QPoint(-1, 151);
    QTest::newRow("same") << QSize(800, 600) << QSize(800, 600) << QPoint(0, 0);
}

void TWindowsTest::zoomOrigin() {
    QFETCH(QSize, area);
    QFETCH(QSize, picture);
    QFETCH(QPoint, origin);
    QCOMPARE(TZoomForm::PictureOrigin(area, picture), origin);
}

void TWindowsTest::zoomKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    // Keys that type a character close the window, as do both Enter keys and Escape. Function
    // keys, arrows and a modifier pressed alone must leave it open.
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("letter") << int(Qt::Key_A) << true;
    QTest::newRow("digit") << int(Qt::Key_7) << true;
    QTest::newRow("F1") << int(Qt::Key_F1) << false;
    QTest::newRow("F2") << int(Qt::Key_F2) << false;
    QTest::newRow("Left") << int(Qt::Key_Left) << false;
    QTest::newRow("Down") << int(Qt::Key_Down) << false;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << false;
}

void TWindowsTest::zoomKeys() {
    QFETCH(int, key);
    QFETCH(bool, closes);
    TZoomForm zoom;
    zoom.open();
    QVERIFY(QTest::qWaitForWindowExposed(&zoom));
    QTest::keyClick(&zoom, static_cast<Qt::Key>(key));
    QCOMPARE(!zoom.isVisible(), closes);
}

void TWindowsTest::zoomClick() {
    TZoomForm zoom;
    zoom.open();
    QVERIFY(QTest::qWaitForWindowExposed(&zoom));
    // The right button is used, so closing must not depend on a left click.
    QTest::mouseClick(&zoom, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!zoom.isVisible());
}

void TWindowsTest::zoomPaintsCentred() {
    TZoomForm zoom;
    QVERIFY(zoom.windowFlags().testFlag(Qt::FramelessWindowHint));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // A picture wider than the screen by 100: 50 cut on each side, red on
    // the left edge, blue on the right; taller by 40: 20 cut at the top.
    zoom.SetPicture(HalvesPicture(screen.width() + 100, screen.height() + 40));
    // Queued before exec(), which blocks; the grab then sees the window as exec() has laid it out,
    // and accept() lets exec() return.
    QTimer::singleShot(0, &zoom, [&] {
        QCOMPARE(zoom.geometry(), QRect(QPoint(0, 0), screen));
        const QImage shot = zoom.grab().toImage();
        QCOMPARE(QColor(shot.pixel(0, 0)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(screen.width() - 1, screen.height() - 1)), QColor(Qt::blue));
        // The red-blue border sits at the picture's middle = the screen's.
        QCOMPARE(QColor(shot.pixel((screen.width() + 100) / 2 - 50 - 1, 10)), QColor(Qt::red));
        // With a screen 1920 wide the picture has 2020 columns and its blue half starts at 1010;
        // less the 50 cut off, that is screen column 960, with 959 the last red one.
        QCOMPARE(QColor(shot.pixel((screen.width() + 100) / 2 - 50, 10)), QColor(Qt::blue));
        zoom.accept();
    });
    zoom.exec();

    // A small picture: the rest stays black.
    zoom.SetPicture(HalvesPicture(100, 60));
    QTimer::singleShot(0, &zoom, [&] {
        const QImage shot = zoom.grab().toImage();
        const QPoint o = TZoomForm::PictureOrigin(screen, QSize(100, 60));
        // Checks the pixels just inside and just outside the picture on both sides. On a 1920x1080
        // screen the origin is (910, 510), so columns 909 and 1010 are black while 910 is red and
        // 1009 blue.
        QCOMPARE(QColor(shot.pixel(o.x() - 1, o.y())), QColor(Qt::black));
        QCOMPARE(QColor(shot.pixel(o.x(), o.y())), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(o.x() + 99, o.y() + 59)), QColor(Qt::blue));
        QCOMPARE(QColor(shot.pixel(o.x() + 100, o.y() + 59)), QColor(Qt::black));
        zoom.accept();
    });
    zoom.exec();
}

void TWindowsTest::quickHelpTexts() {
    TQuickHelpDlg help;
    QCOMPARE(help.windowTitle(), QStringLiteral("Quick help"));
    QCOMPARE(help.size(), QSize(390, 384));
    QCOMPARE(help.GroupBox1->title(), QStringLiteral("Mouse click over piece"));
    QCOMPARE(help.GroupBox2->title(), QStringLiteral("Mouse click over board"));
    // Order matters: entry i is matched with label i, and the first six belong to the piece box,
    // the last two to the board box. "Left mouse" and "Right mouse" occur in both, so the text
    // alone does not identify a row.
    const QStringList actions = {"Left mouse",      "Right mouse",      "Shift+left mouse", "Shift+right mouse",
                                 "Ctrl+left mouse", "Ctrl+right mouse", "Left mouse",       "Right mouse"};
    const QStringList effects = {
        "Move piece",         "Piece popup menu",          "Fetch neighbor",  "Show neighbor", "Rotate piece left",
        "Rotate piece right", "Drag box to select pieces", "Board popup menu"};
    QCOMPARE(help.ActionLabels.size(), actions.size());
    QCOMPARE(help.EffectLabels.size(), effects.size());
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QLabel* action = help.ActionLabels[i];
        QLabel* effect = help.EffectLabels[i];
        QCOMPARE(action->text(), actions[i]);
        QCOMPARE(effect->text(), effects[i]);
        QCOMPARE(action->parentWidget(), i < 6 ? help.GroupBox1 : help.GroupBox2);
        QCOMPARE(effect->parentWidget(), action->parentWidget());
        QVERIFY(effect->alignment().testFlag(Qt::AlignRight));
        // Each pair on one row, the texts whole and apart, inside its box.
        QCOMPARE(effect->y(), action->y());
        QVERIFY(action->width() >= action->sizeHint().width());
        QVERIFY(effect->width() >= effect->sizeHint().width());
        // The effect text is right aligned, so it starts about one text width before the label's
        // right edge. The labels themselves may overlap; what must stay apart is the action label
        // and the start of that text.
        QVERIFY(action->geometry().right() < effect->geometry().right() - effect->sizeHint().width());
        QVERIFY(action->parentWidget()->rect().contains(effect->geometry()));
    }
    QVERIFY(help.rect().contains(help.GroupBox2->geometry()));
    QVERIFY(!help.GroupBox1->geometry().intersects(help.GroupBox2->geometry()));
    QVERIFY(!help.GroupBox2->geometry().intersects(help.OKBtn->geometry()));
}

void TWindowsTest::quickHelpCloses_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TWindowsTest::quickHelpCloses() {
    QFETCH(int, key);
    TQuickHelpDlg help;
    // open() returns at once, unlike exec(), so the key can be sent straight from the test.
    help.open();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QTest::keyClick(&help, static_cast<Qt::Key>(key));
    QVERIFY(!help.isVisible());
}

void TWindowsTest::mouseDialogItems() {
    TMouseDlg dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Choose mouse action"));
    QCOMPARE(dlg.RadioGroup1->title(), QStringLiteral("Mouse action"));
    QCOMPARE(dlg.DefaultItem->text(), QStringLiteral("Default"));
    QCOMPARE(dlg.AlternativeItem->text(), QStringLiteral("Alternative"));
    QCOMPARE(dlg.ItemIndex(), 0);
    dlg.SetItemIndex(1);
    QCOMPARE(dlg.ItemIndex(), 1);
    QVERIFY(dlg.AlternativeItem->isChecked() && !dlg.DefaultItem->isChecked());
    dlg.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Clicks near the left edge, where the round mark is. A radio button reacts on its mark and
    // text, not on the empty space of a wide widget, so the default click in the middle could
    // miss.
    QTest::mouseClick(dlg.DefaultItem, Qt::LeftButton, Qt::NoModifier, QPoint(6, dlg.DefaultItem->height() / 2));
    QCOMPARE(dlg.ItemIndex(), 0);
    QTest::mouseClick(dlg.HelpBtn, Qt::LeftButton);
    // Help must not end the dialog; OK does, with the result Accepted.
    QVERIFY(dlg.isVisible());
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TWindowsTest::aboutJigsawLabelsFitTheirBox() {
    TAboutJigDlg jig;
    const QString title = QStringLiteral("A very long title for a jigsaw gift that no box of this size can hold");
    jig.SetGift(title, QStringLiteral("Anna"), QString());
    // Set straight on the label and before the first show, because the texts are fitted to their
    // labels when the dialog is shown.
    jig.CreationStats->setText(QStringLiteral("Created 22/12/2026 by version v3.2.1234 (build 5678, extended)"));
    jig.show();
    QVERIFY(QTest::qWaitForWindowExposed(&jig));
    const QRect box = jig.GroupBox1->rect();
    const QList<QLabel*> captions{jig.Label4, jig.Label5, jig.Label6, jig.Label1};
    // Each value is held against the right edge of all four captions, not just its own, so the
    // values clear even the widest caption.
    for (QLabel* value : {jig.TitleName, jig.CreatorName, jig.PuzzleStats, jig.CreationStats}) {
        QVERIFY(box.contains(value->geometry()));
        // The text fits its label (on its lines), and the label sits right of every caption.
        if (value->wordWrap())
            QVERIFY(value->heightForWidth(value->width()) <= value->height());
        else
            QVERIFY(value->fontMetrics().horizontalAdvance(value->text()) <= value->width());
        for (QLabel* caption : captions) QVERIFY(caption->geometry().right() < value->x());
    }
    // A text that does not fit ends in an ellipsis and is whole in the tool tip.
    QVERIFY(jig.TitleName->text().endsWith(QChar(0x2026)));
    QCOMPARE(jig.TitleName->toolTip(), title);
    QCOMPARE(jig.CreatorName->text(), QStringLiteral("Anna"));
    QVERIFY(jig.CreatorName->toolTip().isEmpty());
    // The creation text takes a second line, still above the status row.
    QCOMPARE(jig.CreationStats->text(),
             QStringLiteral("Created 22/12/2026 by version v3.2.1234 (build 5678, extended)"));
    QVERIFY(jig.CreationStats->height() >= 2 * jig.CreationStats->fontMetrics().lineSpacing());
    QVERIFY(jig.CreationStats->geometry().bottom() < jig.Label1->y());
    // The next showing starts from the whole text again; a new text replaces it.
    jig.hide();
    jig.show();
    // If the second showing shortened the text already cut, the tool tip would hold the cut form;
    // the whole title here proves that the full text is kept apart.
    QCOMPARE(jig.TitleName->toolTip(), title);
    jig.hide();
    jig.SetGift(QStringLiteral("Short"), QStringLiteral("Anna"), QString());
    jig.show();
    QCOMPARE(jig.TitleName->text(), QStringLiteral("Short"));
    // A text that fits needs no tool tip, and the one left by the long title must be cleared.
    QVERIFY(jig.TitleName->toolTip().isEmpty());
}

void TWindowsTest::captionsAndSizes() {
    TAboutJigDlg jig;
    QCOMPARE(jig.windowTitle(), QStringLiteral("About this jigsaw"));
    QCOMPARE(jig.size(), QSize(390, 442));
    jig.SetGift(QStringLiteral("Summer by the Lake"), QStringLiteral("Anna"), QStringLiteral("Line one\nLine two"));
    jig.show();
    QVERIFY(QTest::qWaitForWindowExposed(&jig));
    QCOMPARE(jig.TitleName->text(), QStringLiteral("Summer by the Lake"));
    QVERIFY(jig.TitleName->width() >= jig.TitleName->sizeHint().width());
    QCOMPARE(jig.CreatorName->text(), QStringLiteral("Anna"));
    QCOMPARE(jig.Memo1->toPlainText(), QStringLiteral("Line one\nLine two"));
    QVERIFY(jig.Memo1->isReadOnly());
    QVERIFY(jig.JigStatus->wordWrap());
    // The status starts where the values above it start and stays inside the group box.
    QCOMPARE(jig.JigStatus->x(), jig.TitleName->x());
    QVERIFY(jig.JigStatus->geometry().right() < jig.GroupBox1->width());

    // From here on the dialogs are not shown, so the captions and sizes checked must already be in
    // place after construction.
    TCongratsDlg congrats;
    QCOMPARE(congrats.windowTitle(), QStringLiteral("You solved it!"));
    QCOMPARE(congrats.size(), QSize(373, 266));
    QCOMPARE(congrats.Title->text(), QStringLiteral("Congratulations!"));
    QVERIFY(congrats.JigStatus->wordWrap());
    QCOMPARE(congrats.JigStatus->size(), QSize(209, 97));

    TAboutBox about;
    QCOMPARE(about.size(), QSize(397, 216));
    QCOMPARE(about.ProductName->text(), QStringLiteral("Pazzelmoor Gift"));
    QVERIFY(!about.ProgramIcon->pixmap().isNull());

    TSolveDlg solve;
    QCOMPARE(solve.windowTitle(), QStringLiteral("Set speed"));
    TOrderDlg order;
    QCOMPARE(order.windowTitle(), QStringLiteral("Order Form"));
    QCOMPARE(order.size(), QSize(595, 598));
    order.SetObtainedFrom(QStringLiteral("Anna"));
    QCOMPARE(order.Distrib->text(), QStringLiteral("Anna"));
    QCOMPARE(order.Label8->text(), QStringLiteral("I obtained my copy from:"));
}

void TWindowsTest::dialogsCentredOnScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // An active main window in a corner: the dialogs still open mid-screen.
    QWidget main;
    main.setGeometry(0, 0, 200, 150);
    main.show();
    main.activateWindow();
    // Activation is a request to the window system, so the test waits until it has taken effect
    // before making the dialogs.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    TMouseDlg mouse;
    TPieceSizeDlg size;
    TQuickHelpDlg help;
    TAboutBox about;
    TAboutJigDlg jig;
    TCongratsDlg congrats;
    TOrderDlg order;
    TSplashForm splash;
    splash.SetMessage(QString(), Qt::white, QFont(), Qt::black);
    // The dialogs have different types, so the list names their common base to let one loop handle
    // them.
    for (QDialog* d : std::initializer_list<QDialog*>{&mouse, &size, &help, &about, &jig, &congrats, &order, &splash}) {
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // The client is centred; the window frame may add a few pixels.
        const QPoint offset = d->geometry().center() - screen.center();
        const QPoint frame = d->geometry().topLeft() - d->frameGeometry().topLeft();
        // One pixel is allowed for the rounding of an odd size, plus the frame's left or top
        // width: with a title bar of 30 pixels the client may sit up to 31 off in height.
        QVERIFY2(qAbs(offset.x()) <= 1 + frame.x() && qAbs(offset.y()) <= 1 + frame.y(),
                 qPrintable(QStringLiteral("%1 at %2,%3").arg(d->windowTitle()).arg(d->x()).arg(d->y())));
        // Hidden before the next one opens, so that no earlier dialog is on screen while a later
        // one is placed.
        d->hide();
    }
}

void TWindowsTest::dialogsMadeWholeAtFirstUse() {
    // What the start tells a dialog waits, in its order, until the dialog is made.
    TLazyWindow<TOrderDlg> order;
    order.With([](TOrderDlg& d) { d.SetObtainedFrom(QStringLiteral("Anna")); });
    TLazyWindow<TPieceSizeDlg> size;
    size.With([](TPieceSizeDlg& d) { d.SetScale(150); });
    // Two scales are queued to test the order: 150 and then 120 must end at 120. Replayed the
    // other way round, the dialog would show 150.
    size.With([](TPieceSizeDlg& d) { d.SetScale(120); });
    size.With([](TPieceSizeDlg& d) { d.HideHelp(); });
    QVERIFY(!order.Made() && !size.Made());
    QCOMPARE(order.Get().Distrib->text(), QStringLiteral("Anna"));
    // Each holder makes its own dialog; getting the order form must not bring the size dialog into
    // being.
    QVERIFY(order.Made() && !size.Made());
    QCOMPARE(size.Get().Scale(), 120);
    QVERIFY(size.Get().HelpBtn->isHidden());
    // A made dialog is told at once, and stays the same window.
    TOrderDlg* made = &order.Get();
    order.With([](TOrderDlg& d) { d.SetObtainedFrom(QStringLiteral("Ben")); });
    QCOMPARE(made->Distrib->text(), QStringLiteral("Ben"));
    QCOMPARE(&order.Get(), made);
    // After a reset the next one starts afresh.
    order.Reset();
    QVERIFY(!order.Made());
    // Empty text means that neither "Anna" nor "Ben" was replayed: a reset drops what was told
    // earlier along with the window.
    QCOMPARE(order.Get().Distrib->text(), QString());
}

void TWindowsTest::descriptionColour_data() {
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    // On white the description is navy although the scheme's text colour is yellow; on a dark
    // base, where navy would be hard to read, the scheme's own colour is used.
    QTest::newRow("white window: navy") << QColor(Qt::white) << QColor(0, 0, 128);
    QTest::newRow("dark window: the scheme's text") << QColor(30, 30, 30) << QColor(220, 220, 0);
}

void TWindowsTest::descriptionColour() {
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    const QPalette saved = QApplication::palette();
    QPalette scheme = saved;
    scheme.setColor(QPalette::Base, window);
    scheme.setColor(QPalette::Text, QColor(220, 220, 0));
    // Must be set before the dialog is built, so that the dialog meets this scheme from its
    // construction on.
    QApplication::setPalette(scheme);
    TAboutJigDlg jig;
    jig.show();
    QVERIFY(QTest::qWaitForWindowExposed(&jig));
    const QColor got = jig.Memo1->palette().color(QPalette::Text);
    // Put back before the comparison, because a failing QCOMPARE leaves the slot at once.
    QApplication::setPalette(saved);
    QCOMPARE(got, text);
}

}  // namespace pzm
