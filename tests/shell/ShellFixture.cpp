/*
 * Supplies the shell tests with gift files and with a timer that keeps modal windows from blocking
 * them. The watcher polls every 10 ms, also inside a modal window's own event loop, and records
 * the texts before it answers, so a test can check them once the window has gone. StartAndPlay
 * depends on it: its wait ends when a splash banner has been recorded, the puzzle is ready and no
 * modal window is left.
 */
#include "tests/shell/ShellFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/MainForm.h"
#include "app/Program.h"
#include "dialogs/Splash.h"
#include "gift/GiftFile.h"

namespace pzm {

TModalWatcher::TModalWatcher() {
    connect(&FTimer, &QTimer::timeout, this, [this] { Poll(); });
    FTimer.start(10);
}

bool TModalWatcher::eventFilter(QObject* watched, QEvent* e) {
    // Hiding clears the mark, so the same dialog object is answered again at its next showing.
    if (e->type() == QEvent::Hide) watched->setProperty("answered", false);
    return false;
}

void TModalWatcher::Poll() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        Popups << popup->objectName();
        popup->close();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    // A window is answered once for each showing.
    if (!modal || !modal->isVisible() || modal->property("answered").toBool()) return;
    // Marked before the handler runs, because a handler that spins the event loop lets the timer
    // poll the same window again.
    modal->setProperty("answered", true);
    modal->installEventFilter(this);
    if (auto* box = qobject_cast<QMessageBox*>(modal)) Boxes << box->text();
    if (auto* splash = qobject_cast<TSplashForm*>(modal)) {
        Banners << splash->GiftLab->text();
        Buttons << splash->OkBtn->text();
    }
    if (OnModal)
        OnModal(modal);
    else
        QTest::keyClick(modal, Qt::Key_Return);
}

std::string WriteGift(const QString& path, const QByteArray& jpeg, const QByteArray& music, GiftTrailer t) {
    const QByteArray filler(64, 'P');
    // The offsets follow the order of the writes below: a 1000-byte picture starts at 64 and its
    // music at 1064.
    t.PictureOffset = filler.size();
    t.PictureSize = jpeg.size();
    t.MusicOffset = filler.size() + jpeg.size();
    t.MusicSize = music.size();
    const TGiftTrailerBytes bytes = EncodeGiftTrailer(t);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    f.write(filler);
    f.write(jpeg);
    f.write(music);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path.toStdString();
}

QByteArray SamplePicture() {
    const GiftTrailer t = ReadGiftTrailer(PZM_SAMPLE_GIFT);
    const std::vector<std::uint8_t> jpeg = ReadPictureBytes(PZM_SAMPLE_GIFT, t);
    return QByteArray(reinterpret_cast<const char*>(jpeg.data()), static_cast<qsizetype>(jpeg.size()));
}

void UseOwnStateFolder(const QString& folder) {
    qputenv("XDG_STATE_HOME", folder.toLocal8Bit());
    QDir(folder).removeRecursively();
}

bool StartAndPlay(TProgram& program, TModalWatcher& watcher) {
    if (!program.Start()) return false;
    return QTest::qWaitFor(
        [&] { return program.MainForm().Ready() && !watcher.Banners.isEmpty() && !QApplication::activeModalWidget(); },
        60000);
}

}  // namespace pzm
