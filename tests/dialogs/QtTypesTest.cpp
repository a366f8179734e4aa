/*
 * Checks the conversions from the gift's own colours, bitmaps, fonts and text to their Qt
 * counterparts. The colour test is data driven: its _data() slot fills rows that the slot of the
 * same name fetches one at a time. The bitmap tests set a few pixels, convert, and read them back
 * through QImage, also looking at whether the pixel memory is shared or copied. The application
 * palette is the one piece of global state changed, and it is put back within the same test.
 */
#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QPalette>
#include <QTest>

#include "DialogsTests.h"
#include "dialogs/QtTypes.h"
#include "gift/GiftTrailer.h"

namespace pzm {

namespace {

// A palette whose roles all differ, so a wrong role shows.
QPalette DistinctPalette() {
    QPalette pal;
    // n runs on across the three groups, so the Active and Disabled versions of one role differ
    // too. The factors are odd, so no two values of n up to 256 give the same colour: n = 1 gives
    // (3, 7, 11) and n = 50 gives (150, 94, 38).
    int n = 1;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role, ++n)
            pal.setColor(group, static_cast<QPalette::ColorRole>(role), QColor(n * 3 % 256, n * 7 % 256, n * 11 % 256));
    return pal;
}

}  // namespace

void TQtTypesTest::resolveGiftColor_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("role");  // -1: explicit, then rgb
    QTest::addColumn<QColor>("rgb");
    QTest::newRow("red 0x0000FF") << 0x0000FF << 0 << -1 << QColor(255, 0, 0);
    // The low byte is red, then green, then blue: 0x00C08000 splits into blue C0, green 80 and red
    // 00, the reverse of the order QColor takes.
    QTest::newRow("$00C08000") << 0x00C08000 << 0 << -1 << QColor(0, 0x80, 0xC0);
    QTest::newRow("high byte ignored") << 0x02FF0000 << 0 << -1 << QColor(0, 0, 255);
    QTest::newRow("black") << 0 << 0 << -1 << QColor(0, 0, 0);
    // Negative values are looked up in the palette. QColor() is just a filler here, because a row
    // with a role of 0 or more is compared with the palette entry and not with rgb.
    QTest::newRow("clScrollBar -1") << -1 << int(QPalette::Active) << int(QPalette::Button) << QColor();
    QTest::newRow("clWindow -6") << -6 << int(QPalette::Active) << int(QPalette::Base) << QColor();
    QTest::newRow("clWindowText -9") << -9 << int(QPalette::Active) << int(QPalette::Text) << QColor();
    QTest::newRow("clHighlight -14") << -14 << int(QPalette::Active) << int(QPalette::Highlight) << QColor();
    QTest::newRow("clBtnFace -16") << -16 << int(QPalette::Active) << int(QPalette::Button) << QColor();
    // This row expects the Disabled group; a lookup that took the Active Text colour would fail
    // here.
    QTest::newRow("clGrayText -18") << -18 << int(QPalette::Disabled) << int(QPalette::Text) << QColor();
    QTest::newRow("clBtnText -19") << -19 << int(QPalette::Active) << int(QPalette::ButtonText) << QColor();
    QTest::newRow("clBtnHighlight -21") << -21 << int(QPalette::Active) << int(QPalette::Light) << QColor();
}

void TQtTypesTest::resolveGiftColor() {
    QFETCH(int, value);
    QFETCH(int, group);
    QFETCH(int, role);
    QFETCH(QColor, rgb);
    const QPalette saved = QApplication::palette();
    const QPalette pal = DistinctPalette();
    QApplication::setPalette(pal);
    const QColor got = ResolveGiftColor(value);
    // Restored before the comparison, since a failing QCOMPARE returns from the slot at once and
    // would leave the test palette set for the tests that follow.
    QApplication::setPalette(saved);
    if (role < 0)
        QCOMPARE(got, rgb);
    else
        QCOMPARE(got, pal.color(static_cast<QPalette::ColorGroup>(group), static_cast<QPalette::ColorRole>(role)));
}

void TQtTypesTest::wrapBoardSharesPixels() {
    TColorBitmap board(5, 3);
    board.SetPixel(4, 2, Rgb32(0x12, 0x34, 0x56));
    const QImage image = WrapBoard(board);
    QCOMPARE(image.size(), QSize(5, 3));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    // constBits() does not detach, so this compares the real address. The image borrows the
    // board's memory, so the board must outlive it.
    QVERIFY(image.constBits() == reinterpret_cast<const uchar*>(board.Data()));
    QCOMPARE(QColor(image.pixel(4, 2)), QColor(0x12, 0x34, 0x56));
    // Later writes to the board show through the same image.
    board.SetPixel(0, 0, kWhite32);
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::white));
    QVERIFY(WrapBoard(TColorBitmap()).isNull());
    // Opaque where Qt keeps the alpha (a Wayland window): drawn onto a
    // transparent surface, the fresh black words and the colours alike.
    QImage surface(5, 3, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::transparent);
    // The unnamed painter is destroyed at the end of the statement, so the drawing is finished
    // before the pixels are read.
    QPainter(&surface).drawImage(0, 0, image);
    QCOMPARE(surface.pixel(1, 1), qRgb(0, 0, 0));
    QCOMPARE(surface.pixel(4, 2), qRgb(0x12, 0x34, 0x56));
    QCOMPARE(surface.pixel(0, 0), qRgb(0xFF, 0xFF, 0xFF));
}

void TQtTypesTest::opaqueCopy() {
    TColorBitmap b(2, 2);
    b.SetPixel(1, 0, Rgb32(0x12, 0x34, 0x56));
    const QImage image = ToQImage(b);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    // Unlike WrapBoard, this conversion owns its pixels, so the image does not depend on the
    // bitmap staying alive.
    QVERIFY(image.constBits() != reinterpret_cast<const uchar*>(b.Data()));
    QCOMPARE(image.pixel(1, 0), qRgb(0x12, 0x34, 0x56));
    QCOMPARE(image.pixel(0, 1), qRgb(0, 0, 0));
    // Opaque also where Qt keeps the alpha: drawn onto a transparent surface.
    QImage surface(2, 2, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::transparent);
    QPainter(&surface).drawImage(0, 0, image);
    QCOMPARE(qAlpha(surface.pixel(0, 0)), 255);
    QCOMPARE(surface.pixel(1, 0), qRgb(0x12, 0x34, 0x56));
}

void TQtTypesTest::indexedImageKeepsPalette() {
    TIndexedBitmap b;
    b.SetSize(3, 2);
    b.Palette = {Rgb32(255, 0, 0), Rgb32(0, 0, 255)};
    b.Row(0)[0] = 1;
    b.Row(1)[2] = 1;
    b.Row(1)[1] = 5;  // beyond the palette
    const QImage image = ToQImage(b);
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QCOMPARE(image.pixelIndex(0, 0), 1);
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(0, 0, 255));
    QCOMPARE(QColor(image.pixel(1, 0)), QColor(255, 0, 0));
    QCOMPARE(QColor(image.pixel(2, 1)), QColor(0, 0, 255));
    QCOMPARE(QColor(image.pixel(1, 1)), QColor(0, 0, 0));
    // Index 5 needs entries 0 to 5, so the two given colours must be followed by at least four
    // more; the check above wants entry 5 black.
    QVERIFY(image.colorCount() >= 6);
}

void TQtTypesTest::giftFont() {
    GiftFont f;
    f.Name = "Times New Roman";
    // A negative height is the character height itself, so -20 becomes a pixel size of 20.
    f.Height = -20;
    f.Style = kFontBold | kFontItalic | kFontUnderline;
    f.Color = 0x00800000;  // navy
    const QFont font = ToQFont(f);
    QCOMPARE(font.family(), QStringLiteral("Times New Roman"));
    QCOMPARE(font.pixelSize(), 20);
    QVERIFY(font.bold());
    QVERIFY(font.italic());
    QVERIFY(font.underline());
    QVERIFY(!font.strikeOut());
    QCOMPARE(GiftFontColor(f), QColor(0, 0, 128));

    // A positive height is the cell: the characters come out smaller.
    f.Height = 30;
    f.Style = 0;
    const QFont cell = ToQFont(f);
    // Just a range is checked, as the exact size depends on the metrics of the font the system
    // picks.
    QVERIFY(cell.pixelSize() > 0 && cell.pixelSize() <= 30);
    QVERIFY(!cell.bold());
}

void TQtTypesTest::utf8Lines() {
    QCOMPARE(FromUtf8Lines("one\ntwo"), QStringLiteral("one\ntwo"));
    // CR LF counts as one break, not two, and a lone CR is a break as well.
    QCOMPARE(FromUtf8Lines("one\r\ntwo\rthree"), QStringLiteral("one\ntwo\nthree"));
    QCOMPARE(FromUtf8Lines("caf\xc3\xa9"), QString::fromUtf8("caf\u00e9"));
    QVERIFY(FromUtf8Lines("").isEmpty());
}

}  // namespace pzm
