#include "app/Program.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "audio/SdlAudio.h"
#include "dialogs/About.h"
#include "dialogs/Aboutjig.h"
#include "dialogs/Congrats.h"
#include "dialogs/FrameWatcher.h"
#include "dialogs/Mouseact.h"
#include "dialogs/Order.h"
#include "dialogs/Overlay.h"
#include "dialogs/Quickhlp.h"
#include "dialogs/Scale.h"
#include "dialogs/Solve.h"
#include "dialogs/Splash.h"
#include "dialogs/Zoom.h"
#include "play/Sound.h"
#include "resources/Waves.h"

namespace pzm {

TWindows::TWindows() = default;

TWindows::~TWindows() {
    AboutJigDlg.Reset();
    QuickHelpDlg.reset();
    SplashForm.reset();
    AboutBox.Reset();
    OrderDlg.Reset();
    CongratsDlg.Reset();
    PieceSizeDlg.Reset();
    SolveDlg.reset();
    OverlayForm.reset();
    MouseDlg.Reset();
    ZoomForm.reset();
    MainForm.reset();
}

void TWindows::RecreateSplash() {
    SplashForm = std::make_unique<TSplashForm>();
    SplashForm->hide();
}

TProgram::TProgram(std::string giftPath) {
    // The audio device opens on a thread of its own while the windows are
    // made; the main window's output takes it over when its show asks about
    // music. The bytes are those its sound store loads: the same resources.
    std::vector<std::span<const std::uint8_t>> waves;
    for (int n = 1; n <= kProgramWaves; ++n) waves.push_back(TSoundStore::FindWave(FindWaveResource, n));
    TSdlAudio::OpenInBackground(std::move(waves));
    FWindows.MainForm = std::make_unique<TMainForm>(std::move(giftPath));
    // Not sooner: loading the audio libraries holds the dynamic loader's
    // lock, which Qt's start and the main window's image plugins need.
    TSdlAudio::StartOpening();
    FWindows.ZoomForm = std::make_unique<TZoomForm>();
    FWindows.OverlayForm = std::make_unique<TOverlayForm>();
    FWindows.SolveDlg = std::make_unique<TSolveDlg>();
    // On the screen, on top, for the whole start-up.
    FWindows.SplashForm = std::make_unique<TSplashForm>();
    FWindows.SplashForm->show();
    FWindows.QuickHelpDlg = std::make_unique<TQuickHelpDlg>();
    FWindows.MainForm->SetWindows(&FWindows);
    // Every dialog opens in the middle of the screen, frame included, not over
    // its parent; the splash window centres itself, and the speed dialog of the
    // auto-solve keeps its own place near the screen's left edge.
    const auto centre = [](QWidget& d) { TFrameWatcher::CentreOnScreen(&d); };
    centre(*FWindows.QuickHelpDlg);
    FWindows.MouseDlg.With(centre);
    FWindows.PieceSizeDlg.With(centre);
    FWindows.CongratsDlg.With(centre);
    FWindows.OrderDlg.With(centre);
    FWindows.AboutBox.With(centre);
    FWindows.AboutJigDlg.With(centre);
}

TProgram::~TProgram() = default;

bool TProgram::Start() {
    FWindows.MainForm->show();
    return FWindows.MainForm->FatalError().isEmpty();
}

}  // namespace pzm
