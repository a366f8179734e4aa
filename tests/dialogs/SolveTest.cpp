/*
 * Checks the small window shown during a solve: its fixed layout, the pie gauge and the ways to
 * end it. The gauge is judged by counting coloured pixels in a grab, so the drawing itself is
 * tested and not just the stored number. The second test closes the same dialog twice to show that
 * the speed survives between solves.
 */
#include <QFrame>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "DialogsTests.h"
#include "dialogs/PieGauge.h"
#include "dialogs/Solve.h"

namespace pzm {

void TSolveTest::layout() {
    TSolveDlg dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Set speed"));
    QCOMPARE(dlg.size(), QSize(182, 94));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    QCOMPARE(dlg.pos(), QPoint(14, 334));
    QVERIFY(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(dlg.OKBtn->geometry(), QRect(94, 10, 78, 33));
    QCOMPARE(dlg.OKBtn->text(), QStringLiteral("Stop"));
    QCOMPARE(dlg.ScrollBar1->geometry(), QRect(94, 56, 78, 25));
    QCOMPARE(dlg.ScrollBar1->orientation(), Qt::Horizontal);
    QCOMPARE(dlg.ScrollBar1->minimum(), 1);
    QCOMPARE(dlg.ScrollBar1->maximum(), 10);
    QCOMPARE(dlg.ScrollBar1->value(), 1);
    QCOMPARE(dlg.Panel1->geometry(), QRect(9, 11, 72, 70));
    QCOMPARE(dlg.Panel1->frameShadow(), QFrame::Sunken);
    QCOMPARE(dlg.Panel1->lineWidth(), 2);
    QCOMPARE(dlg.Gauge1->toolTip(), QStringLiteral("Percentage complete"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(!dlg.OKBtn->icon().isNull());  // set at the first show
    QCOMPARE(dlg.Gauge1->geometry(), dlg.Panel1->contentsRect());

    // The sector grows with the percentage; the rest is the button face.
    const QColor teal(0x00, 0x80, 0x80);
    // Each call grabs the gauge anew, so it sees the latest progress. Only exact teal counts; a
    // blended edge pixel would not.
    auto tealPixels = [&] {
        const QImage image = dlg.Gauge1->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == teal ? 1 : 0;
        return n;
    };
    QCOMPARE(tealPixels(), 0);
    dlg.Gauge1->SetProgress(25);
    const int quarter = tealPixels();
    dlg.Gauge1->SetProgress(50);
    const int half = tealPixels();
    QVERIFY(quarter > 100);
    // Twice the area is expected, but a factor of 1.5 leaves room for edges: 1000 pixels at 25
    // percent call for more than 1500 at 50.
    QVERIFY(half > quarter * 3 / 2);
    dlg.Gauge1->SetProgress(150);
    // Progress above the range is cut to 100.
    QCOMPARE(dlg.Gauge1->Progress(), 100);
}

void TSolveTest::stopClosesAndKeepsTheSpeed() {
    TSolveDlg dlg;
    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.ScrollBar1->setValue(7);
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(finished.count(), 1);
    // The close box ends a solve the same way; the speed stays for the next one.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.ScrollBar1->value(), 7);
    dlg.close();
    QVERIFY(!dlg.isVisible());
    // The spy counts over both showings, so the close box has added exactly one signal to the one
    // from the button.
    QCOMPARE(finished.count(), 2);
}

}  // namespace pzm
