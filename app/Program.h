#pragma once
// The program's twelve windows, created in their fixed order (six of them
// only when first needed) and freed in the reverse order (the main window,
// which owns the game object, last).

#include <memory>
#include <string>

#include "dialogs/LazyWindow.h"

namespace pzm {

// The program's waves, loaded with the main window: the join click and the
// finish fanfare.
constexpr int kProgramWaves = 2;

class TAboutBox;
class TAboutJigDlg;
class TCongratsDlg;
class TMainForm;
class TMouseDlg;
class TOrderDlg;
class TOverlayForm;
class TPieceSizeDlg;
class TQuickHelpDlg;
class TSolveDlg;
class TSplashForm;
class TZoomForm;

// The dialogs that most runs never open are made at their first Get()
// (TLazyWindow); the others exist from the start.
struct TWindows {
    TWindows();
    ~TWindows();

    std::unique_ptr<TMainForm> MainForm;
    std::unique_ptr<TZoomForm> ZoomForm;
    TLazyWindow<TMouseDlg> MouseDlg;
    std::unique_ptr<TOverlayForm> OverlayForm;
    std::unique_ptr<TSolveDlg> SolveDlg;
    TLazyWindow<TPieceSizeDlg> PieceSizeDlg;
    TLazyWindow<TCongratsDlg> CongratsDlg;
    TLazyWindow<TOrderDlg> OrderDlg;
    TLazyWindow<TAboutBox> AboutBox;
    std::unique_ptr<TSplashForm> SplashForm;  // re-created for the closing message
    std::unique_ptr<TQuickHelpDlg> QuickHelpDlg;
    TLazyWindow<TAboutJigDlg> AboutJigDlg;

    // A new splash window with its captions set, hidden.
    void RecreateSplash();
};

class TProgram {
public:
    // giftPath: the package; empty for the program's own file.
    explicit TProgram(std::string giftPath = {});
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // Shows the main window, which loads the gift. False when that failed:
    // the message has been reported and the program must end.
    bool Start();

    TWindows& Windows() { return FWindows; }
    TMainForm& MainForm() { return *FWindows.MainForm; }

private:
    TWindows FWindows;
};

}  // namespace pzm
