/*
 * Plays a list of commands against the running program, so that a test can drive it from outside
 * and read the results. FromEnvironment reads the list from a file, and the constructor starts a
 * timer whose ticks hand the first command to Step. When Step returns false, Tick puts the command
 * back for the next tick, so waiting leaves the event loop free. Joins and timed drags reach the
 * board as simulated mouse events, starting from a point that GrabPoint has found uncovered.
 */
#include "app/TestScript.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/BoardWidget.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "gift/GiftFile.h"
#include "picture/DecodePicture.h"
#include "platform/Shell.h"
#include "play/Jigsaw.h"

namespace pzm {

namespace {

void Report(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    // Output to a pipe is buffered in blocks; the flush lets a waiting reader see each result at
    // once.
    std::fflush(stdout);
}

// A point of the piece that no other piece covers, in board pixels.
bool GrabPoint(const TJigsaw& j, const TFormPiece& p, QPoint& out) {
    // Samples a grid that starts a quarter of the way into the piece. For a piece of 80 by 40 the
    // step is 5, giving x offsets 20 to 75 and y offsets 10 to 35. The lower bound of 1 keeps the
    // loops advancing for tiny pieces.
    const int step = std::max(1, std::min(p.Width, p.Height) / 8);
    for (int y = p.PosY + p.Height / 4; y < p.PosY + p.Height; y += step)
        for (int x = p.PosX + p.Width / 4; x < p.PosX + p.Width; x += step)
            if (x > 0 && y > 0 && x < j.BoardWidth && y < j.BoardHeight && j.PieceAt(x, y, true) == &p) {
                out = QPoint(x, y);
                return true;
            }
    return false;
}

}  // namespace

TTestScript::TTestScript(TProgram& program, QStringList commands) : FProgram(program), FCommands(std::move(commands)) {
    // The script must exist before this signal fires: until it does, FPlayableAt stays at -1 and
    // wait-playable goes on waiting.
    connect(&program.MainForm(), &TMainForm::BoardPlayable, this,
            [this] { FPlayableAt = QDateTime::currentMSecsSinceEpoch(); });
    FTimer = new QTimer(this);
    FTimer->setInterval(20);
    connect(FTimer, &QTimer::timeout, this, &TTestScript::Tick);
    FTimer->start();
}

std::unique_ptr<TTestScript> TTestScript::FromEnvironment(TProgram& program) {
    const QByteArray path = qgetenv("PZM_TEST_SCRIPT");
    if (path.isEmpty()) return nullptr;
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "test script %s cannot be read\n", path.constData());
        return nullptr;
    }
    QStringList commands;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString c = line.trimmed();
        // A # marks a comment just at the start of the trimmed line; further on it belongs to the
        // command.
        if (!c.isEmpty() && !c.startsWith(QLatin1Char('#'))) commands << c;
    }
    return std::make_unique<TTestScript>(program, commands);
}

void TTestScript::Tick() {
    // One command at a time, each once it can run. "close" opens the closing
    // splash modally: it runs from its own event so that this timer goes on
    // ticking inside that window's loop.
    if (FBusy || FCommands.isEmpty()) return;
    const QString command = FCommands.takeFirst();
    if (command == QLatin1String("close")) {
        QTimer::singleShot(0, &FProgram.MainForm(), &QWidget::close);
        return;
    }
    // If the input sent by Step makes events run, this timer can tick again inside it. The flag
    // keeps such a nested tick from starting the next command too early.
    FBusy = true;
    const bool done = Step(command);
    FBusy = false;
    // Back at the front, so the order holds. There is no limit on the tries: a condition that does
    // not come true holds up the rest of the script.
    if (!done) FCommands.prepend(command);
}

bool TTestScript::Step(const QString& command) {
    TMainForm& form = FProgram.MainForm();
    const QString verb = command.section(QLatin1Char(' '), 0, 0);
    // Everything after the first space, so a path may contain spaces: "screenshot /tmp/a b.png"
    // gives "/tmp/a b.png".
    const QString arg = command.section(QLatin1Char(' '), 1);

    if (verb == QLatin1String("wait-playable")) return form.Ready() && FPlayableAt >= 0;
    if (verb == QLatin1String("wait-clock")) return form.Ready() && form.Jigsaw().ElapsedSeconds >= arg.toInt();
    if (verb == QLatin1String("dismiss")) {
        // Without a visible modal window the command waits, so it can directly follow the one that
        // opens the window.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return false;
        QTest::keyClick(modal, Qt::Key_Return);
        return true;
    }
    if (verb == QLatin1String("join")) {
        int moved = 0, target = 0;
        // A failed join also finishes the command; the script reports it and goes on.
        if (DragPieceOntoNeighbour(FProgram, moved, target))
            Report(QStringLiteral("joined %1 %2").arg(moved).arg(target));
        else
            Report(QStringLiteral("join failed"));
        return true;
    }
    if (verb == QLatin1String("screenshot")) {
        form.repaint();
        const bool ok = form.grab().save(arg, "PNG");
        Report(QStringLiteral("screenshot %1 %2").arg(arg, ok ? QStringLiteral("saved") : QStringLiteral("failed")));
        return true;
    }
    if (verb == QLatin1String("time-playable")) {
        if (FPlayableAt < 0) return false;
        Report(QStringLiteral("playable %1").arg(FPlayableAt));
        return true;
    }
    if (verb == QLatin1String("time-decode")) {
        const std::string path = OwnExecutablePath();
        // The measured time includes reading the picture's bytes from the executable, not the
        // decoding alone.
        const auto start = std::chrono::steady_clock::now();
        TNullShell shell;
        TProgress progress(shell);
        TIndexedBitmap picture;
        DecodePicture(ReadPictureBytes(path, ReadGiftTrailer(path)), picture, progress);
        const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        Report(QStringLiteral("decode %1").arg(ms, 0, 'f', 1));
        return true;
    }
    if (verb == QLatin1String("time-drag")) {
        TimeDrag(form);
        return true;
    }
    if (verb == QLatin1String("exit")) {
        // Leaves every running event loop; the windows are freed as at a normal end.
        QCoreApplication::exit(arg.toInt());
        return true;
    }
    // Reported and dropped; returning false would retry a mistyped command at every tick.
    Report(QStringLiteral("unknown command %1").arg(command));
    return true;
}

void TTestScript::TimeDrag(TMainForm& form) {
    TJigsaw& j = form.Jigsaw();
    QPoint grab;
    const TFormPiece* piece = nullptr;
    // Searches from the end of the list and stops at the first piece that has a grab point.
    for (auto it = j.DrawList.rbegin(); it != j.DrawList.rend() && !piece; ++it)
        if (GrabPoint(j, **it, grab)) piece = *it;
    if (!piece) {
        Report(QStringLiteral("drag failed"));
        return;
    }
    // A loop around the board: every frame restores, composites and flushes.
    QTest::mousePress(form.PaintBox1, Qt::LeftButton, Qt::NoModifier, grab);
    // This first move is left out of the timings.
    QTest::mouseMove(form.PaintBox1, grab);
    std::vector<double> ms;
    constexpr int kMoves = 240;
    // On a board of 900 by 600, rx is 300 and ry is 200. Move 120 then lies 600 pixels left of the
    // grab point, and move 240 is back on it, where the button is released.
    const double rx = j.BoardWidth / 3.0, ry = j.BoardHeight / 3.0;
    for (int i = 1; i <= kMoves; ++i) {
        const double a = 2 * 3.14159265358979 * i / kMoves;
        // An ellipse through the grab point (a = 0 gives no offset).
        const QPoint to = grab + QPoint(static_cast<int>(rx * (std::cos(a) - 1)), static_cast<int>(ry * std::sin(a)));
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseMove(form.PaintBox1, to);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    QTest::mouseRelease(form.PaintBox1, Qt::LeftButton, Qt::NoModifier, grab);
    // Sorting puts the maximum last and the median in the middle; with 240 values, index 120 is
    // the upper of the two middle ones.
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    Report(QStringLiteral("drag mean %1 median %2 max %3 ms per move, %4 pieces")
               .arg(sum / ms.size(), 0, 'f', 2)
               .arg(ms[ms.size() / 2], 0, 'f', 2)
               .arg(ms.back(), 0, 'f', 2)
               .arg(j.PieceCount));
}

bool TTestScript::DragPieceOntoNeighbour(TProgram& program, int& moved, int& target) {
    TMainForm& form = program.MainForm();
    TJigsaw& j = form.Jigsaw();
    if (!j.Ready) return false;
    for (TFormPiece* a : j.PieceItems) {
        for (int side : {1, 2}) {  // right, down
            TFormPiece* b = j.Neighbour(*a, side);
            // Equal stamps mean the two are joined already. Pairs with a rotated piece are passed
            // over as well.
            if (!b || b->Stamp == a->Stamp || a->Rotation != 0 || b->Rotation != 0) continue;
            QPoint grab;
            if (!GrabPoint(j, *a, grab)) continue;
            const TPoint place = TMove::PlaceRelative(*b, *a);
            // The grab point moves by the same shift as the piece. With the piece at (100, 50) and
            // its place at (300, 80), the shift is (200, 30), so a grab at (120, 70) is dropped at
            // (320, 100).
            const QPoint shift(place.x - a->PosX, place.y - a->PosY);
            const QPoint drop = grab + shift;
            const TRect goal = TRect::FromSize(place.x, place.y, a->Width, a->Height);
            if (goal.left < 0 || goal.top < 0 || goal.right > j.BoardWidth || goal.bottom > j.BoardHeight) continue;
            QTest::mousePress(form.PaintBox1, Qt::LeftButton, Qt::NoModifier, grab);
            // The first move fixes the grab offset; then the way to the goal.
            constexpr int kSteps = 12;
            // Multiplying before dividing makes the last step land exactly on the drop point.
            for (int i = 0; i <= kSteps; ++i) QTest::mouseMove(form.PaintBox1, grab + shift * i / kSteps);
            QTest::mouseRelease(form.PaintBox1, Qt::LeftButton, Qt::NoModifier, drop);
            // The first pair that passes the checks is the one dragged, and it settles the result:
            // the stamps are compared again after the release. Both indices are set even if the
            // pieces did not join, but stay untouched when no pair qualifies.
            moved = a->Index;
            target = b->Index;
            return a->Stamp == b->Stamp;
        }
    }
    return false;
}

}  // namespace pzm
