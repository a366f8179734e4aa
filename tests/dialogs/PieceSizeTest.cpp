/*
 * Checks the piece size dialog on puzzles of chosen dimensions: which scales it accepts, where it
 * returns after a refusal and what its preview paints. A scale holds only while the scaled cells
 * stay within a smallest and a largest size; otherwise the dialog goes back to the last accepted
 * scale. That value is shared by all dialogs of the program, so it is reset before each test.
 */
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "DialogsTests.h"
#include "dialogs/QtTypes.h"
#include "dialogs/Scale.h"
#include "pieces/Pieces.h"
#include "platform/Shell.h"

namespace pzm {

namespace {

// The four numbers the dialog measures cells with.
struct TFakePuzzle {
    // Declared before pieces, because members are built in this order and pieces takes a reference
    // to the shell.
    TNullShell shell;
    TPieces pieces{shell};
    TFakePuzzle(int width, int height, int columns, int rows) {
        pieces.PictureWidth = width;
        pieces.PictureHeight = height;
        pieces.Columns = columns;
        pieces.Rows = rows;
        pieces.PieceCount = columns * rows;
    }
};

}  // namespace

// Qt Test calls this before each test function and each data row. Without it, a scale accepted in
// one row would replace the 100 that the next row expects to return to.
void TPieceSizeTest::init() { TPieceSizeDlg::ResetLastAcceptedScale(); }

void TPieceSizeTest::springBack_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("shown");
    // Cells of 8 pixels at 100 %: 50 % gives 4 (kept), 40 % gives 3.
    QTest::newRow("8-pixel cells at 50%") << 80 << 80 << 10 << 10 << 50 << 50;
    QTest::newRow("8-pixel cells at 40%") << 80 << 80 << 10 << 10 << 40 << 100;
    QTest::newRow("8-pixel cells at 10%") << 80 << 80 << 10 << 10 << 10 << 100;
    // The cells are 94 wide and 8 high, so at 40 % only the height falls to 3; one side out of
    // range is enough for a refusal.
    QTest::newRow("8-pixel rows only at 40%") << 944 << 80 << 10 << 10 << 40 << 100;
    // 640 wide is the largest cell: 213 * 300 / 100 = 639.
    QTest::newRow("cells of 639 at 300%") << 213 << 213 << 1 << 1 << 300 << 300;
    // The cell is 213.7 wide and gives 641 at 300 %. Cutting it to 213 before scaling would give
    // 639 and wrongly accept it.
    QTest::newRow("cells of 641 at 300%") << 2137 << 100 << 10 << 1 << 300 << 100;
    // 320 * 200 / 100 is exactly 640, so the limit itself is still accepted.
    QTest::newRow("cells of 640 at 200%") << 3200 << 100 << 10 << 1 << 200 << 200;
    QTest::newRow("cells of 660 at 110%") << 6000 << 100 << 10 << 1 << 110 << 100;
}

void TPieceSizeTest::springBack() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, asked);
    QFETCH(int, shown);
    TFakePuzzle puzzle(width, height, columns, rows);
    TPieceSizeDlg dlg;
    dlg.SetPuzzle(&puzzle.pieces);
    dlg.SetScale(asked);
    QCOMPARE(dlg.Scale(), shown);
    QCOMPARE(dlg.ScrollBarScale->value(), shown);
    // A refused scale must not become the last accepted one.
    QCOMPARE(TPieceSizeDlg::LastAcceptedScale(), shown);
    QCOMPARE(dlg.LabelScale->text(), QStringLiteral("%1%").arg(shown));
}

void TPieceSizeTest::wholeRangeOfAnOrdinaryCut() {
    // Cells of about 94 by 89 pixels: 10 % leaves 9 by 8 and 300 % gives 283 by 269, so no step of
    // the range is refused.
    TFakePuzzle puzzle(944, 719, 10, 8);
    TPieceSizeDlg dlg;
    dlg.SetPuzzle(&puzzle.pieces);
    dlg.SetScale(10);
    // Every small step up, as the scroll bar's arrow gives it.
    for (int expected = 10; expected <= 300; expected += 10) {
        QCOMPARE(dlg.Scale(), expected);
        QCOMPARE(dlg.LabelScale->text(), QStringLiteral("%1%").arg(expected));
        dlg.ScrollBarScale->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    // The loop's last step was made at 300, the maximum, and changed nothing.
    QCOMPARE(dlg.Scale(), 300);
    dlg.ScrollBarScale->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(dlg.Scale(), 280);
}

void TPieceSizeTest::springsBackToLastAccepted() {
    TFakePuzzle puzzle(80, 80, 10, 10);
    TPieceSizeDlg dlg;
    dlg.SetPuzzle(&puzzle.pieces);
    dlg.SetScale(60);
    // 60 to 50 leaves cells of 4 and is accepted. The next step to 40 and the page step to 30
    // would give 3 and 2, so both return to 50, and not to the initial 100.
    dlg.ScrollBarScale->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(dlg.Scale(), 50);
    dlg.ScrollBarScale->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(dlg.Scale(), 50);
    dlg.ScrollBarScale->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(dlg.Scale(), 50);
    QCOMPARE(dlg.LabelScale->text(), QStringLiteral("50%"));
}

void TPieceSizeTest::lastAcceptedIsProgramWide() {
    TFakePuzzle puzzle(80, 80, 10, 10);
    QCOMPARE(TPieceSizeDlg::LastAcceptedScale(), 100);
    TPieceSizeDlg first;
    first.SetPuzzle(&puzzle.pieces);
    first.SetScale(70);
    TPieceSizeDlg second;
    second.SetPuzzle(&puzzle.pieces);
    // 20 % of 8 pixels is 1, so this is refused.
    second.SetScale(20);
    // The second dialog springs back to what the first accepted.
    QCOMPARE(second.Scale(), 70);
}

void TPieceSizeTest::cancelKeepsPosition() {
    TFakePuzzle puzzle(944, 719, 10, 8);
    TPieceSizeDlg dlg;
    dlg.SetPuzzle(&puzzle.pieces);
    // open() returns at once, unlike exec(), so the test itself can go on to click the buttons.
    dlg.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.ScrollBarScale->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QTest::mouseClick(dlg.CancelBtn, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
    // Cancelling leaves the puzzle's scale alone, but the dialog keeps the 110 it was moved to and
    // shows it when opened again.
    QCOMPARE(puzzle.pieces.PieceScale, 100);
    dlg.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.Scale(), 110);
    QCOMPARE(dlg.LabelScale->text(), QStringLiteral("110%"));
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TPieceSizeTest::previewDrawnOnShow() {
    TFakePuzzle puzzle(944, 719, 10, 8);
    TPieceSizeDlg dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Set Piece Size"));
    QCOMPARE(dlg.size(), QSize(351, 220));
    QCOMPARE(dlg.ScrollBarScale->minimum(), 10);
    QCOMPARE(dlg.ScrollBarScale->maximum(), 300);
    QCOMPARE(dlg.ScrollBarScale->pageStep(), 20);
    QCOMPARE(dlg.ScrollBarScale->focusPolicy(), Qt::NoFocus);
    QCOMPARE(dlg.PaintBox1->geometry(), QRect(2, 2, 213, 194));
    dlg.SetPuzzle(&puzzle.pieces);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    // What the piece model draws on the dialog's colour, for a scale.
    const auto expectedFor = [&](const TPieces& pieces, int scale) {
        // The same size as PaintBox1, and filled with the window colour first, so the whole image
        // can be compared and not just the drawn piece.
        TColorBitmap canvas(213, 194);
        const QColor brush = dlg.palette().color(QPalette::Window);
        canvas.Fill(canvas.Bounds(), Rgb32(brush.red(), brush.green(), brush.blue()));
        pieces.DrawSizePreview(canvas, scale);
        return ToQImage(canvas);
    };
    const auto expected = [&](int scale) { return expectedFor(puzzle.pieces, scale); };
    // Converted to one pixel format, so that a difference in format alone cannot make equal
    // pictures compare as different.
    const auto shown = [&] { return dlg.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QCOMPARE(shown(), expected(100));
    dlg.ScrollBarScale->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(shown(), expected(80));
    // The preview differs between scales (when the piece model draws one),
    // so the comparisons above pin the scale drawn.
    if (expected(80) != expected(100)) QVERIFY(shown() != expected(100));

    TFakePuzzle tiny(80, 80, 10, 10);
    dlg.SetPuzzle(&tiny.pieces);
    dlg.SetScale(50);
    // The refused 40 must not leave its picture behind; the preview has to show 50 again.
    dlg.SetScale(40);  // springs back to 50
    QCOMPARE(shown(), expectedFor(tiny.pieces, 50));
}

}  // namespace pzm
