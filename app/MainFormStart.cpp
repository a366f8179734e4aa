// TMainForm: the start, the clock's tick and the close (the class's files: app/MainForm.h).

#include "app/MainForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <exception>

#include "app/Application.h"
#include "app/BoardWidget.h"
#include "app/Program.h"
#include "app/ProgramHelp.h"
#include "app/QtShell.h"
#include "app/SignalCleanup.h"
#include "app/StartTrace.h"
#include "audio/SdlAudio.h"
#include "dialogs/Aboutjig.h"
#include "dialogs/Congrats.h"
#include "dialogs/Mouseact.h"
#include "dialogs/Order.h"
#include "dialogs/Overlay.h"
#include "dialogs/QtTypes.h"
#include "dialogs/Scale.h"
#include "dialogs/Solve.h"
#include "dialogs/Splash.h"
#include "dialogs/Zoom.h"
#include "gift/BareProgram.h"
#include "gift/ColorValue.h"
#include "gift/GiftFile.h"
#include "gift/GiftSource.h"
#include "play/Jigsaw.h"
#include "play/ProgressKeeper.h"
#include "play/ProgressStore.h"
#include "play/Sound.h"
#include "play/StartSequence.h"

namespace pzm {

namespace {

// A MIDI song (a standard MIDI file, or one in a RIFF RMID wrapper), which
// the synthesizer plays with its soundfont; the other songs need none.
bool IsMidiSong(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(12);
    return head.startsWith("MThd") || (head.startsWith("RIFF") && head.mid(8, 4) == "RMID");
}

}  // namespace

void TMainForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (FShown) return;
    FShown = true;
    StartMark("show");
    FormShow();
}

void TMainForm::FormShow() {
    TWindows& w = *FWindows;
    w.PieceSizeDlg.With([](TPieceSizeDlg& d) { d.HideHelp(); });
    const auto dropBold = [](QWidget& d) { DropBold(&d); };
    w.CongratsDlg.With(dropBold);
    w.MouseDlg.With(dropBold);
    w.PieceSizeDlg.With(dropBold);
    dropBold(*w.SolveDlg);
    // Without a device, or without a MIDI decoder for a MIDI song, no music
    // for the whole run. The question waits for the device opened while the
    // windows were made.
    const auto noMusic = [this] {
        Music->setChecked(false);
        Music->setEnabled(false);
        SpeedMusic->setChecked(false);
        SpeedMusic->setEnabled(false);
    };
    const bool device = FAudio->MusicAvailable(false);
    StartMark("audio");
    if (!device) noMusic();
    try {
        LoadGift();
        if (device && !FMusicFile.empty() && IsMidiSong(FMusicFile) && !FAudio->MusicAvailable(true)) noMusic();
    } catch (const std::exception& e) {
        // A damaged gift ends the program with its message; the player on its
        // own says what it is instead.
        w.SplashForm->close();
        FFatalError = QString::fromStdString(e.what());
        const std::string path = FGiftPath.empty() ? OwnExecutablePath() : FGiftPath;
        if (IsBareProgram(path)) {
            FNoGift = true;
            ShowNoGiftWindow();
            return;
        }
        std::fprintf(stderr, "%s\n", e.what());
        std::fflush(stderr);
        ShowErrorBox(nullptr, FFatalError);
        return;
    }
    Timer1->start(100);
}

void TMainForm::SetBanner(const std::string& version) {
    FWindows->SplashForm->SetBanner(TSplashForm::GiftBanner(QString::fromStdString(version)));
}

void TMainForm::SetStart(std::unique_ptr<TStartSequence> start) { FStart = std::move(start); }

void TMainForm::LoadGift() {
    TWindows& w = *FWindows;
    if (!FStart) FStart = std::make_unique<TStartSequence>(FGiftPath.empty() ? OwnExecutablePath() : FGiftPath);
    const TGiftSource& source = FStart->Load(*FJigsaw);
    const GiftTrailer& t = source.Trailer();
    SetBanner(t.CreatorVersion);
    w.SplashForm->SetMessage(FromUtf8Lines(t.OpeningMessage), ResolveGiftColor(ColorTextOrWhite(t.OpeningBackColor)),
                             ToQFont(t.OpeningFont), GiftFontColor(t.OpeningFont));
    w.AboutJigDlg.With(
        [title = QString::fromStdString(t.Title), creator = QString::fromStdString(t.Creator),
         description = FromUtf8Lines(t.Description)](TAboutJigDlg& d) { d.SetGift(title, creator, description); });
    w.OrderDlg.With([creator = QString::fromStdString(t.Creator)](TOrderDlg& d) { d.SetObtainedFrom(creator); });
    // The signal handlers know of the song file before it can be left behind.
    try {
        FMusicFile = source.ExtractMusic(RemoveOnSignal);
    } catch (const ESongTooLarge& e) {
        // The gift plays on without its song.
        std::fprintf(stderr, "pazzelmoor-gift: %s; no music\n", e.what());
        std::fflush(stderr);
        FMusicFile.clear();
    }
    if (FMusicFile.empty()) {
        Music->setChecked(false);
        SpeedMusic->setChecked(false);
    }
    SetColor(ResolveGiftColor(t.BoardColor));
    w.PieceSizeDlg.With([scale = FJigsaw->PieceScale](TPieceSizeDlg& d) { d.SetScale(scale); });
}

void TMainForm::RefreshPanels() {
    if (ShowNum->isChecked()) SolvedStatus->setText(QString::fromStdString(FJigsaw->SolvedPanelText()));
    if (ShowTimer->isChecked()) TimerStatus->setText(QString::fromStdString(FJigsaw->TimerPanelText(FTimeSeparator)));
}

void TMainForm::BuildWhileWaiting() {
    if (!FFirstTick || !FStart || FStart->Built() || !FBuildError.isEmpty() || !FFatalError.isEmpty()) return;
    TSplashForm& splash = *FWindows->SplashForm;
    TBusyCursor busy(*FShell);
    splash.SetButtonsEnabled(false);
    try {
        FStart->Build(*FJigsaw);
        StartMark("built");
    } catch (const std::exception& e) {
        FBuildError = QString::fromStdString(e.what());
    }
    splash.SetButtonsEnabled(true);
}

void TMainForm::Timer1Timer() {
    Guarded([this] {
        if (FJigsaw->Ready) {
            RefreshPanels();
            // The finish comes after this handler, so that the timer keeps
            // ticking while the congratulations are up.
            if (FJigsaw->ClockTick()) QTimer::singleShot(0, this, [this] { Guarded([this] { ShowFinish(); }); });
            if (FProgress) FProgress->SaveIfDue(*FJigsaw, FProgressClock.elapsed());
            // After a while of silence the audio device stops waking the program.
            FAudio->RestWhenSilent();
        }
    });
    if (!FFirstTick) return;
    StartMark("first tick");
    // A board that was not painted before the tick has not built yet.
    BuildWhileWaiting();
    FFirstTick = false;
    Timer1->setTimerType(Qt::CoarseTimer);
    Timer1->setInterval(1000);
    BeginPlay();
}

void TMainForm::BeginPlay() {
    TWindows& w = *FWindows;
    QString error = FBuildError;
    if (error.isEmpty()) {
        TBusyCursor busy(*FShell);
        w.SplashForm->SetButtonsEnabled(false);
        try {
            // The picture window shows the board's picture, the zoom window the
            // unscaled copy; each is copied when its window first draws it.
            const TJigsaw* jigsaw = FJigsaw.get();
            w.OverlayForm->SetPicture(QSize(jigsaw->Picture.Width(), jigsaw->Picture.Height()),
                                      [jigsaw] { return ToQImage(jigsaw->Picture); });
            w.OverlayForm->FitClientHeight();
            w.ZoomForm->SetPicture(QSize(jigsaw->UnscaledPicture().Width(), jigsaw->UnscaledPicture().Height()),
                                   [jigsaw] { return ToQImage(jigsaw->UnscaledPicture()); });
            w.PieceSizeDlg.With([jigsaw](TPieceSizeDlg& d) { d.SetPuzzle(jigsaw); });
            FJigsaw->BeginPlay(PaintBox1->width(), PaintBox1->height());
            // Saved progress is offered before the fresh scatter is seen.
            FBoardHidden = FStart->HasSavedProgress(*FJigsaw, TProgressStore::DefaultFolder());
            PaintBox1->repaint();
            if (PictureItem->isChecked()) {
                w.OverlayForm->show();
                w.OverlayForm->repaint();
            }
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
        }
        // Hidden, not closed: the welcome shows the same native window again.
        w.SplashForm->hide();
        w.SplashForm->SetButtonsEnabled(true);
    } else {
        w.SplashForm->hide();
    }
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    StartMark("playable");
    emit BoardPlayable();
    // The welcome runs after this handler, so that the timer keeps ticking
    // (the play clock counts from here) while it waits for the user.
    QTimer::singleShot(0, this, [this] { Guarded([this] { ShowWelcome(); }); });
}

void TMainForm::ShowWelcome() {
    TSplashForm& splash = *FWindows->SplashForm;
    splash.SetStayOnTop(false);
    StartMark("welcome");
    // On the screen: the window manager has mapped it and it has drawn itself.
    connect(
        &splash, &TSplashForm::painted, this, [] { StartMark("welcome painted"); }, Qt::SingleShotConnection);
    splash.exec();
    if (FClosing) return;  // the session ended during the welcome
    OfferSavedProgress();
    StartMusic();
}

void TMainForm::OfferSavedProgress() {
    FProgressClock.start();
    FProgress = FStart->OfferRestore(*FJigsaw, *FShell, TProgressStore::DefaultFolder(), PaintBox1->width(),
                                     PaintBox1->height(), FProgressClock.elapsed());
    RotatingPieces->setChecked(FJigsaw->RotationEnabled);
    FWindows->PieceSizeDlg.With([scale = FJigsaw->PieceScale](TPieceSizeDlg& d) { d.SetScale(scale); });
    if (FJigsaw->PieceScale != 100) FWindows->OverlayForm->SetPicture(ToQImage(FJigsaw->Picture));
    RefreshPanels();
    FBoardHidden = false;
    PaintBox1->update();
    // Said once, in a box: the status line's text goes with the next hint.
    if (FProgress && FProgress->HeldElsewhere())
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("This puzzle is already open in another window. Progress made in "
                                                "this window is not kept."));
}

void TMainForm::ShowFinish() {
    if (FProgress) FProgress->Remove();
    FJigsaw->PlaySoundEffect(TSound::Finish);
    TCongratsDlg& congrats = FWindows->CongratsDlg.Get();
    congrats.JigStatus->setText(QString::fromStdString(FJigsaw->CongratsText()));
    congrats.exec();
    FWindows->ZoomForm->exec();
}

void TMainForm::ShowClosingMessage() {
    const GiftTrailer& t = FJigsaw->Trailer;
    SetBanner(t.CreatorVersion);
    FWindows->SplashForm->SetMessage(FromUtf8Lines(t.ClosingMessage),
                                     ResolveGiftColor(ColorTextOrWhite(t.ClosingBackColor)), ToQFont(t.ClosingFont),
                                     GiftFontColor(t.ClosingFont));
}

void TMainForm::closeEvent(QCloseEvent* e) {
    if (FClosing || !FFatalError.isEmpty()) {
        e->accept();
        return;
    }
    if (StopSolveFirst()) {
        // A close during an auto-solve waits for its step, then keeps the game.
        e->ignore();
        QTimer::singleShot(kSolveStepWaitMs, this, [this] { close(); });
        return;
    }
    FClosing = true;
    // An unfinished game is kept for the next start, before anything else can fail.
    KeepProgressNow();
    if (Music->isEnabled()) FAudio->StopMusic();
    TWindows& w = *FWindows;
    w.RecreateSplash();
    WireSplash();
    w.SplashForm->MakeCloseButton();
    ShowClosingMessage();
    if (!FJigsaw->Ready) SetBanner(std::string());
    w.SplashForm->exec();
    w.SplashForm.reset();
    Timer1->stop();
    FJigsaw->AutoSolveRunning = false;
    FJigsaw->Ready = false;
    e->accept();
    // The picture window and the other windows go with the main window.
    QCoreApplication::quit();
}

}  // namespace pzm
