/*
 * Implements the core's TShell interface for one main window, which it refers to but does not own.
 * The state it keeps is small: the busy depth, the board area still to be painted, and the
 * auto-solve dialog for speed and progress.
 */
#pragma once
// The Qt side of TShell: the core's one way to the main window.

#include <QPointer>
#include <QRect>

#include "platform/Shell.h"

namespace pzm {

class TMainForm;
class TSolveDlg;

class TQtShell : public TShell {
public:
    explicit TQtShell(TMainForm& form) : FForm(form) {}

    void SetStatusText(const std::string& text) override;
    void BeginBusy() override;
    void EndBusy() override;
    void InvalidateBoardRect(const TRect& r) override;
    void FlushBoardRect(const TRect& r) override;
    void FlushBoardMove(const TRect& r, const std::vector<TRect>& copy, TPoint shift) override;
    void PaintBoardNow() override;
    void ProcessPendingEvents() override;
    TAnswer Ask(const std::string& question, TAskButtons buttons) override;
    void EnableCommand(TCommand cmd, bool enabled) override;
    void PlaySound(TSound sound) override;
    void OpenPopup(TPopup which, TPoint boardPoint) override;
    void SetCursor(TCursorKind kind) override;
    void ShowBand(const TRect& r) override;
    void HideBand() override;
    int SolveSpeed() override;
    void ShowSolveProgress(int percent) override;

    int BusyDepth() const { return FBusyDepth; }
    // May be null: SolveSpeed and ShowSolveProgress check before they use it.
    void SetSolveDialog(TSolveDlg* dlg) { FSolveDlg = dlg; }

private:
    TMainForm& FForm;
    // 0 means no busy cursor is set; EndBusy never takes it below that.
    int FBusyDepth = 0;
    TRect FPendingBoard;  // board pixels invalidated since the last PaintBoardNow
    // Turns null by itself when the dialog is destroyed, which TWindows does before it frees the
    // main window.
    QPointer<TSolveDlg> FSolveDlg;
};

}  // namespace pzm
