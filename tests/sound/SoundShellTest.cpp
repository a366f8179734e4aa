// The main window's sound and music through the real SDL output. With SDL's
// disk driver the mixed output goes to a file in real time, which proves
// what was heard; the other cases need no output and use the dummy driver.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "audio/SdlAudio.h"
#include "dialogs/Congrats.h"
#include "gift/GiftFile.h"
#include "platform/Errors.h"
#include "play/Jigsaw.h"
#include "tests/shell/DragPiece.h"
#include "tests/shell/ShellFixture.h"

using namespace pzm;

namespace {

// The output's format: 16-bit stereo at 44 100 frames a second.
constexpr qint64 kBytesPerSecond = 44100 * 2 * 2;
constexpr int kAudible = 300;  // a peak well above a silent mix
constexpr int kQuiet = 20;     // the synthesizer's reverberation dies away to about this

// The mixed output, written by SDL's disk driver for the programs started
// while this lives.
class TDiskOutput {
public:
    explicit TDiskOutput(const QString& path) : FPath(path) {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", path.toLocal8Bit());
    }
    ~TDiskOutput() {
        qputenv("SDL_AUDIODRIVER", "dummy");
        qunsetenv("SDL_DISKAUDIOFILE");
    }
    TDiskOutput(const TDiskOutput&) = delete;
    TDiskOutput& operator=(const TDiskOutput&) = delete;

    qint64 Size() const { return QFileInfo(FPath).size(); }
    // The largest sample value from byte offset `from` to the end.
    int Peak(qint64 from) const { return Peak(from, Size()); }
    int Peak(qint64 from, qint64 to) const {
        QFile f(FPath);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(from & ~qint64(3))) return -1;
        const QByteArray bytes = f.read(std::max<qint64>(0, to - from));
        const auto* s = reinterpret_cast<const qint16*>(bytes.constData());
        int peak = 0;
        for (qsizetype i = 0; i < bytes.size() / 2; ++i) peak = std::max(peak, std::abs(int(s[i])));
        return peak;
    }
    // Waits until the output has grown by the given seconds.
    bool WaitFor(double seconds) const {
        const qint64 target = Size() + static_cast<qint64>(seconds * kBytesPerSecond);
        return QTest::qWaitFor([&] { return Size() >= target; }, static_cast<int>(seconds * 4000) + 2000);
    }

private:
    QString FPath;
};

// Uses another soundfont for the programs started while this lives.
class TSoundFonts {
public:
    explicit TSoundFonts(std::string paths) : FSaved(TSdlAudio::SoundFonts()) {
        TSdlAudio::SetSoundFonts(std::move(paths));
    }
    ~TSoundFonts() { TSdlAudio::SetSoundFonts(FSaved); }

private:
    std::string FSaved;
};

// A standard MIDI file with one short note (a quarter of a second) and
// silence to its end of track at about 1.5 s, when it starts again.
QByteArray ShortSong() {
    QByteArray m("MThd\0\0\0\6\0\0\0\1\1\xE0", 14);
    const QByteArray track("\x00\xC0\x38\x00\x90\x48\x64\x81\x70\x80\x48\x40\x89\x60\xFF\x2F\x00", 17);
    m += QByteArray("MTrk\0\0\0", 7) + char(track.size()) + track;
    return m;
}

}  // namespace

class TSoundShellTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(FDir.isValid());
        UseOwnStateFolder(FDir.filePath(QStringLiteral("state")));
    }

    void joinClicksOnlyWithSoundOn() {
        TDiskOutput out(FDir.filePath(QStringLiteral("join.raw")));
        TModalWatcher watcher;
        GiftTrailer t = ReadGiftTrailer(PZM_SAMPLE_GIFT);
        t.PieceCountWanted = 24;
        TProgram program(WriteGift(FDir.filePath(QStringLiteral("quiet")), SamplePicture(), {}, t));
        QVERIFY(StartAndPlay(program, watcher));
        TMainForm& f = program.MainForm();
        QVERIFY(out.WaitFor(0.2));
        QCOMPARE(out.Peak(0), 0);  // nothing played yet

        int moved = 0, target = 0;
        qint64 from = out.Size();
        QVERIFY(DragPieceOntoNeighbour(f, moved, target));
        QVERIFY(out.WaitFor(0.3));
        QVERIFY2(out.Peak(from) > kAudible, "the join made no click");

        f.Sound->trigger();  // off: silent
        QVERIFY(!f.SpeedSound->isChecked());
        QVERIFY(out.WaitFor(0.3));
        from = out.Size();
        QVERIFY(DragPieceOntoNeighbour(f, moved, target));
        QVERIFY(out.WaitFor(0.3));
        QCOMPARE(out.Peak(from), 0);

        from = out.Size();
        f.SpeedSound->click();  // on again: the click confirms it
        QVERIFY(f.Sound->isChecked());
        QVERIFY(out.WaitFor(0.3));
        QVERIFY2(out.Peak(from) > kAudible, "switching sound on made no click");
    }

    // The finishing join clicks not; the tick after it plays the fanfare as
    // the congratulations come up.
    void finishPlaysTheFanfare() {
        TDiskOutput out(FDir.filePath(QStringLiteral("finish.raw")));
        TModalWatcher watcher;
        qint64 congratulated = -1;
        watcher.OnModal = [&](QWidget* w) {
            if (qobject_cast<TCongratsDlg*>(w) && congratulated < 0) congratulated = out.Size();
            if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Accepted);
        };
        GiftTrailer t = ReadGiftTrailer(PZM_SAMPLE_GIFT);
        t.PieceCountWanted = 12;
        TProgram program(WriteGift(FDir.filePath(QStringLiteral("finish")), SamplePicture(), {}, t));
        QVERIFY(StartAndPlay(program, watcher));
        TJigsaw& j = program.MainForm().Jigsaw();
        for (TFormPiece* p : j.PieceItems) j.SetPosition(*p, p->HomeX + 5, p->HomeY + 5);
        TRect changed;
        j.CheckJoins(j.PieceItems, changed);
        QVERIFY(j.SolveCheckPending);
        QVERIFY(QTest::qWaitFor([&] { return congratulated >= 0; }, 3000));
        QVERIFY(out.WaitFor(3.0));
        const qint64 second = kBytesPerSecond;
        QVERIFY2(out.Peak(congratulated - second / 5, congratulated + second / 2) > kAudible, "no fanfare");
        QVERIFY2(out.Peak(congratulated + 5 * second / 2, congratulated + 3 * second) > kAudible,
                 "the fanfare did not last");
    }

    void songRepeatsUntilMusicIsUnchecked() {
        TDiskOutput out(FDir.filePath(QStringLiteral("song.raw")));
        TModalWatcher watcher;
        GiftTrailer t = ReadGiftTrailer(PZM_SAMPLE_GIFT);
        t.PieceCountWanted = 12;
        TProgram program(WriteGift(FDir.filePath(QStringLiteral("song")), SamplePicture(), ShortSong(), t));
        QVERIFY(StartAndPlay(program, watcher));
        TMainForm& f = program.MainForm();
        QVERIFY(f.Music->isChecked());
        // The note, the silence after it, the note again from the start.
        const qint64 start = out.Size();
        QVERIFY2(QTest::qWaitFor([&] { return out.Peak(start) > kAudible; }, 3000), "the song was not heard");
        qint64 quiet = -1;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const qint64 now = out.Size();
                if (quiet < 0 && now > start + kBytesPerSecond && out.Peak(now - kBytesPerSecond / 2, now) < kQuiet)
                    quiet = now;
                return quiet > 0 && out.Peak(quiet) > kAudible;
            },
            8000));
        QVERIFY(watcher.Boxes.isEmpty());

        f.Music->trigger();  // unchecked: silent at once and for good
        QVERIFY(!f.SpeedMusic->isChecked());
        const qint64 stop = out.Size() + kBytesPerSecond / 10;  // what was mixed before the stop
        QVERIFY(out.WaitFor(3.0));                              // longer than one play of the song
        QCOMPARE(out.Peak(stop), 0);
        QVERIFY(!f.Music->isChecked());
    }

    void withoutSoundfontMusicIsOffForTheRun() {
        TSoundFonts fonts("/nonexistent/none.sf2");
        TModalWatcher watcher;
        TProgram program(PZM_SAMPLE_GIFT);
        TMainForm& f = program.MainForm();
        QVERIFY(StartAndPlay(program, watcher));
        QVERIFY(!f.Music->isChecked());
        QVERIFY(!f.Music->isEnabled());
        QVERIFY(!f.SpeedMusic->isChecked());
        QVERIFY(!f.SpeedMusic->isEnabled());
        QVERIFY(!f.MusicFile().empty());  // the song is there, only unplayable
        QTest::qWait(100);
        QVERIFY(watcher.Boxes.isEmpty());
    }

    void withoutSoundfontASongThatIsNotMidiIsStillPlayed() {
        // Ogg, MP3 and FLAC songs need no soundfont: the music stays on and the
        // song is played (these bytes are no song: the library's error shows).
        TSoundFonts fonts("/nonexistent/none.sf2");
        TModalWatcher watcher;
        TProgram program(WriteGift(FDir.filePath(QStringLiteral("nosoundfont")), SamplePicture(),
                                   QByteArray(400, '\x5A'), ReadGiftTrailer(PZM_SAMPLE_GIFT)));
        QVERIFY(StartAndPlay(program, watcher));
        QVERIFY(program.MainForm().Music->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return !watcher.Boxes.isEmpty(); }, 5000));
    }

    void damagedSongShowsTheLibrarysError() {
        const QByteArray garbage(400, '\x5A');
        QString shown;
        {
            TModalWatcher watcher;
            TProgram program(WriteGift(FDir.filePath(QStringLiteral("damaged")), SamplePicture(), garbage,
                                       ReadGiftTrailer(PZM_SAMPLE_GIFT)));
            QVERIFY(StartAndPlay(program, watcher));
            QVERIFY(QTest::qWaitFor([&] { return !watcher.Boxes.isEmpty(); }, 5000));
            QCOMPARE(watcher.Boxes.size(), 1);
            shown = watcher.Boxes[0];
            QVERIFY(program.MainForm().Music->isChecked());  // left as it was
            QVERIFY(program.MainForm().Music->isEnabled());
        }
        // The same bytes through the output alone give the same text.
        QFile copy(FDir.filePath(QStringLiteral("jigCopy")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(garbage);
        copy.close();
        TSdlAudio audio([](std::function<void()>) {});
        try {
            audio.PlayMusic(copy.fileName().toStdString());
            QFAIL("the garbage played");
        } catch (const EError& e) {
            QCOMPARE(shown, QString::fromStdString(e.what()));
        }
    }

    void songFileGoneSaysNoMusic() {
        TModalWatcher watcher;
        TProgram program(PZM_SAMPLE_GIFT);
        TMainForm& f = program.MainForm();
        QVERIFY(StartAndPlay(program, watcher));
        QVERIFY(f.Music->isChecked());
        QVERIFY(QFile::remove(QString::fromStdString(f.MusicFile())));
        f.Music->trigger();
        f.SpeedMusic->click();
        QCOMPARE(watcher.Boxes, QStringList{QStringLiteral("No music was included in this jigsaw gift file.")});
        QVERIFY(!f.Music->isChecked());
        QVERIFY(!f.SpeedMusic->isChecked());
    }

private:
    QTemporaryDir FDir;
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TSoundShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SoundShellTest.moc"
