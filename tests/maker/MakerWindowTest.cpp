// The Gift Maker's window under the offscreen platform: a picture dropped on
// it becomes the gift's picture, and what stops a gift is shown in it.

#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "maker/GiftModel.h"
#include "maker/MakerWindow.h"
#include "tests/maker/PlainPicture.h"

using namespace pzm;

class TMakerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aDroppedPictureIsTheGiftsPicture();
};

void TMakerWindowTest::aDroppedPictureIsTheGiftsPicture() {
    QTemporaryDir dir;
    const QString path = WritePlainPicture(dir, 320, 240, 0xFF40A060, QStringLiteral("dropped.png"));
    QVERIFY(!path.isEmpty());
    TGiftModel model(PZM_MAKER_SELF);
    model.SetPlayer(QStringLiteral(PZM_TEST_PLAYER));
    TMakerWindow window(model);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Make a Gift"));
    // The labels are collected anew at each call, so later calls see what the window shows by
    // then.
    const auto shown = [&] {
        QStringList texts;
        for (const QLabel* label : window.findChildren<QLabel*>()) texts << label->text();
        return texts.join('\n');
    };
    QVERIFY(shown().contains(QStringLiteral("No picture yet")));

    QMimeData data;
    // A local file URL is the form in which file managers hand over a dragged file.
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // The window has to accept the drag on entry; in a real drag, a refusal here would mean that
    // no drop follows.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the model's path can be checked at once,
    // while loading and cutting need the wait.
    QApplication::sendEvent(&window, &drop);
    QCOMPARE(model.PicturePath(), path);
    QVERIFY(QTest::qWaitFor([&] { return model.PictureReady() && !model.PreviewPending(); }, 20000));
    // The multiplication sign is part of the grid text, so its appearance shows that the result
    // has reached a label as well as the model.
    QVERIFY(QTest::qWaitFor([&] { return shown().contains(QStringLiteral("\u00d7")); }, 5000));
    QVERIFY(!shown().contains(QStringLiteral("No picture yet")));
}

// Widgets need a QApplication, which this main creates, unlike the guiless one.
QTEST_MAIN(TMakerWindowTest)
#include "MakerWindowTest.moc"
