#pragma once
// The one narrow interface through which the core reaches the window shell.
// The Qt shell implements it for the player; tests and the command-line tool
// use TNullShell or a recording double.

#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace pzm {

// Commands whose enabled state the core changes (mode and cheat switches).
enum class TCommand {
    PieceSize,      // menu, speed button and board pop-up
    ArrangeAtEdge,  // menu and speed button
    ArrangeInGrid,  // menu and speed button
    Disarrange,
    ZoomPicture,
    AboutThisJigsaw,  // "enabled" here means visible
    Hint,             // menu and board pop-up
    RightWayUp,       // Cheat menu and piece pop-up
    AutoSolve,        // menu and board pop-up
    RotateRightLeft,  // the two piece pop-up items
    SolvedPanel,      // status panel visibility (follows Number display)
    TimerPanel,       // status panel visibility (follows Timer display)
};

enum class TAskButtons { YesNo, YesNoCancel };
enum class TAnswer { Yes, No, Cancel };
// The program's wave numbers.
enum class TSound { Join = 1, Finish = 2 };
enum class TPopup { Piece, Play };
enum class TCursorKind { Normal, Drag };

class TShell {
public:
    virtual ~TShell() = default;

    // Left status panel text, repainted at once (progress texts, mouse hints).
    virtual void SetStatusText(const std::string& text) = 0;
    // Busy (hourglass) cursor for the whole application; calls nest.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    // Board rectangles in board pixels: repaint later, or copy from the
    // board buffer to the screen now (frames of drags and animations).
    virtual void InvalidateBoardRect(const TRect& r) = 0;
    virtual void FlushBoardRect(const TRect& r) = 0;
    // FlushBoardRect of a frame whose pixels in copy (banded rectangles within
    // r, see OpaqueBands) are the screen's own at shift before them: a screen
    // that can may copy those instead of receiving them.
    virtual void FlushBoardMove(const TRect& r, const std::vector<TRect>& copy, TPoint shift) {
        (void)copy;
        (void)shift;
        FlushBoardRect(r);
    }
    // Paints every board area invalidated so far, now: flashes and slides
    // handle no events while they run.
    virtual void PaintBoardNow() = 0;
    virtual void ProcessPendingEvents() = 0;
    virtual TAnswer Ask(const std::string& question, TAskButtons buttons) = 0;
    virtual void EnableCommand(TCommand cmd, bool enabled) = 0;
    virtual void PlaySound(TSound sound) = 0;
    // Opens a pop-up menu at a board point and returns when it has closed.
    virtual void OpenPopup(TPopup which, TPoint boardPoint) = 0;
    virtual void SetCursor(TCursorKind kind) = 0;
    // Rubber band outline drawn over the board, never into the board buffer.
    virtual void ShowBand(const TRect& r) = 0;
    virtual void HideBand() = 0;
    // The auto-solve's speed dialog: its speed (1..10, steps per frame) and
    // its gauge (per cent complete).
    virtual int SolveSpeed() = 0;
    virtual void ShowSolveProgress(int percent) = 0;
};

// Does nothing; answers every question with its default.
class TNullShell : public TShell {
public:
    void SetStatusText(const std::string&) override {}
    void BeginBusy() override {}
    void EndBusy() override {}
    void InvalidateBoardRect(const TRect&) override {}
    void FlushBoardRect(const TRect&) override {}
    void PaintBoardNow() override {}
    void ProcessPendingEvents() override {}
    TAnswer Ask(const std::string&, TAskButtons) override { return TAnswer::No; }
    void EnableCommand(TCommand, bool) override {}
    void PlaySound(TSound) override {}
    void OpenPopup(TPopup, TPoint) override {}
    void SetCursor(TCursorKind) override {}
    void ShowBand(const TRect&) override {}
    void HideBand() override {}
    int SolveSpeed() override { return 1; }
    void ShowSolveProgress(int) override {}
};

// Shows the busy cursor for its lifetime, on every path out.
class TBusyCursor {
public:
    explicit TBusyCursor(TShell& shell) : FShell(shell) { FShell.BeginBusy(); }
    ~TBusyCursor() { FShell.EndBusy(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TShell& FShell;
};

}  // namespace pzm
