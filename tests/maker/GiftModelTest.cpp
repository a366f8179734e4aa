// The Gift Maker's model without a display: the preview of the real cut,
// built in the background and superseded by newer changes, the problems
// that stop a gift, and the save through the making code.

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "gift/GiftFile.h"
#include "maker/GiftModel.h"
#include "picture/DecodePicture.h"
#include "platform/Raster.h"
#include "tests/maker/PlainPicture.h"
#include "tools/giftpack/SampleScene.h"

using namespace pzm;

namespace {

// A picture file drawn here: the sample scene as PNG.
QString WriteScene(const QTemporaryDir& dir, int width, int height) {
    const TColorBitmap scene = giftpack::DrawSampleScene(width, height);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xFF000000 | scene.Pixel(x, y));
    // The name is fixed, so a second call with the same folder replaces the first picture.
    const QString path = dir.filePath(QStringLiteral("scene.png"));
    image.save(path, "PNG");
    return path;
}

// Waits until the model shows the preview of its latest settings.
bool WaitForPreview(TGiftModel& model) {
    // qWaitFor keeps the event loop running, which lets results from the background reach the
    // model. Both conditions are needed: a ready picture may still have a preview of older
    // settings on show. False after 30 seconds.
    return QTest::qWaitFor([&] { return model.PictureReady() && !model.PreviewPending(); }, 30000);
}

// Counts the pixels of exactly this dark grey; a blended or scaled shade would not count.
int OutlinePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == 0xFF202020 ? 1 : 0;
    return n;
}

}  // namespace

// QtTest runs the private slots in the order of their declaration. Each one makes its own folder
// and model, so none depends on what another has left.
class TGiftModelTest : public QObject {
    Q_OBJECT
private slots:
    void previewIsTheCutOfTheseSettings();
    void aNewerChangeSupersedesAnOlderBuild();
    void aPictureTooLargeToCutIsScaledInThePreview();
    void problemsSayWhatToDo();
    void saveWritesTheGiftThePreviewShows();
};

void TGiftModelTest::previewIsTheCutOfTheseSettings() {
    QTemporaryDir dir;
    TGiftModel model(PZM_MAKER_SELF);
    // The box has the picture's proportions, 4 to 3, so the preview fills it exactly and its size
    // can be compared as a whole.
    model.SetPreviewBox({320, 240});
    model.SetPicture(WriteScene(dir, 640, 480));
    QVERIFY(WaitForPreview(model));
    // 640 x 480 at 80 wanted: pieces of 64 pixels, 10 x 8 (the player's grid choice).
    QCOMPARE(model.GridText(), QStringLiteral("10 \u00d7 8 = 80 pieces"));
    const QImage first = model.Preview().Image;
    QCOMPARE(first.size(), QSize(320, 240));
    QVERIFY(OutlinePixels(first) > 2000);

    model.SetPieces(100);  // n = 56: 11 x 9
    QVERIFY(WaitForPreview(model));
    // 640 / 56 is about 11.4 and 480 / 56 about 8.6, rounded to 11 and 9. The count shown is the
    // real one, 99, not the 100 asked for.
    QCOMPARE(model.GridText(), QStringLiteral("11 \u00d7 9 = 99 pieces"));
    const std::int32_t seed = model.Seed();
    const QImage before = model.Preview().Image;
    // A new cut changes the seed and so the shapes of the pieces, while the grid stays as it was.
    model.NewCut();
    QVERIFY(model.Seed() != seed);
    QVERIFY(WaitForPreview(model));
    QCOMPARE(model.GridText(), QStringLiteral("11 \u00d7 9 = 99 pieces"));
    QVERIFY(model.Preview().Image != before);
}

void TGiftModelTest::aNewerChangeSupersedesAnOlderBuild() {
    QTemporaryDir dir;
    TGiftModel model(PZM_MAKER_SELF);
    model.SetPicture(WriteScene(dir, 1600, 1200));
    QVERIFY(WaitForPreview(model));
    // The spy starts only after the first preview is done, so it counts nothing but the signals of
    // the four changes below.
    QSignalSpy changes(&model, &TGiftModel::previewChanged);
    // The changes follow one another without a wait here, so builds for the earlier counts are
    // overtaken before the test looks at a result.
    for (int wanted : {1000, 2000, 3000, 200}) model.SetPieces(wanted);
    QVERIFY(model.PreviewPending());
    QVERIFY(WaitForPreview(model));
    // The last settings win: the grid the player gives 200 wanted.
    TCutSettings settings{200, model.Irregularity(), model.Seed()};
    // The expected grid comes straight from CheckCut with the full size of the picture, not from
    // the model under test.
    const TCutCheck check = CheckCut(settings, 1600, 1200);
    QCOMPARE(model.Preview().Columns, check.Columns);
    QCOMPARE(model.Preview().Rows, check.Rows);
    // Four changes announce themselves, and at most one finished build is shown per change.
    QVERIFY(changes.count() >= 5);
    // Four announcements and at least the last build make 5; if each change also had its build
    // shown, there would be 8.
    QVERIFY(changes.count() <= 8);
}

void TGiftModelTest::aPictureTooLargeToCutIsScaledInThePreview() {
    QTemporaryDir dir;
    // One pixel row of 33000 is longer than the 32767 a side may have; the height is kept small to
    // keep the picture cheap.
    const QString path = WritePlainPicture(dir, 33000, 400, 0xFF3080C0, QStringLiteral("wide.png"));
    QVERIFY(!path.isEmpty());
    TGiftModel model(PZM_MAKER_SELF);
    model.SetPicture(path);
    QVERIFY(WaitForPreview(model));
    QVERIFY(model.Preview().Scaled);
    QCOMPARE(model.Preview().Width, 32767);  // the player's longest side
    // Scaling is done for the user and is no reason to stop the gift.
    QVERIFY(model.Problems().isEmpty());
}

void TGiftModelTest::problemsSayWhatToDo() {
    QTemporaryDir dir;
    TGiftModel model(PZM_MAKER_SELF);
    model.SetPlayer(QStringLiteral(PZM_TEST_PLAYER));
    QVERIFY(model.Problems().join('\n').contains("choose one with Picture..."));
    model.SetPicture(WriteScene(dir, 320, 240));
    QVERIFY(WaitForPreview(model));
    QCOMPARE(model.Problems(), QStringList());

    model.SetTitle(QStringLiteral("Caf\u00e9 \u041c\u0438\u0440"));
    const QString problem = model.Problems().join('\n');
    // The position counts characters from 1: C, a, f, é and the space are 1 to 5. Counted in UTF-8
    // bytes it would be 7, since é takes two.
    QVERIFY2(problem.contains(QStringLiteral("The title has \"\u041c\" (U+041C) at character 6")), qPrintable(problem));
    QVERIFY(problem.contains(QStringLiteral("tick \"Write ? for characters a gift cannot hold\"")));
    QVERIFY(!model.CanSave());
    // Each change of a text is checked anew.
    model.SetTitle(QStringLiteral("Caf\u00e9"));
    QCOMPARE(model.Problems(), QStringList());
    model.SetTitle(QStringLiteral("Caf\u00e9 \u041c\u0438\u0440"));
    // Going back to the earlier title must bring back the same problem, so no verdict from the
    // text in between may stick.
    QCOMPARE(model.Problems().join('\n'), problem);
    model.SetReplaceUnsupported(true);
    QCOMPARE(model.Problems(), QStringList());
    // Each of the three Cyrillic letters becomes one question mark, while é can be held and stays.
    QCOMPARE(QString::fromStdString(model.TrailerAsSaved().Title), QStringLiteral("Caf\u00e9 ???"));

    // A PNG under a .mid name: the song is judged by its content, not by its ending.
    QFile::copy(model.PicturePath(), dir.filePath("not-a-song.mid"));
    model.SetSong(dir.filePath("not-a-song.mid"));
    QVERIFY(model.Problems().join('\n').contains("Choose another song, or No Song."));
    model.SetSong({});
    model.SetPieces(0);
    // Zero pieces cannot be cut, yet the pending state has to end, or this wait would run into its
    // time limit.
    QVERIFY(WaitForPreview(model));
    QVERIFY2(model.Problems().join('\n').contains("Choose another piece count"),
             qPrintable(model.Problems().join('\n')));

    model.SetPicture(dir.filePath("missing.png"));
    // WaitForPreview is of no use here, as it asks for a ready picture. The test waits for the
    // problem text itself.
    QVERIFY(QTest::qWaitFor([&] { return model.Problems().join('\n').contains("Choose another picture"); }, 10000));
}

void TGiftModelTest::saveWritesTheGiftThePreviewShows() {
    QTemporaryDir dir;
    TGiftModel model(PZM_MAKER_SELF);
    model.SetPlayer(QStringLiteral(PZM_TEST_PLAYER));
    model.SetPicture(WriteScene(dir, 400, 300));
    model.SetPieces(24);
    model.SetIrregularity(3);
    model.SetTitle(QStringLiteral("Lake"));
    model.SetOpeningMessage(QStringLiteral("Hello\nthere"));
    model.SetBoardColor(0x00112233);
    QVERIFY(WaitForPreview(model));
    // Both spies must be in place before Save, or early signals would be missed.
    QSignalSpy saved(&model, &TGiftModel::saved);
    QSignalSpy progress(&model, &TGiftModel::saveProgress);
    const QString gift = dir.filePath(QStringLiteral("gift"));
    model.Save(gift);
    // Save returns while the work is still going on; the wait below runs the event loop until the
    // saved signal comes.
    QVERIFY(model.Saving());
    QVERIFY(saved.wait(30000));
    QCOMPARE(model.SavedPath(), gift);
    QVERIFY(progress.count() >= 3);
    struct stat st {};
    QCOMPARE(::stat(gift.toLocal8Bit().constData(), &st), 0);
    // The gift is a program to be started, so everyone gets the execute bit and only the owner may
    // write.
    QCOMPARE(st.st_mode & 0777, 0755u);
    // From here on the file is read back with the gift reader, so the checks cover what was
    // written and not what the model remembers.
    const GiftTrailer t = ReadGiftTrailer(gift.toStdString());
    QCOMPARE(t.PieceCountWanted, 24);
    QCOMPARE(t.Irregularity, 3);
    // The seed must be the one of the preview; with another one the receiver would get other piece
    // shapes.
    QCOMPARE(t.CutSeed, model.Seed());
    QCOMPARE(t.Title, std::string("Lake"));
    QCOMPARE(t.OpeningMessage, std::string("Hello\nthere"));
    QCOMPARE(t.BoardColor, 0x00112233);
    TIndexedBitmap picture;
    DecodePicture(ReadPictureBytes(gift.toStdString(), t), picture, [] {});
    QCOMPARE(picture.Width(), 400);
    // The grid is worked out again from the stored values and the decoded picture, the way it
    // comes out for whoever opens the file, and compared with the preview.
    const TCutCheck check = CheckCut({24, 3, t.CutSeed}, picture.Width(), picture.Height());
    QCOMPARE(model.Preview().Columns, check.Columns);
    QCOMPARE(model.Preview().Rows, check.Rows);
}

// The guiless main creates no GUI application, so the test needs no display; QImage works without
// one.
QTEST_GUILESS_MAIN(TGiftModelTest)
#include "GiftModelTest.moc"
