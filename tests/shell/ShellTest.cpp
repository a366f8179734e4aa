// The player's main window under the offscreen platform: command states
// before and after the build, start-up failures, the mouse mapping through
// real input events on the board, the option handlers.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "app/Application.h"
#include "app/BoardWidget.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "dialogs/About.h"
#include "dialogs/Aboutjig.h"
#include "dialogs/Congrats.h"
#include "dialogs/Mouseact.h"
#include "dialogs/Order.h"
#include "dialogs/Overlay.h"
#include "dialogs/QtTypes.h"
#include "dialogs/Scale.h"
#include "dialogs/Solve.h"
#include "dialogs/Splash.h"
#include "gift/GiftFile.h"
#include "gift/GiftTrailer.h"
#include "platform/Shell.h"
#include "play/GiftKey.h"
#include "play/Jigsaw.h"
#include "play/SavedGame.h"
#include "tests/shell/DragPiece.h"
#include "tests/shell/ShellFixture.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/ScanBomb.h"

using namespace pzm;

namespace {

// A board point on the given piece that no other piece covers.
bool PointOn(const TJigsaw& j, const TFormPiece& p, QPoint& out) {
    // Samples every second pixel inside the piece's box and takes the first one where PieceAt()
    // returns this very piece, so a transparent corner or a spot under another piece is passed
    // over. The board limits are tested as well because a piece may reach past the board's edge.
    // On false, out keeps its old value, so callers check the result first.
    for (int y = p.PosY + 1; y < p.PosY + p.Height; y += 2)
        for (int x = p.PosX + 1; x < p.PosX + p.Width; x += 2)
            if (x > 0 && y > 0 && x < j.BoardWidth && y < j.BoardHeight && j.PieceAt(x, y, true) == &p) {
                out = QPoint(x, y);
                return true;
            }
    return false;
}

// Goes through the pieces in DrawList order and stops at the first with a pixel showing. Which
// piece that is depends on the stacking, so tests look for a point again after they have moved
// anything.
bool PointOnAnyPiece(const TJigsaw& j, QPoint& out) {
    for (const TFormPiece* p : j.DrawList)
        if (PointOn(j, *p, out)) return true;
    return false;
}

// Looks on a grid of three pixels, starting at (2, 2), for a spot where PieceAt() finds no piece.
// A gap narrower than the grid can be missed, and a completely covered board gives false.
bool EmptyPoint(const TJigsaw& j, QPoint& out) {
    for (int y = 2; y < j.BoardHeight; y += 3)
        for (int x = 2; x < j.BoardWidth; x += 3)
            if (!j.PieceAt(x, y, false)) {
                out = QPoint(x, y);
                return true;
            }
    return false;
}

// One row of expectations: name is the QAction's object name, looked up with findChild(), and the
// three flags are compared with isEnabled(), isChecked() and isVisible().
struct TCommandState {
    const char* name;
    bool enabled;
    bool checked;
    bool visible;
};

// Every command's state from the start until the puzzle is built.
constexpr TCommandState kStartStates[] = {
    {"FileExitItem", true, false, true},     {"Toolbar", true, true, true},
    {"Statusbar", true, true, true},         {"Zoompicture", false, false, true},
    {"ArrangeAtEdge", false, false, true},   {"ArrangeInGrid", false, false, true},
    {"Disarrange", false, false, true},      {"PieceSize", false, false, true},
    {"Picture", true, false, true},          {"Sound", true, true, true},
    {"Outlines", true, true, true},          {"Shadows", true, true, true},
    {"SortByShape", true, true, true},       {"SortByColor", true, true, true},
    {"ShowTimer", true, true, true},         {"ShowNum", true, true, true},
    {"RotatingPieces", true, false, true},   {"BackgroundColor", true, false, true},
    {"RightMouseButton", true, false, true}, {"AllowCheating", true, true, true},
    {"Hint1", false, false, true},           {"RightWayUp1", false, false, true},
    {"Solve2", false, false, true},          {"HelpQuickItem", true, false, true},
    {"HelpOrderItem", true, false, true},    {"HelpAboutJigItem", false, false, false},  // hidden, so not enabled
    {"HelpAboutItem", true, false, true},    {"ArrangeAtEdge2", true, false, true},
    {"ArrangeInGrid2", true, false, true},   {"PieceSize1", true, false, true},
    {"Hint2", false, false, true},           {"Solve1", false, false, true},
    {"RotateRight", false, false, true},     {"RotateLeft", false, false, true},
    {"Unlock", true, false, true},           {"SendToBack", true, false, true},
};

// Holds for a form that has not been started and equally for one whose build failed, so several
// tests share it. A failing QVERIFY returns from this helper only: the failure is recorded, but
// the calling test runs on.
void CheckStartStates(TMainForm& f) {
    for (const TCommandState& s : kStartStates) {
        auto* a = f.findChild<QAction*>(QLatin1String(s.name));
        // The pointer is checked before its states are read, and the command's name is the failure
        // message, since the line number is the same for every row of the table.
        QVERIFY2(a, s.name);
        QVERIFY2(a->isEnabled() == s.enabled, s.name);
        QVERIFY2(a->isChecked() == s.checked, s.name);
        QVERIFY2(a->isVisible() == s.visible, s.name);
    }
    QVERIFY(f.SpeedPicture->isEnabled());
    QVERIFY(!f.SpeedSize->isEnabled());
    QVERIFY(!f.SpeedEdge->isEnabled());
    QVERIFY(!f.SpeedGrid->isEnabled());
    QVERIFY(f.SpeedSound->isChecked());
    QVERIFY(f.SpeedHelp->isEnabled());
    // isHidden() asks for the panel's own hidden flag. isVisible() would also be false just
    // because the main window has not been shown, as in layoutAndHints, and would prove nothing
    // here.
    QVERIFY(f.SolvedStatus->isHidden());
    QVERIFY(f.TimerStatus->isHidden());
}

// Where the player keeps the gift's progress in this test run.
QString ProgressFile(const std::string& gift) {
    // The folder comes from the environment variable at the moment of the call, so init() must
    // have set it first. The file name is made from the gift and its trailer, so the gift has to
    // be on disk already and one with another trailer has to be asked for separately.
    return QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME")) + QStringLiteral("/pazzelmoor-gift/") +
           QString::fromStdString(GiftKey(gift, ReadGiftTrailer(gift))) + QStringLiteral(".json");
}

// Lets an exception out of an event handler on demand: a QEvent::User throws, and other events
// take QObject's normal path. errorLeavingAHandlerIsShown expects the text in a message box.
class TThrowing : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw EError("Something went wrong");
        return QObject::event(e);
    }
};

}  // namespace

// Qt Test runs each private slot as a test, except init() and the slots ending in _data, which
// supply rows for the slot of the same name. The tests share only FDir. Each makes its own watcher
// and, where it needs one, its own program, with the watcher first so that it is there to answer
// the first modal window and outlives the program.
class TShellTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and again before every data row. Emptying the state folder keeps
    // progress saved by one test's close() from bringing up the "continue" question in the next,
    // which would upset the lists of boxes compared there.
    void init() {
        QVERIFY(FDir.isValid());
        UseOwnStateFolder(FDir.filePath(QStringLiteral("state")));
    }

    // rect is the changed area, rowWidth the width of a full row (0 when the board does not fill
    // its window) and flushed the area expected to be sent out. Full rows are expected when they
    // cost at most an eighth more pixels than the area itself.
    void flushedRectTakesWholeRowsWhereCheap_data() {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("rowWidth");
        QTest::addColumn<QRect>("flushed");
        QTest::newRow("a lift nearly as wide as the board")
            << QRect(147, 60, 3693, 2053) << 3840 << QRect(0, 60, 3840, 2053);
        // The limit itself: 80 pixels plus an eighth of 80 is 90, exactly the row, so the area
        // widens to x = 0 and width 90. In the next row 79 plus an eighth is 88.875, less than 90,
        // and the area stays as it was.
        QTest::newRow("an eighth more, the most") << QRect(10, 0, 80, 5) << 90 << QRect(0, 0, 90, 5);
        QTest::newRow("more than an eighth") << QRect(10, 0, 79, 5) << 90 << QRect(10, 0, 79, 5);
        QTest::newRow("a single piece") << QRect(400, 300, 118, 101) << 1270 << QRect(400, 300, 118, 101);
        QTest::newRow("whole rows already") << QRect(0, 7, 1270, 3) << 1270 << QRect(0, 7, 1270, 3);
        // A width of 0 switches the widening off, however wide the area is. Without this case 3800
        // pixels would look like a nearly full row.
        QTest::newRow("a board that does not fill its window") << QRect(5, 0, 3800, 90) << 0 << QRect(5, 0, 3800, 90);
        QTest::newRow("nothing") << QRect() << 3840 << QRect();
    }

    void flushedRectTakesWholeRowsWhereCheap() {
        QFETCH(QRect, rect);
        QFETCH(int, rowWidth);
        QFETCH(QRect, flushed);
        QCOMPARE(FlushedRect(rect, rowWidth), flushed);
    }

    // Only constructs the program and never starts it, so the gift path may name a file that does
    // not exist. All that is checked here belongs to the form as it is before a gift is loaded.
    void layoutAndHints() {
        TModalWatcher watcher;
        TProgram program(FDir.filePath(QStringLiteral("none")).toStdString());
        TMainForm& f = program.MainForm();
        QCOMPARE(f.windowTitle(), QStringLiteral("Pazzelmoor Gift"));
        QCOMPARE(f.SpeedBar->height(), 41);
        QCOMPARE(f.StatusLine->height(), 28);
        QCOMPARE(f.SolvedStatus->width(), 128);
        QCOMPARE(f.TimerStatus->width(), 46);
        const std::pair<QToolButton*, int> lefts[] = {{f.SpeedPicture, 8}, {f.SpeedSize, 38},   {f.SpeedEdge, 68},
                                                      {f.SpeedGrid, 98},   {f.SpeedSound, 138}, {f.SpeedMusic, 168},
                                                      {f.SpeedHelp, 208}};
        for (auto [b, left] : lefts) QCOMPARE(b->geometry(), QRect(left, 5, 31, 31));
        QCOMPARE(f.Zoompicture->shortcut(), QKeySequence(Qt::Key_F2));
        // The speed dialog of the auto-solve opens at its own place, not centred like the other dialogs.
        QDialog& speed = *program.Windows().SolveDlg;
        speed.show();
        QCOMPARE(speed.pos(), QPoint(14, 334));
        speed.hide();

        // "short|long": the tool tip, and the status line when hovered.
        QCOMPARE(f.SpeedSize->toolTip(), QStringLiteral("Piece size"));
        // The hover is made by sending the enter event straight to the button, so the test does
        // not depend on where the mouse pointer is. The status text is set while sendEvent() runs
        // and can be read right after it.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(f.SpeedSize, &enter);
        QCOMPARE(f.StatusText->text(), QStringLiteral("Change the size of pieces"));
        // Sends the action's status tip as a QStatusTipEvent, as hovering over the menu entry
        // does, without having to open the menu.
        f.Hint1->showStatusText(f.CheatMenu);
        QCOMPARE(f.StatusText->text(), QStringLiteral("Flash next two pieces to solve"));
        QVERIFY(f.SolvedStatus->toolTip().isEmpty());

        // Separators stand where the menus ask for them.
        auto layout = [](QMenu* m) {
            // Flattens a menu to one string, with "-" for a separator, so a single comparison
            // covers the texts, their order and the places of the separators.
            QStringList items;
            for (QAction* a : m->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return items.join(QLatin1Char(','));
        };
        QCOMPARE(layout(f.OptionsMenu),
                 QStringLiteral("&Picture,&Sound,&Music,-,&Outlines,Sha&dows,-,Sort by S&hape,Sort by &Color,-,"
                                "&Timer display,&Number display,-,&Rotating Pieces,-,Advanced"));
        QCOMPARE(layout(f.ViewMenu), QStringLiteral("&Toolbar,&Status bar,-,&Zoom picture"));
        // "About this Jigsaw" is in the list although it is hidden at this stage: actions()
        // returns hidden actions too. Its visibility is checked by CheckStartStates.
        QCOMPARE(layout(f.HelpMenu),
                 QStringLiteral("&Quick Help!,-,&Order full-version...,About this &Jigsaw...,&About..."));
        QCOMPARE(layout(f.PopupPiece), QStringLiteral("Rotate &Right,Rotate &Left,&Unlock,Send To &Back,-,"
                                                      "&Show Neighbor!,&Fetch Neighbor!,&Right Way Up!"));
        QCOMPARE(layout(f.PopupPlay),
                 QStringLiteral("Arrange at &Edge,Arrange in &Grid,&Piece Size...,-,&Hint!,&Auto-Solve!"));
        QVERIFY(f.Hint2->statusTip().isEmpty());
        CheckStartStates(f);
    }

    // By the time Start() returns false the error box has been shown and answered, so its text can
    // be compared without waiting. NoGift() must stay false here: it is kept for a program with
    // nothing behind it, which gets another message.
    void damagedGiftEndsTheStart() {
        // Junk, and a program with a damaged gift behind it: both are damaged gifts.
        QFile self(QCoreApplication::applicationFilePath());
        QVERIFY(self.open(QIODevice::ReadOnly));
        for (const QByteArray& content : {QByteArray("not a gift at all"), self.readAll() + "picture"}) {
            TModalWatcher watcher;
            QFile damaged(FDir.filePath(QStringLiteral("damaged")));
            // WriteOnly truncates, so the second round does not inherit bytes from the first. The
            // file is closed before the program is made so that the content is on disk when it is
            // read.
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(content);
            damaged.close();
            TProgram program(damaged.fileName().toStdString());
            QVERIFY(!program.Start());
            QVERIFY(!program.MainForm().NoGift());
            QCOMPARE(program.MainForm().FatalError(),
                     QStringLiteral("This jigsaw gift file is damaged and cannot be opened"));
            QCOMPARE(watcher.Boxes, QStringList{program.MainForm().FatalError()});
            QVERIFY(!program.Windows().SplashForm->isVisible());
            QVERIFY(!program.MainForm().Timer1->isActive());
        }
    }

    // The counterpart of damagedGiftEndsTheStart: the same executable without a single extra byte
    // counts as "no gift", not as a damaged one. The box then has to explain how a gift is made
    // instead of reporting damage.
    void playerOnItsOwnSaysWhatItIs() {
        // This test program stands for the player with nothing behind it.
        const QString self = QCoreApplication::applicationFilePath();
        TModalWatcher watcher;
        TProgram program(self.toStdString());
        QVERIFY(!program.Start());
        QVERIFY(program.MainForm().NoGift());
        QCOMPARE(watcher.Boxes.size(), 1);
        QVERIFY2(watcher.Boxes[0].contains(QStringLiteral("This copy carries no gift")), qPrintable(watcher.Boxes[0]));
        QVERIFY(watcher.Boxes[0].contains(QStringLiteral("pazzelmoor-gift-maker")));
        QVERIFY(watcher.Boxes[0].contains(QStringLiteral("giftpack make --picture PICTURE.jpg -o GIFT")));
        QVERIFY(!program.Windows().SplashForm->isVisible());
        QVERIFY(!program.MainForm().Timer1->isActive());
    }

    // The trailer is taken from the sample gift and is in order; only the picture block is not a
    // picture. Start() therefore succeeds and the failure shows up later, during the build in the
    // event loop.
    void failedBuildLeavesTheBoardEmpty() {
        TModalWatcher watcher;
        GiftTrailer t = ReadGiftTrailer(PZM_SAMPLE_GIFT);
        const std::string path = WriteGift(FDir.filePath(QStringLiteral("bad")), QByteArray("no picture here"), {}, t);
        TProgram program(path);
        TMainForm& f = program.MainForm();
        QVERIFY(program.Start());
        QVERIFY(QTest::qWaitFor([&] { return watcher.Boxes.size() == 1; }, 20000));
        // The wait above ends as soon as the box's text is recorded. Another 50 ms of event loop
        // lets what follows the box finish before the form's state is read.
        QTest::qWait(50);
        QVERIFY(!f.Ready());
        QVERIFY(!program.Windows().SplashForm->isVisible());
        QVERIFY(watcher.Banners.isEmpty());  // no welcome
        // The busy cursor of the build must be taken back on the failing path too, or it would
        // stay over the window, which remains open.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        CheckStartStates(f);
        // Picture only flips its check mark.
        f.PictureItem->trigger();
        QVERIFY(f.PictureItem->isChecked());
        QVERIFY(!program.Windows().OverlayForm->isVisible());
        // Closing: the closing splash, its banner without a version, its Close button.
        f.close();
        QCOMPARE(watcher.Buttons, QStringList{QStringLiteral("&Close")});
        // The space before the full stop is where the version would stand.
        // buildEnablesThePlayCommands checks the opposite, that this gap is gone once a gift has
        // been loaded.
        QVERIFY(watcher.Banners.value(0).startsWith(
            QStringLiteral("This free jigsaw gift was created by Pazzelmoor .  Click")));
    }

    // Hostile gifts are refused at the build: the error box with the
    // message, and the player stays open with an empty board.
    void hostileGiftShowsItsErrorBox_data() {
        // kind selects how the gift is made and also serves as its file name, so the rows do not
        // overwrite each other's files. message is compared as a whole, numbers included.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("scan bomb") << "bomb"
                                   << "The picture has more than 100 scans and is refused as damaged";
        // The figures belong together: 16129 pieces are 127 x 127, and 127 slots of 256 pixels
        // make 32512 across, 127 of 251 make 31877 down. The 16380 pieces asked for below come out
        // as this grid, so a change in the cutting rules changes the message.
        QTest::newRow("oversized sheets") << "sheets"
                                          << "The pieces are too large to cut (16129 pieces in slots of 256 x 251 "
                                             "pixels, sheets of 32512 x 31877 need 1783 MB, more than the 1200 MB "
                                             "allowed)";
        QTest::newRow("sparse huge block") << "sparse"
                                           << "The picture is too large to cut (1500000000 bytes of JPEG data)";
    }
    // Each row goes through the same course: write the gift, start, wait for the one error box,
    // then find the form open and in its start state.
    void hostileGiftShowsItsErrorBox() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TModalWatcher watcher;
        GiftTrailer t = ReadGiftTrailer(PZM_SAMPLE_GIFT);
        // The trailer comes from the sample, which may have music, while these gifts are written
        // without any.
        t.MusicSize = 0;
        // This QByteArray constructor copies the bytes, so the result outlives the temporary
        // vectors passed in below.
        const auto bytes = [](const std::vector<std::uint8_t>& b) {
            return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
        };
        const QString path = FDir.filePath(kind);
        if (kind == QLatin1String("bomb")) {
            WriteGift(path, bytes(giftpack::EncodeScanBomb(TColorBitmap(640, 480), 5000)), {}, t);
        } else if (kind == QLatin1String("sheets")) {
            // Here the picture can be decoded; it is the number of pieces together with their
            // slots that makes the sheets exceed the memory limit.
            t.PieceCountWanted = 16380;
            t.Irregularity = 50;
            WriteGift(path, bytes(giftpack::EncodeJpeg(TColorBitmap(7000, 7000))), {}, t);
        } else {
            // 1.5 GB of picture block, almost all of it a hole in the file.
            WriteGift(path, SamplePicture(), {}, t);
            // Read back from the written file because the offsets used below are those of this
            // gift and not of the sample. PictureSize is then raised to 1.5 GB, and MusicOffset is
            // moved to the end of that block to keep the trailer consistent.
            GiftTrailer sparse = ReadGiftTrailer(path.toStdString());
            sparse.PictureSize = 1'500'000'000;
            sparse.MusicOffset = sparse.PictureOffset + sparse.PictureSize;
            const TGiftTrailerBytes record = EncodeGiftTrailer(sparse);
            QFile f(path);
            // ReadWrite keeps the gift already written; WriteOnly would truncate it.
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Seeking past the end and writing there leaves a gap that file systems with sparse
            // files do not store. There is no music, so the new trailer goes right at MusicOffset.
            // The file is closed at the end of this branch, before the program opens it.
            QVERIFY(f.seek(sparse.MusicOffset));
            f.write(reinterpret_cast<const char*>(record.data()), static_cast<qint64>(record.size()));
        }
        TProgram program(path.toStdString());
        TMainForm& f = program.MainForm();
        QVERIFY(program.Start());
        // A generous limit for slow machines; the wait ends as soon as the box has been seen.
        QVERIFY(QTest::qWaitFor([&] { return watcher.Boxes.size() == 1; }, 60000));
        QCOMPARE(watcher.Boxes.value(0), message);
        QTest::qWait(50);
        QVERIFY(!f.Ready());
        QVERIFY(f.isVisible());
        CheckStartStates(f);
        // Closing brings up the closing splash, so it is done while the watcher is still there to
        // answer it.
        f.close();
    }

    // Follows one gift from the welcome through play to the closed window. The later parts build
    // on the state the earlier ones leave, so each switch that is tried out is put back before the
    // next part.
    void buildEnablesThePlayCommands() {
        TModalWatcher watcher;
        TProgram program(PZM_SAMPLE_GIFT);
        TMainForm& f = program.MainForm();
        QStringList atWelcome;
        int elapsedAtWelcome = -1;
        int polls = 0;
        // Runs while the welcome splash is still open, the moment at which the build must be
        // complete. Offenders are gathered by name and compared with an empty list afterwards: a
        // QVERIFY in here would only leave the lambda, and the splash would stay unanswered.
        watcher.OnModal = [&](QWidget* m) {
            if (qobject_cast<TSplashForm*>(m)) {
                for (QAction* a : {f.PieceSize, f.ArrangeAtEdge, f.ArrangeInGrid, f.Disarrange, f.Zoompicture, f.Hint1,
                                   f.RightWayUp1, f.Solve2, f.Hint2, f.Solve1})
                    if (!a->isEnabled()) atWelcome << a->objectName();
                for (QToolButton* b : {f.SpeedSize, f.SpeedEdge, f.SpeedGrid})
                    if (!b->isEnabled()) atWelcome << b->objectName();
                if (!f.HelpAboutJigItem->isVisible()) atWelcome << QStringLiteral("about");
                if (f.SolvedStatus->isHidden() || f.TimerStatus->isHidden()) atWelcome << QStringLiteral("panels");
                if (QApplication::overrideCursor()) atWelcome << QStringLiteral("busy");
                // The dialogs not opened yet have not been made on the way.
                const TWindows& w = program.Windows();
                // Made() tells whether a dialog exists already. These dialogs are made on first
                // use, so any that exists by now has been built needlessly during the start.
                const std::pair<const char*, bool> made[] = {
                    {"mouse", w.MouseDlg.Made()},       {"piece size", w.PieceSizeDlg.Made()},
                    {"congrats", w.CongratsDlg.Made()}, {"order", w.OrderDlg.Made()},
                    {"about", w.AboutBox.Made()},       {"about jig", w.AboutJigDlg.Made()}};
                for (const auto& [name, isMade] : made)
                    if (isMade) atWelcome << QString::fromLatin1(name);
                // The play clock runs while the welcome waits for the user.
                auto* poll = new QTimer(m);
                // The timer is a child of the splash and goes with it. m and poll are captured by
                // value because they are locals of a call that has returned before the first tick;
                // the rest is captured by reference and lives in the test function.
                connect(poll, &QTimer::timeout, m, [&, m, poll] {
                    // Waits for the clock's first second, but for no more than 400 polls of 25 ms,
                    // about 10 seconds. After that Enter is pressed anyway, so a clock that stands
                    // still makes the check of elapsedAtWelcome fail instead of hanging the test.
                    if (f.Jigsaw().ElapsedSeconds < 1 && ++polls < 400) return;
                    poll->stop();
                    elapsedAtWelcome = f.Jigsaw().ElapsedSeconds;
                    QTest::keyClick(m, Qt::Key_Return);
                });
                poll->start(25);
                // Leaves the splash open for the timer to close; going on would press Enter at
                // once.
                return;
            }
            QTest::keyClick(m, Qt::Key_Return);
        };
        QVERIFY(StartAndPlay(program, watcher));
        QCOMPARE(atWelcome, QStringList());
        QVERIFY(elapsedAtWelcome >= 1);
        QCOMPARE(watcher.Buttons, QStringList{QStringLiteral("&Play...")});
        TJigsaw& j = f.Jigsaw();
        QVERIFY(j.Playing());
        // The game's board has to have exactly the size of the widget that shows it, since mouse
        // positions in the widget are used as board positions.
        QCOMPARE(j.BoardWidth, f.PaintBox1->width());
        QCOMPARE(j.BoardHeight, f.PaintBox1->height());
        QVERIFY(j.PieceCount > 0);

        // About this Jigsaw: the gift's texts from the load, the statistics of this moment.
        QStringList about;
        watcher.OnModal = [&](QWidget* m) {
            if (auto* d = qobject_cast<TAboutJigDlg*>(m))
                about << d->TitleName->text() << d->CreatorName->text() << d->PuzzleStats->text()
                      << d->CreationStats->text() << d->JigStatus->text();
            QTest::keyClick(m, Qt::Key_Return);
        };
        // The dialog is modal, so trigger() comes back only after the handler has read the five
        // texts and pressed Enter.
        f.HelpAboutJigItem->trigger();
        const GiftTrailer t = ReadGiftTrailer(PZM_SAMPLE_GIFT);
        QCOMPARE(about.size(), 5);
        QCOMPARE(about[0], QString::fromStdString(t.Title));
        QCOMPARE(about[1], QString::fromStdString(t.Creator));
        QCOMPARE(about[2], QStringLiteral("%1 pieces %2x%3, (%4x%5x24bit)")
                               .arg(j.PieceCount)
                               .arg(j.Columns)
                               .arg(j.Rows)
                               .arg(j.PictureWidth)
                               .arg(j.PictureHeight));
        QVERIFY(about[3].startsWith(QStringLiteral("Created ")));
        QVERIFY(about[3].endsWith(QStringLiteral(" by version ") + QString::fromStdString(t.CreatorVersion)));
        QCOMPARE(about[4], QStringLiteral("You have solved 0 out of %1 pieces without cheating!").arg(j.PieceCount));
        // With no handler set the watcher goes back to its default, pressing Enter.
        watcher.OnModal = nullptr;

        // The picture window follows Picture while playing; its close box unchecks it.
        TOverlayForm& overlay = *program.Windows().OverlayForm;
        f.PictureItem->trigger();
        QVERIFY(overlay.isVisible());
        QVERIFY(!overlay.Picture().isNull());
        overlay.close();
        QVERIFY(!f.PictureItem->isChecked());
        f.SpeedPicture->click();
        QVERIFY(f.PictureItem->isChecked());
        f.SpeedPicture->click();
        QVERIFY(!overlay.isVisible());

        // Cheating off and on again.
        f.AllowCheating->trigger();
        QVERIFY(!f.AllowCheating->isChecked());
        QVERIFY(!j.CheatingAllowed);
        for (QAction* a : {f.Hint1, f.Hint2, f.RightWayUp1, f.Solve1, f.Solve2}) QVERIFY(!a->isEnabled());
        f.AllowCheating->trigger();
        for (QAction* a : {f.Hint1, f.Hint2, f.RightWayUp1, f.Solve1, f.Solve2}) QVERIFY(a->isEnabled());

        // The panels follow their check marks while playing.
        f.ShowNum->trigger();
        QVERIFY(f.SolvedStatus->isHidden());
        f.ShowNum->trigger();
        QVERIFY(!f.SolvedStatus->isHidden());
        // A big puzzle's count widens its panel instead of being cut off; a short one keeps the designed width.
        for (const auto& [text, width] : {std::pair{"Solved 16380 of 16380", 0}, std::pair{"Solved 0 of 6", 128}}) {
            // A width of 0 in the list means that no exact width is expected, only enough room for
            // the text. The long count must widen the panel, the short one must bring it back to
            // 128.
            f.SolvedStatus->setText(QString::fromLatin1(text));
            // A layout normally adapts at the next pass of the event loop. Activating it makes the
            // widths read below belong to the text just set.
            f.StatusLine->layout()->activate();
            const int need = f.SolvedStatus->fontMetrics().horizontalAdvance(f.SolvedStatus->text());
            QVERIFY2(f.SolvedStatus->contentsRect().width() >= need, text);
            if (width > 0) QCOMPARE(f.SolvedStatus->width(), width);
            // However wide the count gets, the clock panel beside it must not be pushed out of the
            // status line.
            QVERIFY(f.TimerStatus->geometry().right() < f.StatusLine->width());
        }

        // Hiding the tool bar and the status line gives the board their room at once.
        const int h = f.PaintBox1->height();
        f.Toolbar->trigger();
        // 41 is the height of the tool bar and 28 that of the status line, as checked in
        // layoutAndHints. No events are processed between the trigger and the comparison, so the
        // new layout has to be in force when trigger() returns.
        QCOMPARE(f.PaintBox1->height(), h + 41);
        f.Statusbar->trigger();
        QCOMPARE(f.PaintBox1->height(), h + 41 + 28);
        // The game must learn the new height too, or the added strip would show no board.
        QCOMPARE(j.BoardHeight, f.PaintBox1->height());
        f.Toolbar->trigger();
        f.Statusbar->trigger();
        QCOMPARE(f.PaintBox1->height(), h);

        // The gift's song waits in its temporary file until the window goes.
        const QString song = QString::fromStdString(f.MusicFile());
        if (ReadGiftTrailer(PZM_SAMPLE_GIFT).HasMusic()) {
            QVERIFY(QFile::exists(song));
            QVERIFY(f.Music->isChecked());
        }
        f.close();
        // The first button was recorded at the welcome, the second by the close() just above,
        // which runs the closing splash before it returns.
        QCOMPARE(watcher.Buttons.size(), 2);
        QCOMPARE(watcher.Buttons.value(1), QStringLiteral("&Close"));
        QVERIFY(!watcher.Banners.value(1).contains(QStringLiteral("Pazzelmoor .")));
        QVERIFY(!f.Ready());
        // Destroys the form, so f, j and overlay must not be used after this line. song is a
        // separate string, read beforehand for this reason.
        program.Windows().MainForm.reset();
        // Without music the path is empty and there is no file to look for.
        if (!song.isEmpty()) QVERIFY(!QFile::exists(song));
    }

    void giftWithoutMusicOrMessage() {
        TModalWatcher watcher;
        GiftTrailer t = ReadGiftTrailer(PZM_SAMPLE_GIFT);
        // Removes the gift's opening message, so the memo on the splash has nothing to show and
        // must be hidden.
        t.OpeningMessage.clear();
        const std::string path = WriteGift(FDir.filePath(QStringLiteral("quiet")), SamplePicture(), {}, t);
        TProgram program(path);
        TMainForm& f = program.MainForm();
        QVERIFY(program.Start());
        QVERIFY(!f.Music->isChecked());
        QVERIFY(!f.SpeedMusic->isChecked());
        QVERIFY(f.MusicFile().empty());
        QVERIFY(program.Windows().SplashForm->Memo1->isHidden());
        QVERIFY(StartAndPlay(program, watcher));
        // Drops what was recorded during the start, so the comparison below sees only the box that
        // the Music command brings up.
        watcher.Boxes.clear();
        // Triggering a checkable action flips its mark before the handler runs. With no music in
        // the gift the handler has to take the mark back, on the menu entry and on the button
        // alike.
        f.Music->trigger();
        QCOMPARE(watcher.Boxes, QStringList{QStringLiteral("No music was included in this jigsaw gift file.")});
        QVERIFY(!f.Music->isChecked());
        QVERIFY(!f.SpeedMusic->isChecked());
    }

    // Works on one running game from start to end, so each part must leave the mouse state Idle
    // for the next. Points are looked up again after every step that may have moved a piece.
    void mouseMapping() {
        TModalWatcher watcher;
        TProgram program(PZM_SAMPLE_GIFT);
        TMainForm& f = program.MainForm();
        QVERIFY(StartAndPlay(program, watcher));
        TJigsaw& j = f.Jigsaw();
        QWidget* board = f.PaintBox1;
        QPoint onPiece, empty;
        QVERIFY(PointOnAnyPiece(j, onPiece));
        QVERIFY(EmptyPoint(j, empty));

        // Left on a piece drags it with the closed hand; the other button is
        // ignored meanwhile and its release does not drop.
        QTest::mousePress(board, Qt::LeftButton, {}, onPiece);
        QCOMPARE(j.MouseState, TMouseState::DraggingGroup);
        QCOMPARE(board->cursor().shape(), Qt::ClosedHandCursor);
        QTest::mouseMove(board, onPiece + QPoint(5, 5));
        QTest::mousePress(board, Qt::RightButton, {}, onPiece + QPoint(5, 5));
        QTest::mouseRelease(board, Qt::RightButton, {}, onPiece + QPoint(5, 5));
        // Gives the watcher time to notice a pop-up menu; without the wait an empty list would
        // prove little.
        QTest::qWait(50);
        QVERIFY(watcher.Popups.isEmpty());
        QCOMPARE(j.MouseState, TMouseState::DraggingGroup);
        QTest::mouseRelease(board, Qt::LeftButton, {}, onPiece + QPoint(5, 5));
        QCOMPARE(j.MouseState, TMouseState::Idle);
        QCOMPARE(board->cursor().shape(), Qt::ArrowCursor);

        // Left on the empty board draws the band over the board.
        QVERIFY(EmptyPoint(j, empty));
        // The empty point was searched for again just above because the piece dropped before may
        // now cover the old one.
        QTest::mousePress(board, Qt::LeftButton, {}, empty);
        QCOMPARE(j.MouseState, TMouseState::Banding);
        QTest::mouseMove(board, empty + QPoint(3, 3));
        QVERIFY(!f.PaintBox1->Band().isEmpty());
        {
            // A solid one-pixel outline that inverts the board under it.
            const QRect band = f.PaintBox1->Band();
            // Grabs only the band's rectangle, so pixel (0, 0) here and in the copy of the board
            // is the same board point. The highest byte of an RGB32 pixel carries no colour and is
            // masked off in the comparisons.
            const QImage shown = f.PaintBox1->grab(band).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage under = WrapBoard(j.BoardImage).copy(band);
            // Checks the top and bottom rows: each pixel must be the board's colour with all 24
            // bits flipped, 0x102030 becoming 0xEFDFCF for example.
            for (int x = 0; x < band.width(); ++x)
                for (int y : {0, band.height() - 1})
                    QCOMPARE(shown.pixel(x, y) & 0xFFFFFFu, (under.pixel(x, y) ^ 0xFFFFFFu) & 0xFFFFFFu);
            // One pixel further in, the board must show unchanged. A band of one or two pixels in
            // either direction is all outline and has no such pixel.
            if (band.width() > 2 && band.height() > 2)
                QCOMPARE(shown.pixel(1, 1) & 0xFFFFFFu, under.pixel(1, 1) & 0xFFFFFFu);
        }
        QTest::mouseRelease(board, Qt::LeftButton, {}, empty + QPoint(3, 3));
        QVERIFY(f.PaintBox1->Band().isEmpty());
        QVERIFY(j.MouseState != TMouseState::Banding);
        // Whether this small band caught a piece depends on the layout. If it did, a click on the
        // empty board ends the selection, so that the menus below are tried from the normal state.
        if (j.MouseState == TMouseState::SelectionShown) QTest::mouseClick(board, Qt::LeftButton, {}, empty);

        // Right opens the board menu or the piece menu; middle does nothing.
        QTest::mouseClick(board, Qt::RightButton, {}, empty);
        QVERIFY(QPoint(onPiece) != QPoint());
        // The piece was dragged earlier on, so its old point may no longer lie on it.
        QVERIFY(PointOnAnyPiece(j, onPiece));
        QTest::mouseClick(board, Qt::RightButton, {}, onPiece);
        QTest::mouseClick(board, Qt::MiddleButton, {}, onPiece);
        QTest::qWait(50);
        // The order shows which click opened which menu, and the absence of a third entry shows
        // that the middle button opened none.
        QCOMPARE(watcher.Popups, (QStringList{QStringLiteral("PopupPlay"), QStringLiteral("PopupPiece")}));
        QCOMPARE(j.MouseState, TMouseState::Idle);

        // Keys reach the board's key state before any control sees them. As
        // from the window system, a modifier key's event carries the state
        // from before it (Qt reports the state after it).
        auto key = [&](QEvent::Type type, Qt::Key k, Qt::KeyboardModifiers m) {
            // Built by hand because the modifiers have to be given explicitly: Shift going down is
            // sent with NoModifier, Shift coming up with ShiftModifier. The board must work out
            // the new state from the key itself.
            QKeyEvent e(type, k, m);
            QApplication::sendEvent(f.PaintBox1, &e);
        };
        key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        QCOMPARE(f.StatusText->text(), QStringLiteral("Mouse: Left=Fetch neighbor, Right=Show neighbor"));
        key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
        QCOMPARE(f.StatusText->text(), QString());
        key(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
        // Rotating Pieces is off at the start, so Ctrl announces that instead of naming mouse
        // actions.
        QCOMPARE(f.StatusText->text(), QStringLiteral("Rotation is currently disabled"));
        key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);

        // A piece dragged onto its neighbour locks to it.
        int moved = 0, target = 0;
        QVERIFY(DragPieceOntoNeighbour(f, moved, target));
        // Pieces that are locked together carry the same Stamp. Both of them count as solved, so
        // the first join takes SolvedCount from 0 to 2.
        QCOMPARE(j.PieceItems[moved]->Stamp, j.PieceItems[target]->Stamp);
        QCOMPARE(j.SolvedCount, 2);
    }

    void rotationSwitch() {
        TModalWatcher watcher;
        TProgram program(PZM_SAMPLE_GIFT);
        TMainForm& f = program.MainForm();
        QVERIFY(StartAndPlay(program, watcher));
        TJigsaw& j = f.Jigsaw();
        // Each answer is used for one message box and then removed; a further box, or any other
        // modal window, gets Enter. A surprise question therefore shows up in Boxes and does not
        // block the test.
        QList<QMessageBox::StandardButton> answers;
        watcher.OnModal = [&](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            if (box && !answers.isEmpty())
                box->button(answers.takeFirst())->click();
            else
                QTest::keyClick(m, Qt::Key_Return);
        };
        // Counts the pieces that are not upright, whatever their angle.
        auto turned = [&] {
            int n = 0;
            for (const TFormPiece* p : j.PieceItems) n += p->Rotation != 0;
            return n;
        };
        const QString onQuestion = QStringLiteral("Would you like some pieces randomly rotated now?");
        const QString offQuestion = QStringLiteral("Press 'Yes' to turn all pieces the right way up.");
        // An empty question means that no box may appear; checked and anyTurned describe the state
        // after the answer.
        struct TStep {
            QMessageBox::StandardButton answer;
            QString question;
            bool checked;
            bool anyTurned;
        };
        // The steps form a sequence, each starting from the state the one before leaves. Switching
        // off asks only if a piece is turned: the third step finds none and asks nothing, while
        // the fifth comes after pieces were turned and has to ask.
        const TStep steps[] = {
            {QMessageBox::Cancel, onQuestion, false, false},  // Cancel leaves it off
            {QMessageBox::No, onQuestion, true, false},       // on, nothing turned
            {QMessageBox::No, QString(), false, false},       // off: nothing turned, nothing asked
            {QMessageBox::Yes, onQuestion, true, true},       // on, loose pieces turned at random
            {QMessageBox::No, offQuestion, true, true},       // refused: stays on
            {QMessageBox::Yes, offQuestion, false, false},    // all upright, one cheat
        };
        for (const TStep& s : steps) {
            // Cleared for each step so that only this step's question is compared. An answer that
            // was not needed, as in the third step, is replaced here as well.
            watcher.Boxes.clear();
            answers = {s.answer};
            f.RotatingPieces->trigger();
            QCOMPARE(watcher.Boxes, s.question.isEmpty() ? QStringList() : QStringList{s.question});
            QCOMPARE(f.RotatingPieces->isChecked(), s.checked);
            QCOMPARE(j.RotationEnabled, s.checked);
            QCOMPARE(f.RotateRight->isEnabled(), s.checked);
            QCOMPARE(turned() > 0, s.anyTurned);
        }
        // Only turning all the pieces upright in the last step costs a cheat; switching rotation
        // on, off or refusing does not.
        QCOMPARE(j.CheatCount, 1);
    }

    void pieceSizeCommand() {
        TModalWatcher watcher;
        TProgram program(PZM_SAMPLE_GIFT);
        TMainForm& f = program.MainForm();
        QVERIFY(StartAndPlay(program, watcher));
        TJigsaw& j = f.Jigsaw();
        bool accept = false;
        watcher.OnModal = [&](QWidget* m) {
            if (auto* d = qobject_cast<TPieceSizeDlg*>(m)) {
                // The scale is set before either outcome, so the first round proves that a
                // cancelled dialog's 150 is not taken over.
                d->SetScale(150);
                accept ? d->accept() : d->reject();
            } else {
                QTest::keyClick(m, Qt::Key_Return);
            }
        };
        // Cancel keeps the pieces; OK applies the dialog's scale and redraws the board.
        f.PieceSize->trigger();
        QCOMPARE(j.PieceScale, 100);
        QCOMPARE(j.PuzzleWidth, j.PictureWidth);
        accept = true;
        f.SpeedSize->click();
        QCOMPARE(j.PieceScale, 150);
        // 150 percent in whole numbers: a picture 640 wide would give a puzzle 960 wide.
        QCOMPARE(j.PuzzleWidth, j.PictureWidth * 3 / 2);
        QCOMPARE(j.BoardImage.Width(), f.PaintBox1->width());
        // The picture window shows the board's picture, now at the new size.
        QCOMPARE(program.Windows().OverlayForm->Picture().size(), QSize(j.PuzzleWidth, j.PuzzleHeight));

        // A size the game refuses (here one past the dialog's own check) is
        // reported, and the dialog goes back to the size the pieces have.
        watcher.Boxes.clear();
        watcher.OnModal = [&](QWidget* m) {
            if (auto* d = qobject_cast<TPieceSizeDlg*>(m)) {
                // Keeps the scroll bar's signals from the dialog while a value outside its normal
                // range is put in.
                const QSignalBlocker quiet(d->ScrollBarScale);
                // A scroll bar clamps its value to its range, so the minimum has to go down before
                // 3 can be set.
                d->ScrollBarScale->setMinimum(1);
                d->ScrollBarScale->setValue(3);
                d->accept();
            } else {
                QTest::keyClick(m, Qt::Key_Return);
            }
        };
        f.PieceSize->trigger();
        // Allows for the box coming after trigger() has returned.
        QTRY_COMPARE(watcher.Boxes, QStringList{QStringLiteral("The pieces would be too small at 3%")});
        QCOMPARE(j.PieceScale, 150);
        // The dialog object is kept between uses, so the refused 3 would still be in it if it were
        // not set back to the pieces' real size.
        QCOMPARE(program.Windows().PieceSizeDlg.Get().Scale(), 150);
        program.Windows().PieceSizeDlg.Get().ScrollBarScale->setMinimum(10);
    }

    // Needs no gift and no started game: the mouse option can be chosen before a puzzle exists,
    // and both the form and its game object have to take it over.
    void rightMouseButtonReminder() {
        TModalWatcher watcher;
        TProgram program(FDir.filePath(QStringLiteral("none")).toStdString());
        TMainForm& f = program.MainForm();
        bool cancel = false;
        watcher.OnModal = [&](QWidget* m) {
            if (auto* d = qobject_cast<TMouseDlg*>(m)) {
                // Chosen before the cancel as well, though the second round's reminder comes from
                // the choice accepted in the first.
                d->AlternativeItem->setChecked(true);
                cancel ? d->reject() : d->accept();
            } else {
                QTest::keyClick(m, Qt::Key_Return);
            }
        };
        const QString reminder = QStringLiteral(
            "Alternative mouse action is enabled.  Don't forget to enable \"Options/Rotating Pieces\" for piece "
            "rotation!");
        f.RightMouseButton->trigger();
        QVERIFY(f.AlternativeMouse());
        QVERIFY(f.Jigsaw().AlternativeMouse);
        QCOMPARE(watcher.Boxes, QStringList{reminder});
        // Cancelled with Alternative chosen before: the reminder again.
        cancel = true;
        f.RightMouseButton->trigger();
        QCOMPARE(watcher.Boxes, (QStringList{reminder, reminder}));
        // With Rotating Pieces checked there is nothing to remind of.
        f.RotatingPieces->trigger();
        // RotateRight being enabled shows that the option really went on. The count of 2 below
        // then covers both triggers: with no puzzle built, switching rotation on asks nothing, and
        // the mouse dialog no longer reminds.
        QVERIFY(f.RotateRight->isEnabled());
        f.RightMouseButton->trigger();
        QCOMPARE(watcher.Boxes.size(), 2);
    }

    // The score texts and the completion test of the game object.
    void clockAndScoreTexts() {
        // Stands in for the window, so the game object can be tried alone with its fields set
        // directly.
        TNullShell shell;
        TJigsaw j(shell);
        j.PieceCount = 100;
        j.Mode = TMove::ModePlaying;
        // Makes 3725 seconds. The panel shows hours and minutes, "01:02", and drops the seconds;
        // the congratulation counts 62 whole minutes and 5 seconds.
        j.ElapsedSeconds = 3600 + 2 * 60 + 5;
        QCOMPARE(j.TimerPanelText(":"), std::string("01:02"));
        QCOMPARE(j.CongratsText(),
                 std::string("You solved all 100 pieces in 62 minutes and 5 seconds without cheating!"));
        // From 100 hours on the panel needs a third digit and must not wrap or cut it off. The
        // separator is the string passed in, here a point.
        j.ElapsedSeconds = 100 * 3600;
        QCOMPARE(j.TimerPanelText("."), std::string("100.00"));
        j.SolvedCount = 40;
        const std::pair<int, const char*> cheats[] = {
            {0, " without cheating!"}, {1, " by cheating once!"}, {2, " by cheating 2 times!"}};
        for (auto [count, suffix] : cheats) {
            j.CheatCount = count;
            QCOMPARE(j.SolvedStatusText(), std::string("You have solved 40 out of 100 pieces") + suffix);
        }
        // CheatCount is still 2 from the loop above, so this also shows that the Auto-solve text
        // takes the place of the cheat count and is not added to it.
        j.AutoSolveUsed = true;
        QCOMPARE(j.CheatSuffix(), std::string(".  You used Auto-solve!"));
        QCOMPARE(j.SolvedPanelText(), std::string("Solved 40 of 100"));

        // Finished only when every piece has one stamp; the clock then stops.
        j.PieceCount = 3;
        j.Columns = 3;
        j.Rows = 1;
        j.CreatePieces();
        // Stamps 7, 7 and 8: two pieces joined and one loose, so the puzzle is not finished.
        for (int k = 0; k < 3; ++k) j.PieceItems[k]->Stamp = k < 2 ? 7 : 8;
        j.ElapsedSeconds = 10;
        // Asks for the completion test at the next tick. It is set again before the second try, as
        // the game does after a join.
        j.SolveCheckPending = true;
        QVERIFY(!j.ClockTick());
        QVERIFY(!j.Solved);
        QCOMPARE(j.ElapsedSeconds, 11);
        j.PieceItems[2]->Stamp = 7;
        j.SolveCheckPending = true;
        QVERIFY(j.ClockTick());
        QCOMPARE(j.ElapsedSeconds, 12);  // the tick that finds it finished still counts
        // Once solved, a tick neither reports the finish a second time nor counts.
        QVERIFY(!j.ClockTick());
        QCOMPARE(j.ElapsedSeconds, 12);
    }

    // Each block is one run of the player, and its program is destroyed before the next begins, as
    // with a real restart. What has to be compared across runs is kept in the variables outside
    // the blocks.
    void savedProgressIsOfferedAtTheNextStart() {
        const QString ask = QStringLiteral("Continue this puzzle where you left off?");
        const QString file = ProgressFile(PZM_SAMPLE_GIFT);
        TSavedGame fresh, played;
        TColorBitmap board;
        {
            // A first start asks nothing; closing unfinished saves.
            TModalWatcher watcher;
            TProgram program(PZM_SAMPLE_GIFT);
            QVERIFY(StartAndPlay(program, watcher));
            TJigsaw& j = program.MainForm().Jigsaw();
            // Taken before any piece moves. The third run compares with it, which works because
            // the same gift gives the same starting layout in the same window.
            fresh = CaptureGame(j, {});
            int moved = 0, target = 0;
            QVERIFY(DragPieceOntoNeighbour(program.MainForm(), moved, target));
            // Set by hand to a value that the short test could not reach, so the next run can tell
            // a restored clock from a fresh one.
            j.ElapsedSeconds = 754;
            played = CaptureGame(j, {});
            board = j.BoardImage;
            program.MainForm().close();
            QVERIFY(!watcher.Boxes.contains(ask));
            QVERIFY(QFile::exists(file));
        }
        {
            // Yes puts the board back, the clock goes on from its saved value.
            TModalWatcher watcher;
            TProgram program(PZM_SAMPLE_GIFT);
            // The watcher's default Enter picks the question's default button, which is Yes.
            QVERIFY(StartAndPlay(program, watcher));
            QCOMPARE(watcher.Boxes, QStringList{ask});
            TJigsaw& j = program.MainForm().Jigsaw();
            QCOMPARE(CaptureGame(j, {}).Pieces, played.Pieces);
            // At least, not exactly: the clock runs again as soon as the game goes on and may have
            // ticked already.
            QVERIFY(j.ElapsedSeconds >= 754);
            QVERIFY(j.SolvedCount >= 2);
            QVERIFY(j.BoardImage == board);
            // Closing unfinished saves again, which is what makes the third run ask.
            program.MainForm().close();
        }
        {
            // No deletes the saved progress and keeps the fresh start.
            TModalWatcher watcher;
            // Answers No to this one question only; the splash still needs its Enter, or play
            // would not start.
            watcher.OnModal = [&](QWidget* m) {
                auto* box = qobject_cast<QMessageBox*>(m);
                if (box && box->text() == ask)
                    box->button(QMessageBox::No)->click();
                else
                    QTest::keyClick(m, Qt::Key_Return);
            };
            TProgram program(PZM_SAMPLE_GIFT);
            QVERIFY(StartAndPlay(program, watcher));
            QCOMPARE(watcher.Boxes, QStringList{ask});
            // Tried repeatedly because the file may be deleted a little after play has begun.
            QTRY_VERIFY(!QFile::exists(file));
            QCOMPARE(CaptureGame(program.MainForm().Jigsaw(), {}).Pieces, fresh.Pieces);
        }
    }

    void damagedSavedProgressStartsFresh() {
        const QString file = ProgressFile(PZM_SAMPLE_GIFT);
        // init() has emptied the state folder, so the folder for the progress file has to be made
        // before the file can be opened.
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The opening of a progress file, cut off in the middle of the list of pieces, as an
        // interrupted write might leave it.
        f.write("{\"format\": \"pazzelmoor-gift progress\", \"version\": 1, \"pieces\": [[");
        f.close();
        TModalWatcher watcher;
        TProgram program(PZM_SAMPLE_GIFT);
        QVERIFY(StartAndPlay(program, watcher));
        // Unreadable progress is passed over without a word: no question and no error box. The
        // drag at the end shows that the fresh game can be played.
        QVERIFY(watcher.Boxes.isEmpty());
        QCOMPARE(program.MainForm().Jigsaw().SolvedCount, 0);
        int moved = 0, target = 0;
        QVERIFY(DragPieceOntoNeighbour(program.MainForm(), moved, target));
    }

    void finishingDeletesTheSavedProgress() {
        GiftTrailer t = ReadGiftTrailer(PZM_SAMPLE_GIFT);
        // With two pieces a single join finishes the puzzle.
        t.PieceCountWanted = 2;
        const std::string path = WriteGift(FDir.filePath(QStringLiteral("two")), SamplePicture(), {}, t);
        const QString file = ProgressFile(path);
        {
            // The first run joins nothing. It only leaves a saved game, so that there is a file
            // for the second run to delete.
            TModalWatcher watcher;
            TProgram program(path);
            QVERIFY(StartAndPlay(program, watcher));
            // Pieces small enough to be dragged together on the board.
            program.MainForm().Jigsaw().ApplyPieceSize(40);
            program.MainForm().close();
            QVERIFY(QFile::exists(file));
        }
        TModalWatcher watcher;
        TProgram program(path);
        QVERIFY(StartAndPlay(program, watcher));
        TJigsaw& j = program.MainForm().Jigsaw();
        QCOMPARE(j.PieceCount, 2);
        // A scale of 40 can only come from the saved game, so the progress was taken up here and
        // not started afresh.
        QCOMPARE(j.PieceScale, 40);
        int moved = 0, target = 0;
        QVERIFY(DragPieceOntoNeighbour(program.MainForm(), moved, target));
        // The join alone does not finish the game: Solved is set by the next clock tick, and the
        // file goes after that, so both are waited for.
        QTRY_VERIFY_WITH_TIMEOUT(j.Solved && !QFile::exists(file), 10000);
        program.MainForm().close();
        // Closing a finished game must not write the file again.
        QVERIFY(!QFile::exists(file));
    }

    // The clock tick after the last join congratulates with the time, then
    // shows the full-screen picture; the clock stops counting.
    void finishFlow() {
        TModalWatcher watcher;
        QStringList shown;
        QString congrats;
        // Notes the class of every modal window in order and accepts it directly, so the order of
        // the windows can be compared. The congratulation's text is read first, while its dialog
        // is open.
        watcher.OnModal = [&](QWidget* w) {
            shown << QString::fromLatin1(w->metaObject()->className());
            if (auto* c = qobject_cast<TCongratsDlg*>(w)) congrats = c->JigStatus->text();
            if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Accepted);
        };
        TProgram program(PZM_SAMPLE_GIFT);
        TMainForm& f = program.MainForm();
        QVERIFY(StartAndPlay(program, watcher));
        // Forgets the welcome splash, so only the windows of the finish are counted.
        shown.clear();
        TJigsaw& j = f.Jigsaw();
        // Every piece at its place in the picture: one drop's joins lock them all.
        for (TFormPiece* p : j.PieceItems) j.SetPosition(*p, p->HomeX + 5, p->HomeY + 5);
        TRect changed;
        // The pieces all stand the same 5 pixels off their home places, so they fit each other
        // exactly. Passing the whole list stands for one drop that touches every neighbour.
        j.CheckJoins(j.PieceItems, changed);
        QCOMPARE(j.SolvedCount, j.PieceCount);
        QVERIFY(j.SolveCheckPending);
        // The join only leaves the check pending; the windows come from the clock's tick, which
        // needs the event loop to run.
        QVERIFY(QTest::qWaitFor([&] { return shown.size() >= 2; }, 5000));
        QCOMPARE(shown, (QStringList{QStringLiteral("pzm::TCongratsDlg"), QStringLiteral("pzm::TZoomForm")}));
        // The seconds depend on how fast the test ran, so only the text before and after them is
        // compared.
        QVERIFY(congrats.startsWith(QStringLiteral("You solved all 80 pieces in 0 minutes and ")));
        QVERIFY(congrats.endsWith(QStringLiteral(" without cheating!")));
        QVERIFY(j.Solved);
        const std::int32_t elapsed = j.ElapsedSeconds;
        // Longer than one tick of the clock, so a count that went on, or a second congratulation,
        // would show up.
        QTest::qWait(1100);
        QCOMPARE(j.ElapsedSeconds, elapsed);
        QCOMPARE(shown.size(), 2);  // congratulated once
    }

    void errorLeavingAHandlerIsShown() {
        TModalWatcher watcher;
        TThrowing target;
        QEvent e(QEvent::User);
        // sendEvent() calls the handler directly, and the exception has to be caught on the way:
        // reaching this line's caller, it would end the test. The box has been answered when the
        // call returns.
        QApplication::sendEvent(&target, &e);
        QCOMPARE(watcher.Boxes, QStringList{QStringLiteral("Something went wrong")});
    }

private:
    // Removed with its contents when the test object is destroyed. The tests keep to file names of
    // their own in it, and "none" is not created, so it can serve as a gift that is missing.
    QTemporaryDir FDir;
};

// Uses the player's own application class, because how it treats exceptions from event handlers is
// among the things tested. It is made before the test object and outlives it, and the exit code is
// the number of failures reported by Qt Test.
int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ShellTest.moc"
