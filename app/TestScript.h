#pragma once
// A test hook: with PZM_TEST_SCRIPT naming a file, the player runs the
// commands in it, one a line, through real input events, and reports on
// standard output. Commands wait until they can run:
//   wait-playable        the board has become playable
//   wait-clock N         the play clock has counted N seconds
//   dismiss              Enter on the active modal window (a message box, a splash)
//   join                 drags a piece onto its right-hand or lower neighbour; "joined A B"
//   screenshot PATH      grabs the main window into a PNG file
//   close                closes the main window
//   time-playable        prints "playable MS": milliseconds since the Unix epoch when the board became playable
//   time-decode          prints "decode MS": the picture's decode time
//   time-drag            drags the top piece round the board; prints the time a mouse move takes
//   exit N               ends the program with status N, without the closing splash

#include <QObject>
#include <QStringList>
#include <memory>

class QTimer;

namespace pzm {

class TMainForm;
class TProgram;

class TTestScript : public QObject {
    Q_OBJECT

public:
    TTestScript(TProgram& program, QStringList commands);

    // The script named by PZM_TEST_SCRIPT, or none.
    static std::unique_ptr<TTestScript> FromEnvironment(TProgram& program);

    // Drags a piece onto a neighbour through mouse events on the board; the
    // two pieces' indices, or false when no pair could be dragged.
    static bool DragPieceOntoNeighbour(TProgram& program, int& moved, int& target);

private:
    // Runs the next command when it can; false while it waits.
    bool Step(const QString& command);
    void Tick();
    static void TimeDrag(TMainForm& form);

    TProgram& FProgram;
    QStringList FCommands;
    QTimer* FTimer = nullptr;
    bool FBusy = false;
    qint64 FPlayableAt = -1;  // epoch milliseconds
};

}  // namespace pzm
