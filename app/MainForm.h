#pragma once
// TMainForm: the main window with the board, the tool bar, the status line,
// the menus and the two pop-up menus. Its handlers flip a check mark or open
// a dialog and hand the work to the game object.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <exception>
#include <memory>
#include <span>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;

namespace pzm {

class TBoardWidget;
class TSdlAudio;
class TSoundStore;
class TJigsaw;
class TProgressKeeper;
class TStartSequence;
class TQtShell;
struct TWindows;
struct TMenuItem;
struct TPieceItem;

// TMainForm's methods, by file (tools/check-file-maps keeps this true):
//   app/MainForm.cpp         the window and its controls, the windows it works with, the board's events and the keys:
//                            TMainForm, ~TMainForm, CreateControls, Ready, SetWindows, WireSplash, SetColor,
//                            PaintBox1MouseDown, PaintBox1MouseMove, PaintBox1MouseUp, PaintBox1Resize,
//                            PaintBox1Paint, FormKey, eventFilter, ShowError
//   app/MainFormStart.cpp    the start (show, load, the build in the first wait, the first tick, the welcome, the
//                            offer to continue), the clock's tick, the finish and the close: showEvent, FormShow,
//                            SetBanner, SetStart, LoadGift, RefreshPanels, BuildWhileWaiting, Timer1Timer, BeginPlay,
//                            ShowWelcome, OfferSavedProgress, ShowFinish, ShowClosingMessage, closeEvent
//   app/MainFormMenus.cpp    the menus and the pop-ups from their tables, and the commands: AddMenu, AddItem,
//                            AddItems, CreateMenus, AddPieceItems, FileExitItemClick, ToolbarClick, StatusbarClick,
//                            ZoompictureClick, ArrangeAtEdgeClick, ArrangeInGridClick, DisarrangeClick,
//                            PieceSizeClick, PictureClick, OutlinesClick, ShadowsClick, ShowTimerClick, ShowNumClick,
//                            RotatingPiecesClick, BackgroundColorClick, RightMouseButtonClick, AllowCheatingClick,
//                            SettleMenu, HintClick, RightWayUpClick, SolveClick, HelpQuickItemClick,
//                            HelpOrderItemClick, HelpAboutJigItemClick, HelpAboutItemClick, PopupPieceOpening
//   app/MainFormSound.cpp    the Sound and Music switches and the song: SoundClick, StartMusic, MusicClick,
//                            MediaPlayer1Notify
//   app/MainFormSession.cpp  the end of a session from outside and a close during a solve: WatchSessionEnd,
//                            StopSolveFirst, KeepProgressNow, EndSession
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    // giftPath: the package to read; empty for the program's own file.
    explicit TMainForm(std::string giftPath = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The other eleven windows, created after this one (see TProgram).
    void SetWindows(TWindows* windows);
    // The start, begun before the windows (its reading of the gift with
    // them); without one, the first show begins it for the gift path.
    void SetStart(std::unique_ptr<TStartSequence> start);

    TJigsaw& Jigsaw() const { return *FJigsaw; }
    TQtShell& Shell() const { return *FShell; }
    bool Ready() const;
    bool AlternativeMouse() const { return FAlternativeMouse; }
    const std::string& MusicFile() const { return FMusicFile; }
    // The board background: the gift's board colour, or the user's choice.
    QColor Color() const { return FColor; }
    // The window is closing, or the session ending.
    bool Closing() const { return FClosing; }
    // The message of the error that ended the start (a damaged gift), empty otherwise.
    const QString& FatalError() const { return FFatalError; }
    // The start ended because the program carries no gift (the player on its own).
    bool NoGift() const { return FNoGift; }

    // --- controls --------------------------------------------------------------
    QFrame* SpeedBar = nullptr;
    QToolButton* SpeedPicture = nullptr;
    QToolButton* SpeedSize = nullptr;
    QToolButton* SpeedEdge = nullptr;
    QToolButton* SpeedGrid = nullptr;
    QToolButton* SpeedSound = nullptr;
    QToolButton* SpeedMusic = nullptr;
    QToolButton* SpeedHelp = nullptr;
    TBoardWidget* PaintBox1 = nullptr;
    QFrame* StatusLine = nullptr;
    QLabel* StatusText = nullptr;  // the status line's left-aligned text
    QLabel* SolvedStatus = nullptr;
    QLabel* TimerStatus = nullptr;
    QTimer* Timer1 = nullptr;

    // --- main menu -------------------------------------------------------------
    QMenu* FileMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* ToolMenu = nullptr;
    QMenu* OptionsMenu = nullptr;
    QMenu* CheatMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QMenu* Advanced = nullptr;
    QAction* FileExitItem = nullptr;
    QAction* Toolbar = nullptr;
    QAction* Statusbar = nullptr;
    QAction* Zoompicture = nullptr;
    QAction* ArrangeAtEdge = nullptr;
    QAction* ArrangeInGrid = nullptr;
    QAction* Disarrange = nullptr;
    QAction* PieceSize = nullptr;
    QAction* PictureItem = nullptr;  // "&Picture"
    QAction* Sound = nullptr;
    QAction* Music = nullptr;
    QAction* Outlines = nullptr;
    QAction* Shadows = nullptr;
    QAction* SortByShape = nullptr;
    QAction* SortByColor = nullptr;
    QAction* ShowTimer = nullptr;
    QAction* ShowNum = nullptr;
    QAction* RotatingPieces = nullptr;  // "&Rotating Pieces"
    QAction* BackgroundColor = nullptr;
    QAction* RightMouseButton = nullptr;
    QAction* AllowCheating = nullptr;
    QAction* Hint1 = nullptr;
    QAction* RightWayUp1 = nullptr;
    QAction* Solve2 = nullptr;
    QAction* HelpQuickItem = nullptr;
    QAction* HelpOrderItem = nullptr;
    QAction* HelpAboutJigItem = nullptr;
    QAction* HelpAboutItem = nullptr;

    // --- pop-up menus ------------------------------------------------------------
    QMenu* PopupPlay = nullptr;
    QAction* ArrangeAtEdge2 = nullptr;
    QAction* ArrangeInGrid2 = nullptr;
    QAction* PieceSize1 = nullptr;
    QAction* Hint2 = nullptr;
    QAction* Solve1 = nullptr;
    QMenu* PopupPiece = nullptr;
    QAction* RotateRight = nullptr;
    QAction* RotateLeft = nullptr;
    QAction* Unlock = nullptr;
    QAction* SendToBack = nullptr;
    QAction* ShowNeighbor = nullptr;
    QAction* FetchNeighbor = nullptr;
    QAction* RightWayUp2 = nullptr;

    // --- board events (from PaintBox1); shift state as the core counts it ----
    void PaintBox1MouseDown(Qt::MouseButton button, int shift, int x, int y);
    void PaintBox1MouseMove(int shift, int x, int y);
    void PaintBox1MouseUp(Qt::MouseButton button, int shift, int x, int y);
    void PaintBox1Resize();
    // Paints the asked part of the board; false when there is nothing to paint.
    bool PaintBox1Paint();
    // Key preview: every key going to this window, before its controls.
    void FormKey(int shift);

    // --- start and close ----------------------------------------------------------
    void FormShow();
    // After the board's first paint, while the first tick is awaited: the
    // puzzle is built, so that the tick only begins play.
    void BuildWhileWaiting();
    void Timer1Timer();
    void ShowClosingMessage();
    void ShowWelcome();
    void ShowFinish();
    // After the welcome: offers saved progress of this gift and starts keeping it.
    void OfferSavedProgress();
    // The song played to its end: it starts again.
    void MediaPlayer1Notify();
    // SIGTERM or SIGHUP asked to end: the game is kept as a close keeps it and
    // the program ends, without the closing message.
    void EndSession();

    // --- commands -------------------------------------------------------------------
    void FileExitItemClick();
    void ToolbarClick();
    void StatusbarClick();
    void ZoompictureClick();
    void ArrangeAtEdgeClick();
    void ArrangeInGridClick();
    void DisarrangeClick();
    void PieceSizeClick();
    void PictureClick();
    void SoundClick();
    void MusicClick();
    void OutlinesClick();
    void ShadowsClick();
    void ShowTimerClick();
    void ShowNumClick();
    void RotatingPiecesClick();
    void BackgroundColorClick();
    void RightMouseButtonClick();
    void AllowCheatingClick();
    void HintClick();
    void RightWayUpClick();
    void SolveClick();
    void HelpQuickItemClick();
    void HelpOrderItemClick();
    void HelpAboutJigItemClick();
    void HelpAboutItemClick();
    void PopupPieceOpening();
    // Lets this window repaint where a menu that closed over it since the
    // last call lay: a flash or a slide that follows handles no events, so
    // the window system's request to repaint would wait until its end.
    void SettleMenu();

    // Sets the board colour (also the core's copy).
    void SetColor(const QColor& c);
    // An error box with the message; the program goes on.
    void ShowError(const QString& message);

signals:
    // The board became playable for the first time (test and timing hooks).
    void BoardPlayable();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreateControls();
    void CreateMenus();
    QMenu* AddMenu(QMenu* parent, const char* name, const char* caption);
    QAction* AddItem(QMenu* menu, const char* name, const char* caption, const char* hint);
    // Items from a table, in its order; each sets its field of this window.
    void AddItems(QMenu* menu, std::span<const TMenuItem> items);
    void AddPieceItems(std::span<const TPieceItem> items);
    void LoadGift();
    // Installs the signal handlers and watches for the end of the session.
    void WatchSessionEnd();
    // Ends a running auto-solve after its step; true while that step is
    // still under way (the game is not calm yet): look again after
    // kSolveStepWaitMs.
    bool StopSolveFirst();
    static constexpr int kSolveStepWaitMs = 20;
    // Saves the game now if it is at a calm moment (a running solve stopped first).
    void KeepProgressNow();
    // The first tick's part: play begins on the built puzzle, then the welcome.
    void BeginPlay();
    // The solved count and the time in their panels (each shown when on).
    void RefreshPanels();
    void WireSplash();
    void SetBanner(const std::string& version);
    void StartMusic();
    // Runs a command, showing an error that leaves it in an error box.
    template <class F>
    void Guarded(F&& f);

    // The last key event the key preview handled, to see each key once.
    struct TSeenKey {
        const QEvent* event = nullptr;
        int type = 0;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool operator==(const TSeenKey&) const = default;
    };
    TSeenKey FLastKey;

    std::string FGiftPath;
    std::unique_ptr<TQtShell> FShell;
    // The audio output (waves and songs) for the run; the waves loaded from it.
    std::unique_ptr<TSdlAudio> FAudio;
    std::unique_ptr<TSoundStore> FSounds;
    std::unique_ptr<TJigsaw> FJigsaw;
    std::unique_ptr<TStartSequence> FStart;
    QString FBuildError;  // the build's failure, shown at the first tick
    // While saved progress waits for its answer, the fresh scatter is not shown.
    bool FBoardHidden = false;
    std::string FTimeSeparator;                  // the user's, read once
    std::unique_ptr<TProgressKeeper> FProgress;  // none until the welcome has been answered
    QElapsedTimer FProgressClock;
    TWindows* FWindows = nullptr;
    bool FFirstTick = true;
    bool FShown = false;
    bool FClosing = false;
    bool FSolveStopping = false;  // a close or an end of session waits for a solve's step
    bool FSessionEnded = false;
    int FLastShift = 0;
    bool FAlternativeMouse = false;
    std::string FMusicFile;
    QColor FColor;
    QString FFatalError;
    bool FNoGift = false;
    // A menu closed over this window since the last SettleMenu; the window
    // system has asked this window to repaint since then.
    bool FMenuClosed = false;
    bool FMenuExposed = false;
};

template <class F>
inline void TMainForm::Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

}  // namespace pzm
