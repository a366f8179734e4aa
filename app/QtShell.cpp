/*
 * Carries out the core's requests on the main window's widgets. Board painting has two routes:
 * InvalidateBoardRect gathers areas that PaintBoardNow later draws in one go, while the two Flush
 * methods hand their area straight to the board widget and leave the gathered one alone. Ask,
 * OpenPopup and ProcessPendingEvents run the event loop, so timers and a close can be handled
 * before they return.
 */
#include "app/QtShell.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QToolButton>

#include "app/BoardWidget.h"
#include "app/MainForm.h"
#include "dialogs/PieGauge.h"
#include "dialogs/QtTypes.h"
#include "dialogs/Solve.h"
#include "play/Sound.h"

namespace pzm {

void TQtShell::SetStatusText(const std::string& text) {
    FForm.StatusText->setText(QString::fromStdString(text));
    // Drawn at once, so that the text shows even while a long step keeps the event loop waiting.
    FForm.StatusText->repaint();
}

// Nested busy steps (the build's) keep the one busy cursor: each change goes
// to every window and the X server.
void TQtShell::BeginBusy() {
    if (FBusyDepth++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TQtShell::EndBusy() {
    // A surplus call is ignored: at a depth of -1 the next BeginBusy would not see 0 and would
    // leave the busy cursor out.
    if (FBusyDepth == 0) return;
    if (--FBusyDepth == 0) QApplication::restoreOverrideCursor();
}

void TQtShell::InvalidateBoardRect(const TRect& r) {
    if (r.IsEmpty()) return;
    FForm.PaintBox1->update(ToQRect(r));
    // update() leaves the painting to the event loop; the union is kept as well, for a caller that
    // cannot wait for it. Paint events do not clear it, so PaintBoardNow may draw an area a second
    // time.
    FPendingBoard = FPendingBoard.Union(r);
}

void TQtShell::PaintBoardNow() {
    if (FPendingBoard.IsEmpty()) return;
    const TRect r = FPendingBoard;
    // Cleared before the repaint, which runs the paint handler inside the call: an area
    // invalidated meanwhile then stays for the next call instead of being wiped.
    FPendingBoard = {};
    FForm.PaintBox1->repaint(ToQRect(r));
}

void TQtShell::FlushBoardRect(const TRect& r) {
    if (!r.IsEmpty()) FForm.PaintBox1->Flush(ToQRect(r));
}

void TQtShell::FlushBoardMove(const TRect& r, const std::vector<TRect>& copy, TPoint shift) {
    if (!r.IsEmpty()) FForm.PaintBox1->FlushMove(ToQRect(r), copy, QPoint(shift.x, shift.y));
}

void TQtShell::ProcessPendingEvents() { QCoreApplication::processEvents(); }

// Cancel can come back even from a question that offers just Yes and No, when the session ends
// while the box is open, so callers must handle it for both button sets.
TAnswer TQtShell::Ask(const std::string& question, TAskButtons buttons) {
    QMessageBox::StandardButtons set = QMessageBox::Yes | QMessageBox::No;
    if (buttons == TAskButtons::YesNoCancel) set |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, FForm.windowTitle(), QString::fromStdString(question), set, &FForm);
    const int answer = box.exec();
    // The end of the session closed the box: nobody answered.
    if (FForm.Closing()) return TAnswer::Cancel;
    switch (answer) {
        case QMessageBox::Yes:
            return TAnswer::Yes;
        case QMessageBox::No:
            return TAnswer::No;
        default:
            // Escape or the close box: Cancel where offered, else No.
            return buttons == TAskButtons::YesNoCancel ? TAnswer::Cancel : TAnswer::No;
    }
}

void TQtShell::EnableCommand(TCommand cmd, bool enabled) {
    TMainForm& f = FForm;
    switch (cmd) {
        case TCommand::PieceSize:
            f.PieceSize->setEnabled(enabled);
            f.SpeedSize->setEnabled(enabled);
            break;
        case TCommand::ArrangeAtEdge:
            f.ArrangeAtEdge->setEnabled(enabled);
            f.SpeedEdge->setEnabled(enabled);
            break;
        case TCommand::ArrangeInGrid:
            f.ArrangeInGrid->setEnabled(enabled);
            f.SpeedGrid->setEnabled(enabled);
            break;
        case TCommand::Disarrange:
            f.Disarrange->setEnabled(enabled);
            break;
        case TCommand::ZoomPicture:
            f.Zoompicture->setEnabled(enabled);
            break;
        case TCommand::AboutThisJigsaw:
            // Hidden rather than greyed out, unlike the menu commands above.
            f.HelpAboutJigItem->setVisible(enabled);
            break;
        case TCommand::Hint:
            f.Hint1->setEnabled(enabled);
            f.Hint2->setEnabled(enabled);
            break;
        case TCommand::RightWayUp:
            f.RightWayUp1->setEnabled(enabled);
            f.RightWayUp2->setEnabled(enabled);
            break;
        case TCommand::AutoSolve:
            f.Solve2->setEnabled(enabled);
            f.Solve1->setEnabled(enabled);
            break;
        case TCommand::RotateRightLeft:
            f.RotateRight->setEnabled(enabled);
            f.RotateLeft->setEnabled(enabled);
            break;
        case TCommand::SolvedPanel:
            // The user's own choice counts too: enabled with ShowNum unchecked still leaves the
            // panel hidden. The timer panel follows ShowTimer in the same way.
            f.SolvedStatus->setVisible(enabled && f.ShowNum->isChecked());
            break;
        case TCommand::TimerPanel:
            f.TimerStatus->setVisible(enabled && f.ShowTimer->isChecked());
            break;
    }
}

// The enum's value is the wave number, so TSound's values must stay in step with the numbered wave
// resources.
void TQtShell::PlaySound(TSound sound) { PlayWave(static_cast<int>(sound)); }

void TQtShell::OpenPopup(TPopup which, TPoint boardPoint) {
    QMenu* menu = which == TPopup::Piece ? FForm.PopupPiece : FForm.PopupPlay;
    // Runs before exec(), which does not return until the menu has closed.
    if (which == TPopup::Piece) FForm.PopupPieceOpening();
    menu->exec(FForm.PaintBox1->mapToGlobal(QPoint(boardPoint.x, boardPoint.y)));
}

void TQtShell::SetCursor(TCursorKind kind) {
    if (kind == TCursorKind::Drag)
        FForm.PaintBox1->setCursor(Qt::ClosedHandCursor);
    else
        FForm.PaintBox1->unsetCursor();
}

void TQtShell::ShowBand(const TRect& r) { FForm.PaintBox1->SetBand(ToQRect(r)); }

// An empty rectangle stands for no band.
void TQtShell::HideBand() { FForm.PaintBox1->SetBand(QRect()); }

// Without a dialog, never set or already destroyed, the speed is 1.
int TQtShell::SolveSpeed() { return FSolveDlg ? FSolveDlg->ScrollBar1->value() : 1; }

void TQtShell::ShowSolveProgress(int percent) {
    if (!FSolveDlg) return;
    FSolveDlg->Gauge1->SetProgress(percent);
    FSolveDlg->Gauge1->repaint();
}

}  // namespace pzm
