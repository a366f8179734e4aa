#include "app/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusTipEvent>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>
#include <exception>
#include <span>

#include "app/Application.h"
#include "app/BoardWidget.h"
#include "app/Program.h"
#include "app/ProgramHelp.h"
#include "app/QtShell.h"
#include "app/SignalCleanup.h"
#include "app/StartTrace.h"
#include "audio/SdlAudio.h"
#include "dialogs/About.h"
#include "dialogs/Aboutjig.h"
#include "dialogs/Congrats.h"
#include "dialogs/FrameWatcher.h"
#include "dialogs/Mouseact.h"
#include "dialogs/Order.h"
#include "dialogs/Overlay.h"
#include "dialogs/QtTypes.h"
#include "dialogs/Quickhlp.h"
#include "dialogs/Scale.h"
#include "dialogs/Solve.h"
#include "dialogs/Splash.h"
#include "dialogs/WebBrowser.h"
#include "dialogs/Zoom.h"
#include "gift/BareProgram.h"
#include "gift/ColorValue.h"
#include "gift/GiftDate.h"
#include "gift/GiftFile.h"
#include "gift/GiftSource.h"
#include "play/Jigsaw.h"
#include "play/ProgressKeeper.h"
#include "play/ProgressStore.h"
#include "play/SavedGame.h"
#include "play/Sound.h"
#include "play/StartSequence.h"
#include "resources/ButtonPictures.h"
#include "resources/Waves.h"

namespace pzm {

namespace {

// How long a flash or a slide after a closed menu waits at most for the
// window system to ask for the repaint of where the menu lay (none comes
// under a compositor).
constexpr int kMenuExposeWaitMs = 50;
constexpr int kOuterWidth = 577;
constexpr int kOuterHeight = 501;

// The user's time separator: the first character between the hour and the
// minute fields of the short time format, ":" when there is none.
std::string TimeSeparator() {
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    const qsizetype h = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    if (h < 0) return ":";
    for (qsizetype i = h; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('h') || c == QLatin1Char('H')) continue;
        if (c == QLatin1Char('m') || c.isSpace()) break;
        return QString(c).toStdString();
    }
    return ":";
}

}  // namespace

template <class F>
void TMainForm::Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

TMainForm::TMainForm(std::string giftPath, QWidget* parent) : QMainWindow(parent), FGiftPath(std::move(giftPath)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Pazzelmoor Gift"));
    setWindowIcon(MakeButtonIcon(TButtonPicture::Program));
    setFont(PixelFont(QStringLiteral("Arial"), 15, true));
    FColor = palette().color(QPalette::Window);
    FTimeSeparator = TimeSeparator();

    CreateControls();
    CreateMenus();
    // The outer size, frame included, centred: again once the frame is known,
    // which is before the first tick lays out the board.
    TFrameWatcher::KeepOuterSizeCentred(this, QSize(kOuterWidth, kOuterHeight));

    // The application's hint event and the key preview.
    qApp->installEventFilter(this);

    // The song's end comes on the audio thread and is handled on this one.
    FAudio = std::make_unique<TSdlAudio>(
        [this](std::function<void()> f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); });
    FAudio->SetMusicEndHandler([this] { Guarded([this] { MediaPlayer1Notify(); }); });
    FSounds = std::make_unique<TSoundStore>(*FAudio, FindWaveResource);
    FSounds->LoadWaves(kProgramWaves);

    FShell = std::make_unique<TQtShell>(*this);
    FJigsaw = std::make_unique<TJigsaw>(*FShell);
    FJigsaw->ShowOutlines = Outlines->isChecked();
    FJigsaw->ShowShadows = Shadows->isChecked();
    FJigsaw->RotationEnabled = RotatingPieces->isChecked();
    FJigsaw->CheatingAllowed = AllowCheating->isChecked();
    FJigsaw->SoundOn = Sound->isChecked();
    FJigsaw->BoardWidth = kOuterWidth;
    FJigsaw->BoardHeight = kOuterHeight;
    FShell->EnableCommand(TCommand::RotateRightLeft, FJigsaw->RotationEnabled);
    SpeedSound->setChecked(FJigsaw->SoundOn);
    FJigsaw->SetCheating(false, false);
    WatchSessionEnd();
}

TMainForm::~TMainForm() {
    qApp->removeEventFilter(this);
    FAudio->StopMusic();
    if (!FMusicFile.empty()) std::remove(FMusicFile.c_str());
    RemoveOnSignal(std::string());
    // The game object goes before the shell it talks to.
    FJigsaw.reset();
    FSounds.reset();
    FAudio.reset();
}

void TMainForm::CreateControls() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    SpeedBar = new QFrame(central);
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    SpeedBar->setFixedHeight(41);
    SpeedBar->setFrameShape(QFrame::Panel);
    SpeedBar->setFrameShadow(QFrame::Raised);
    SpeedBar->setAutoFillBackground(true);
    column->addWidget(SpeedBar);

    auto button = [this](const char* name, int left, TButtonPicture picture, const char* hint, bool toggle) {
        auto* b = new QToolButton(SpeedBar);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, 5, 31, 31);
        b->setIcon(MakeButtonIcon(picture));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCheckable(toggle);
        SetHint(b, QString::fromLatin1(hint));
        return b;
    };
    SpeedPicture = button("SpeedPicture", 8, TButtonPicture::Picture, "Picture|Toggle the picture overlay", false);
    SpeedSize = button("SpeedSize", 38, TButtonPicture::Size, "Piece size|Change the size of pieces", false);
    SpeedEdge = button("SpeedEdge", 68, TButtonPicture::Edge, "Arrange at edge|Arrange pieces around edge", false);
    SpeedGrid = button("SpeedGrid", 98, TButtonPicture::Grid, "Arrange in grid|Arrange pieces in a grid", false);
    SpeedSound = button("SpeedSound", 138, TButtonPicture::Sound, "Sound|Turn sound effects on/off", true);
    SpeedMusic = button("SpeedMusic", 168, TButtonPicture::Music, "Music|Turn background music on/off", true);
    SpeedHelp = button("SpeedHelp", 208, TButtonPicture::Help, "Quick Help|Display mouse and keyboard controls", false);
    SpeedSize->setEnabled(false);
    SpeedEdge->setEnabled(false);
    SpeedGrid->setEnabled(false);
    SpeedSound->setChecked(true);
    SpeedMusic->setChecked(true);
    connect(SpeedPicture, &QToolButton::clicked, this, [this] { Guarded([this] { PictureClick(); }); });
    connect(SpeedSize, &QToolButton::clicked, this, [this] { Guarded([this] { PieceSizeClick(); }); });
    connect(SpeedEdge, &QToolButton::clicked, this, [this] { Guarded([this] { ArrangeAtEdgeClick(); }); });
    connect(SpeedGrid, &QToolButton::clicked, this, [this] { Guarded([this] { ArrangeInGridClick(); }); });
    connect(SpeedSound, &QToolButton::clicked, this, [this] { Guarded([this] { SoundClick(); }); });
    connect(SpeedMusic, &QToolButton::clicked, this, [this] { Guarded([this] { MusicClick(); }); });
    connect(SpeedHelp, &QToolButton::clicked, this, [this] { Guarded([this] { HelpQuickItemClick(); }); });

    PaintBox1 = new TBoardWidget(*this, central);
    PaintBox1->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 13, true));
    PaintBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(PaintBox1, 1);

    StatusLine = new QFrame(central);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setFixedHeight(28);
    StatusLine->setFrameShape(QFrame::Panel);
    StatusLine->setFrameShadow(QFrame::Raised);
    StatusLine->setLineWidth(2);
    StatusLine->setAutoFillBackground(true);
    StatusLine->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 15, false));
    auto* row = new QHBoxLayout(StatusLine);
    row->setContentsMargins(4, 2, 2, 2);
    row->setSpacing(2);
    StatusText = new QLabel(StatusLine);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Its own background (the line's colour): a progress text repaints the
    // label alone, not the status line's frame under it.
    StatusText->setAutoFillBackground(true);
    row->addWidget(StatusText, 1);
    auto panel = [this, row](const char* name, int width, const char* hint) {
        auto* l = new QLabel(StatusLine);
        l->setObjectName(QLatin1String(name));
        // At least its designed width, wider when a count of four or five
        // digits needs the room (it would be cut off on both sides).
        l->setMinimumWidth(width);
        l->resize(width, l->height());
        l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        SetHint(l, QString::fromLatin1(hint));
        l->hide();
        row->addWidget(l);
        return l;
    };
    SolvedStatus = panel("SolvedStatus", 128, "|Number of pieces solved out of total");
    TimerStatus = panel("TimerStatus", 46, "|Time in hours and minutes since jigsaw started");
    column->addWidget(StatusLine);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    // The first tick comes 100 ms after the show, not up to 5 % later; the
    // second's ticks after it may be aligned with other wake-ups.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

// How a menu item behaves when chosen.
enum class TItemKind {
    Command,  // runs its handler
    Toggle,   // checkable; its handler flips the check mark itself
    Check,    // checkable; Qt's own toggling is all it needs
    Separator,
};

struct TMenuItem {
    TItemKind Kind;
    QAction* TMainForm::*Field;
    const char* Name;
    const char* Caption;
    const char* Hint;  // the status-line text, or nullptr
    void (TMainForm::*Handler)();
    bool Checked;  // at start, for Toggle and Check
    bool Enabled;  // at start
};

// The piece pop-up's items act on the clicked piece of a game in play.
struct TPieceItem {
    QAction* TMainForm::*Field;  // nullptr for a separator
    const char* Name;
    const char* Caption;
    const char* Hint;
    void (*Action)(TJigsaw&);
    bool Enabled;  // at start
};

namespace {

using F = TMainForm;
constexpr TItemKind kCmd = TItemKind::Command, kToggle = TItemKind::Toggle, kCheck = TItemKind::Check;
constexpr TMenuItem kSeparator{TItemKind::Separator, nullptr, nullptr, nullptr, nullptr, nullptr, false, true};

// The menu bar and the board's pop-up, in their order.
const TMenuItem kFileItems[] = {
    {kCmd, &F::FileExitItem, "FileExitItem", "E&xit", "Exit this application", &F::FileExitItemClick, false, true},
};
const TMenuItem kViewItems[] = {
    {kToggle, &F::Toolbar, "Toolbar", "&Toolbar", "Show the toolbar", &F::ToolbarClick, true, true},
    {kToggle, &F::Statusbar, "Statusbar", "&Status bar", "Show the status bar", &F::StatusbarClick, true, true},
    kSeparator,
    {kCmd, &F::Zoompicture, "Zoompicture", "&Zoom picture", "Show picture full screen", &F::ZoompictureClick, false,
     false},
};
const TMenuItem kToolItems[] = {
    {kCmd, &F::ArrangeAtEdge, "ArrangeAtEdge", "Arrange at &Edge", "Arrange pieces around edge of window",
     &F::ArrangeAtEdgeClick, false, false},
    {kCmd, &F::ArrangeInGrid, "ArrangeInGrid", "Arrange in &Grid", "Arrange pieces in a grid pattern",
     &F::ArrangeInGridClick, false, false},
    {kCmd, &F::Disarrange, "Disarrange", "&Disarrange", "Randomly place any loose pieces", &F::DisarrangeClick, false,
     false},
    {kCmd, &F::PieceSize, "PieceSize", "&Piece Size...", "Change the jigsaw piece size", &F::PieceSizeClick, false,
     false},
};
const TMenuItem kOptionsItems[] = {
    {kToggle, &F::PictureItem, "Picture", "&Picture", "Show the picture window", &F::PictureClick, false, true},
    {kToggle, &F::Sound, "Sound", "&Sound", "Turn sound effects on", &F::SoundClick, true, true},
    {kToggle, &F::Music, "Music", "&Music", "Turn background music on", &F::MusicClick, true, true},
    kSeparator,
    {kToggle, &F::Outlines, "Outlines", "&Outlines", "Show the piece outlines", &F::OutlinesClick, true, true},
    {kToggle, &F::Shadows, "Shadows", "Sha&dows", "Show 3D shadows when moving pieces", &F::ShadowsClick, true, true},
    kSeparator,
    // Read by the arrange commands.
    {kCheck, &F::SortByShape, "SortByShape", "Sort by S&hape", "Put edge pieces first when arranging", nullptr, true,
     true},
    {kCheck, &F::SortByColor, "SortByColor", "Sort by &Color", "Put similar colors together when arranging", nullptr,
     true, true},
    kSeparator,
    {kToggle, &F::ShowTimer, "ShowTimer", "&Timer display", "Show the timer while playing", &F::ShowTimerClick, true,
     true},
    {kToggle, &F::ShowNum, "ShowNum", "&Number display", "Show number of pieces solved while playing", &F::ShowNumClick,
     true, true},
    kSeparator,
    {kToggle, &F::RotatingPieces, "RotatingPieces", "&Rotating Pieces", "When enabled, pieces can be turned around",
     &F::RotatingPiecesClick, false, true},
    kSeparator,
};
const TMenuItem kAdvancedItems[] = {
    {kCmd, &F::BackgroundColor, "BackgroundColor", "&Background Color...", "Change the window background color",
     &F::BackgroundColorClick, false, true},
    {kCmd, &F::RightMouseButton, "RightMouseButton", "Right Mouse Button...",
     "Change the action of the right mouse button", &F::RightMouseButtonClick, false, true},
};
const TMenuItem kCheatItems[] = {
    {kToggle, &F::AllowCheating, "AllowCheating", "Allow &Cheating", "Allow various cheat functions",
     &F::AllowCheatingClick, true, true},
    kSeparator,
    {kCmd, &F::Hint1, "Hint1", "&Hint!", "Flash next two pieces to solve", &F::HintClick, false, false},
    {kCmd, &F::RightWayUp1, "RightWayUp1", "&Right Way Up!", "Turn all pieces the right way up", &F::RightWayUpClick,
     false, false},
    {kCmd, &F::Solve2, "Solve2", "&Auto-Solve!", "Start solving the puzzle automatically", &F::SolveClick, false,
     false},
};
const TMenuItem kHelpItems[] = {
    {kCmd, &F::HelpQuickItem, "HelpQuickItem", "&Quick Help!", "Display mouse and keyboard controls",
     &F::HelpQuickItemClick, false, true},
    kSeparator,
    {kCmd, &F::HelpOrderItem, "HelpOrderItem", "&Order full-version...",
     "Order the latest full-version by mail or at our secure online mall", &F::HelpOrderItemClick, false, true},
    {kCmd, &F::HelpAboutJigItem, "HelpAboutJigItem", "About this &Jigsaw...", "Show information about this jigsaw",
     &F::HelpAboutJigItemClick, false, true},
    {kCmd, &F::HelpAboutItem, "HelpAboutItem", "&About...", "Show program information", &F::HelpAboutItemClick, false,
     true},
};
const TMenuItem kPopupPlayItems[] = {
    {kCmd, &F::ArrangeAtEdge2, "ArrangeAtEdge2", "Arrange at &Edge", "Arrange pieces around edge of window",
     &F::ArrangeAtEdgeClick, false, true},
    {kCmd, &F::ArrangeInGrid2, "ArrangeInGrid2", "Arrange in &Grid", "Arrange pieces in a grid pattern",
     &F::ArrangeInGridClick, false, true},
    {kCmd, &F::PieceSize1, "PieceSize1", "&Piece Size...", "Change the jigsaw piece size", &F::PieceSizeClick, false,
     true},
    kSeparator,
    {kCmd, &F::Hint2, "Hint2", "&Hint!", nullptr, &F::HintClick, false, false},
    {kCmd, &F::Solve1, "Solve1", "&Auto-Solve!", "Start solving the puzzle automatically", &F::SolveClick, false,
     false},
};

const TPieceItem kPopupPieceItems[] = {
    {&F::RotateRight, "RotateRight", "Rotate &Right", "Turn piece clockwise",
     [](TJigsaw& j) { j.RotateGroup(*j.ClickedPiece, 1, true); }, false},
    {&F::RotateLeft, "RotateLeft", "Rotate &Left", "Turn piece counterclockwise",
     [](TJigsaw& j) { j.RotateGroup(*j.ClickedPiece, 3, true); }, false},
    {&F::Unlock, "Unlock", "&Unlock", "Disconnect piece from its neighbors",
     [](TJigsaw& j) { j.UnlockPiece(*j.ClickedPiece); }, true},
    {&F::SendToBack, "SendToBack", "Send To &Back", "Put piece behind all others",
     [](TJigsaw& j) { j.SendPieceToBack(); }, true},
    {nullptr, nullptr, nullptr, nullptr, nullptr, true},
    {&F::ShowNeighbor, "ShowNeighbor", "&Show Neighbor!", "Cheat by flashing connecting piece",
     [](TJigsaw& j) { j.ShowNeighbour(); }, false},
    {&F::FetchNeighbor, "FetchNeighbor", "&Fetch Neighbor!", "Cheat by fetching connecting piece",
     [](TJigsaw& j) { j.FetchNeighbour(); }, false},
    {&F::RightWayUp2, "RightWayUp2", "&Right Way Up!", "Cheat by orienting piece correctly",
     [](TJigsaw& j) { j.RightWayUp(); }, false},
};

}  // namespace

QMenu* TMainForm::AddMenu(QMenu* parent, const char* name, const char* caption) {
    QMenu* m =
        parent ? parent->addMenu(QString::fromLatin1(caption)) : menuBar()->addMenu(QString::fromLatin1(caption));
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

QAction* TMainForm::AddItem(QMenu* menu, const char* name, const char* caption, const char* hint) {
    auto* a = new QAction(QString::fromLatin1(caption), this);
    a->setObjectName(QLatin1String(name));
    if (hint) a->setStatusTip(QString::fromLatin1(hint));
    menu->addAction(a);
    return a;
}

void TMainForm::AddItems(QMenu* menu, std::span<const TMenuItem> items) {
    for (const TMenuItem& it : items) {
        if (it.Kind == TItemKind::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction* a = AddItem(menu, it.Name, it.Caption, it.Hint);
        this->*it.Field = a;
        a->setCheckable(it.Kind != TItemKind::Command);
        a->setChecked(it.Checked);
        a->setEnabled(it.Enabled);
        const auto handler = it.Handler;
        if (it.Kind == TItemKind::Toggle)
            // The triggered signal comes after Qt flipped the mark: put it back and let the handler decide.
            connect(a, &QAction::triggered, this, [this, a, handler](bool now) {
                a->setChecked(!now);
                Guarded([this, handler] { (this->*handler)(); });
            });
        else if (handler)
            connect(a, &QAction::triggered, this,
                    [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    }
}

void TMainForm::CreateMenus() {
    // The menus keep the desktop's own font, not the window's bold one.
    // (each property set explicitly, or it would come from the window's font).
    QFont menuFont = QApplication::font();
    menuFont.setFamily(menuFont.family());
    menuFont.setPointSizeF(menuFont.pointSizeF());
    menuFont.setBold(false);
    menuBar()->setFont(menuFont);

    AddItems(FileMenu = AddMenu(nullptr, "FileMenu", "&File"), kFileItems);
    AddItems(ViewMenu = AddMenu(nullptr, "ViewMenu", "&View"), kViewItems);
    Zoompicture->setShortcut(Qt::Key_F2);
    AddItems(ToolMenu = AddMenu(nullptr, "ToolMenu", "&Tools"), kToolItems);
    AddItems(OptionsMenu = AddMenu(nullptr, "OptionsMenu", "&Options"), kOptionsItems);
    AddItems(Advanced = AddMenu(OptionsMenu, "Advanced", "Advanced"), kAdvancedItems);
    AddItems(CheatMenu = AddMenu(nullptr, "CheatMenu", "&Cheat"), kCheatItems);
    AddItems(HelpMenu = AddMenu(nullptr, "HelpMenu", "&Help"), kHelpItems);
    HelpAboutJigItem->setVisible(false);

    PopupPlay = new QMenu(this);
    PopupPlay->setObjectName(QStringLiteral("PopupPlay"));
    AddItems(PopupPlay, kPopupPlayItems);

    PopupPiece = new QMenu(this);
    PopupPiece->setObjectName(QStringLiteral("PopupPiece"));
    AddPieceItems(kPopupPieceItems);

    // A menu hides before its command runs.
    for (QMenu* m : findChildren<QMenu*>())
        connect(m, &QMenu::aboutToHide, this, [this, m] {
            if (!windowHandle() || !frameGeometry().intersects(m->geometry())) return;
            FMenuClosed = true;
            FMenuExposed = false;
            windowHandle()->installEventFilter(this);
        });
}

void TMainForm::AddPieceItems(std::span<const TPieceItem> items) {
    for (const TPieceItem& it : items) {
        if (!it.Field) {
            PopupPiece->addSeparator();
            continue;
        }
        QAction* a = AddItem(PopupPiece, it.Name, it.Caption, it.Hint);
        this->*it.Field = a;
        a->setEnabled(it.Enabled);
        const auto action = it.Action;
        connect(a, &QAction::triggered, this, [this, action] {
            Guarded([this, action] {
                if (!FJigsaw->Playing() || !FJigsaw->ClickedPiece) return;
                SettleMenu();
                action(*FJigsaw);
            });
        });
    }
}

bool TMainForm::Ready() const { return FJigsaw && FJigsaw->Ready; }

void TMainForm::SetWindows(TWindows* windows) {
    FWindows = windows;
    WireSplash();
    // The printed order form's sound, whatever the Sound option.
    FWindows->OrderDlg.With(
        [this](TOrderDlg& d) { connect(&d, &TOrderDlg::playWave, this, [](int n) { PlayWave(n); }); });
    connect(FWindows->OverlayForm.get(), &TOverlayForm::closedByUser, this, [this] { PictureItem->setChecked(false); });
    FShell->SetSolveDialog(FWindows->SolveDlg.get());
    // Stop, the close box or the end of a solve: the running solve ends after its step.
    connect(FWindows->SolveDlg.get(), &QDialog::finished, this, [this] { FJigsaw->AutoSolveRunning = false; });
}

void TMainForm::WireSplash() {
    connect(FWindows->SplashForm.get(), &TSplashForm::orderClicked, this, [this] { HelpOrderItemClick(); });
    TSplashForm* splash = FWindows->SplashForm.get();
    connect(splash, &TSplashForm::webClicked, this, [splash] { OpenWebPage(splash, splash->WebBtn->text()); });
}

// --- start -------------------------------------------------------------------------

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
    // Without a device or a MIDI decoder, no music for the whole run. The
    // question waits for the device opened while the windows were made.
    const bool music = FAudio->MusicAvailable();
    StartMark("audio");
    if (!music) {
        Music->setChecked(false);
        Music->setEnabled(false);
        SpeedMusic->setChecked(false);
        SpeedMusic->setEnabled(false);
    }
    try {
        LoadGift();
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
    FMusicFile = source.ExtractMusic(RemoveOnSignal);
    if (FMusicFile.empty()) {
        Music->setChecked(false);
        SpeedMusic->setChecked(false);
    }
    SetColor(ResolveGiftColor(t.BoardColor));
    w.PieceSizeDlg.With([scale = FJigsaw->PieceScale](TPieceSizeDlg& d) { d.SetScale(scale); });
}

void TMainForm::SetColor(const QColor& c) {
    FColor = c;
    FJigsaw->BoardColor = Rgb32(c.red(), c.green(), c.blue());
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
            FStart->BeginPlay(*FJigsaw, PaintBox1->width(), PaintBox1->height());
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
    if (FProgress && FProgress->HeldElsewhere())
        FShell->SetStatusText("This puzzle is open in another window: progress made here is not kept.");
    RotatingPieces->setChecked(FJigsaw->RotationEnabled);
    FWindows->PieceSizeDlg.With([scale = FJigsaw->PieceScale](TPieceSizeDlg& d) { d.SetScale(scale); });
    if (FJigsaw->PieceScale != 100) FWindows->OverlayForm->SetPicture(ToQImage(FJigsaw->Picture));
    RefreshPanels();
    FBoardHidden = false;
    PaintBox1->update();
}

void TMainForm::ShowFinish() {
    if (FProgress) FProgress->Remove();
    FJigsaw->PlaySoundEffect(TSound::Finish);
    TCongratsDlg& congrats = FWindows->CongratsDlg.Get();
    congrats.JigStatus->setText(QString::fromStdString(FJigsaw->CongratsText()));
    congrats.exec();
    FWindows->ZoomForm->exec();
}

// --- close -------------------------------------------------------------------------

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

// --- board -------------------------------------------------------------------------

namespace {

bool CoreButton(Qt::MouseButton b, TMouseButton& out) {
    switch (b) {
        case Qt::LeftButton:
            out = TMouseButton::Left;
            return true;
        case Qt::RightButton:
            out = TMouseButton::Right;
            return true;
        case Qt::MiddleButton:
            out = TMouseButton::Middle;
            return true;
        default:
            return false;
    }
}

}  // namespace

void TMainForm::PaintBox1MouseDown(Qt::MouseButton button, int shift, int x, int y) {
    TMouseButton b;
    if (CoreButton(button, b)) Guarded([&] { FJigsaw->MouseDown(b, static_cast<TShiftState>(shift), x, y); });
}

void TMainForm::PaintBox1MouseMove(int shift, int x, int y) {
    Guarded([&] { FJigsaw->MouseMove(static_cast<TShiftState>(shift), x, y); });
}

void TMainForm::PaintBox1MouseUp(Qt::MouseButton button, int shift, int x, int y) {
    TMouseButton b;
    if (CoreButton(button, b)) Guarded([&] { FJigsaw->MouseUp(b, static_cast<TShiftState>(shift), x, y); });
}

void TMainForm::PaintBox1Resize() {
    if (!FJigsaw || !FJigsaw->Ready) return;
    Guarded([this] { FJigsaw->ResizeBoard(PaintBox1->width(), PaintBox1->height()); });
    PaintBox1->update();
}

bool TMainForm::PaintBox1Paint() {
    if (!FJigsaw || !FJigsaw->Ready || FBoardHidden) return false;
    FJigsaw->PaintBoard(Outlines->isChecked());
    return !FJigsaw->BoardImage.Empty();
}

void TMainForm::FormKey(int shift) {
    Guarded([&] { FJigsaw->KeyChange(static_cast<TShiftState>(shift)); });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == windowHandle()) {
        if (e->type() == QEvent::Expose) FMenuExposed = true;
        return false;
    }
    switch (e->type()) {
        case QEvent::StatusTip:
            // The application's hint event: every long hint goes to the status line.
            StatusText->setText(static_cast<QStatusTipEvent*>(e)->tip());
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Key preview: a key on its way to any widget of this window, seen
            // once (a key a widget ignores is offered to its parents again).
            auto* w = qobject_cast<QWidget*>(watched);
            auto* k = static_cast<QKeyEvent*>(e);
            const TSeenKey seen{e, e->type(), k->key(), k->modifiers()};
            if (w && w->window() == this && !(seen == FLastKey)) {
                FLastKey = seen;
                FormKey(static_cast<int>(ShiftStateOf(k->modifiers(), QApplication::mouseButtons())));
            }
            break;
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, e);
}

// --- commands ----------------------------------------------------------------------

void TMainForm::ShowError(const QString& message) { ShowErrorBox(this, message); }

void TMainForm::FileExitItemClick() { close(); }

void TMainForm::ToolbarClick() {
    Toolbar->setChecked(!Toolbar->isChecked());
    SpeedBar->setVisible(!SpeedBar->isVisible());
    centralWidget()->layout()->activate();
    PaintBox1Resize();
}

void TMainForm::StatusbarClick() {
    Statusbar->setChecked(!Statusbar->isChecked());
    StatusLine->setVisible(!StatusLine->isVisible());
    centralWidget()->layout()->activate();
    PaintBox1Resize();
}

void TMainForm::ZoompictureClick() {
    if (FJigsaw->Playing()) FWindows->ZoomForm->exec();
}

void TMainForm::ArrangeAtEdgeClick() {
    if (!FJigsaw->Playing()) return;
    FJigsaw->ArrangeAtEdge(SortByShape->isChecked(), SortByColor->isChecked());
    PaintBox1->update();
}

void TMainForm::ArrangeInGridClick() {
    if (!FJigsaw->Playing()) return;
    FJigsaw->ArrangeInGrid(SortByShape->isChecked(), SortByColor->isChecked());
    PaintBox1->update();
}

void TMainForm::DisarrangeClick() {
    if (!FJigsaw->Playing()) return;
    FJigsaw->Disarrange();
    PaintBox1->update();
}

void TMainForm::PieceSizeClick() {
    if (!FJigsaw->Playing()) return;
    TPieceSizeDlg& dlg = FWindows->PieceSizeDlg.Get();
    const int result = dlg.exec();
    QCoreApplication::processEvents();
    if (result != QDialog::Accepted) return;
    try {
        FJigsaw->ApplyPieceSize(dlg.Scale());
    } catch (...) {
        // A refused size leaves the pieces as they were, and the dialog with them.
        dlg.SetScale(FJigsaw->PieceScale);
        throw;
    }
    PaintBox1->update();
    // The picture window fits the new picture's proportions on its next paint.
    FWindows->OverlayForm->SetPicture(ToQImage(FJigsaw->Picture));
}

void TMainForm::PictureClick() {
    PictureItem->setChecked(!PictureItem->isChecked());
    if (!FJigsaw->Playing()) return;
    FWindows->OverlayForm->setVisible(PictureItem->isChecked());
}

void TMainForm::SoundClick() {
    Sound->setChecked(!Sound->isChecked());
    SpeedSound->setChecked(Sound->isChecked());
    FJigsaw->SetSound(Sound->isChecked());
}

void TMainForm::StartMusic() {
    if (!Music->isChecked()) return;
    if (!FMusicFile.empty() && QFileInfo::exists(QString::fromStdString(FMusicFile))) {
        // A failure to open or play propagates with the library's text.
        FAudio->PlayMusic(FMusicFile);
        return;
    }
    Music->setChecked(false);
    SpeedMusic->setChecked(false);
    QMessageBox::information(this, windowTitle(), QStringLiteral("No music was included in this jigsaw gift file."));
}

void TMainForm::MusicClick() {
    Music->setChecked(!Music->isChecked());
    SpeedMusic->setChecked(Music->isChecked());
    if (Music->isChecked())
        StartMusic();
    else
        FAudio->StopMusic();
}

void TMainForm::MediaPlayer1Notify() { StartMusic(); }

void TMainForm::OutlinesClick() {
    Outlines->setChecked(!Outlines->isChecked());
    // PaintBoard notices the change.
    update();
    PaintBox1->update();
}

void TMainForm::ShadowsClick() {
    Shadows->setChecked(!Shadows->isChecked());
    FJigsaw->ShowShadows = Shadows->isChecked();
}

void TMainForm::ShowTimerClick() {
    ShowTimer->setChecked(!ShowTimer->isChecked());
    if (FJigsaw->Playing()) TimerStatus->setVisible(ShowTimer->isChecked());
}

void TMainForm::ShowNumClick() {
    ShowNum->setChecked(!ShowNum->isChecked());
    if (FJigsaw->Playing()) SolvedStatus->setVisible(ShowNum->isChecked());
}

void TMainForm::RotatingPiecesClick() {
    RotatingPieces->setChecked(
        FJigsaw->SetRotation(!RotatingPieces->isChecked(), "Press 'Yes' to turn all pieces the right way up."));
}

void TMainForm::BackgroundColorClick() {
    QColorDialog dialog(FColor, this);
    // Qt's own dialog, so that it can carry the Help button, which does
    // nothing: the program has no help file.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) buttons->addButton(QDialogButtonBox::Help);
    if (dialog.exec() != QDialog::Accepted) return;
    const QColor c = dialog.selectedColor();
    if (!c.isValid()) return;
    SetColor(c);
    if (FJigsaw->Ready) FJigsaw->ResizeBoard(PaintBox1->width(), PaintBox1->height());
    PaintBox1->update();
}

void TMainForm::RightMouseButtonClick() {
    TMouseDlg& dlg = FWindows->MouseDlg.Get();
    dlg.SetItemIndex(FAlternativeMouse ? 1 : 0);
    if (dlg.exec() == QDialog::Accepted) {
        FAlternativeMouse = dlg.ItemIndex() == 1;
        FJigsaw->AlternativeMouse = FAlternativeMouse;
    }
    if (!RotatingPieces->isChecked() && FAlternativeMouse)
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("Alternative mouse action is enabled.  Don't forget to enable "
                                                "\"Options/Rotating Pieces\" for piece rotation!"));
}

void TMainForm::AllowCheatingClick() {
    AllowCheating->setChecked(!AllowCheating->isChecked());
    FJigsaw->SetCheating(AllowCheating->isChecked(), true);
}

void TMainForm::SettleMenu() {
    if (!FMenuClosed) return;
    FMenuClosed = false;
    // Without a compositor the window system asks this window to repaint
    // where the menu lay: wait a little for that request and handle it (and
    // whatever else is pending, but no input).
    QElapsedTimer waited;
    waited.start();
    while (!FMenuExposed && waited.elapsed() < kMenuExposeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!FMenuExposed) QThread::msleep(1);
    }
}

void TMainForm::HintClick() {
    if (!FJigsaw->Playing()) return;
    SettleMenu();
    FJigsaw->GiveHint();
}

void TMainForm::RightWayUpClick() { FJigsaw->RightWayUpAll(); }

void TMainForm::SolveClick() {
    if (!FJigsaw->Playing()) return;
    // Closed on every way out; its close also ends a solve this one runs inside.
    struct TCloseOnExit {
        QWidget* Dialog;
        ~TCloseOnExit() { Dialog->close(); }
    } const closer{FWindows->SolveDlg.get()};
    closer.Dialog->show();
    FJigsaw->AutoSolve();
}

void TMainForm::HelpQuickItemClick() { FWindows->QuickHelpDlg->exec(); }

void TMainForm::HelpOrderItemClick() { FWindows->OrderDlg.Get().exec(); }

void TMainForm::HelpAboutJigItemClick() {
    TAboutJigDlg& dlg = FWindows->AboutJigDlg.Get();
    const std::optional<TDateTimeParts> d = DecodeCreationDate(FJigsaw->CreationDate);
    const QString date =
        d ? QLocale::system().toString(QDate(d->Year, d->Month, d->Day), QLocale::ShortFormat) : QString();
    dlg.PuzzleStats->setText(QString::fromStdString(FJigsaw->PuzzleStatsText()));
    dlg.CreationStats->setText(QString::fromStdString(FJigsaw->CreationStatsText(date.toStdString())));
    dlg.JigStatus->setText(QString::fromStdString(FJigsaw->SolvedStatusText()));
    dlg.exec();
}

void TMainForm::HelpAboutItemClick() { FWindows->AboutBox.Get().exec(); }

void TMainForm::PopupPieceOpening() {
    const TPiecePopupState s = FJigsaw->PiecePopupOpening();
    RotateRight->setEnabled(s.RotateRight);
    RotateLeft->setEnabled(s.RotateLeft);
    Unlock->setEnabled(s.Unlock);
    SendToBack->setEnabled(s.SendToBack);
    ShowNeighbor->setEnabled(s.ShowNeighbor);
    FetchNeighbor->setEnabled(s.FetchNeighbor);
    RightWayUp2->setEnabled(s.RightWayUp);
}

}  // namespace pzm
