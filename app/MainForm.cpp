/*
 * Builds the main window and joins it to the game object, TJigsaw. The constructor makes controls
 * and menus first, since the game object's starting options are read from the menu's check marks;
 * SetWindows connects the other windows once they exist. A mouse event comes from TBoardWidget
 * with its shift state already worked out and reaches TJigsaw inside Guarded, so a std::exception
 * ends in an error box instead of passing through Qt. Resizes and keys take the same road.
 * Painting runs the other way: PaintBox1Paint has the game object bring BoardImage up to date, and
 * TBoardWidget puts it on screen.
 */
#include "app/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>

#include "app/Application.h"
#include "app/BoardWidget.h"
#include "app/Program.h"
#include "app/QtShell.h"
#include "app/SignalCleanup.h"
#include "audio/SdlAudio.h"
#include "dialogs/FrameWatcher.h"
#include "dialogs/Order.h"
#include "dialogs/Overlay.h"
#include "dialogs/QtTypes.h"
#include "dialogs/Solve.h"
#include "dialogs/Splash.h"
#include "dialogs/WebBrowser.h"
#include "gift/ColorValue.h"
#include "play/Jigsaw.h"
#include "play/ProgressKeeper.h"
#include "play/Sound.h"
#include "play/StartSequence.h"
#include "resources/ButtonPictures.h"
#include "resources/Waves.h"

namespace pzm {

namespace {

// The window's outer size in pixels, which also serves as the board's starting size in the
// constructor.
constexpr int kOuterWidth = 577;
constexpr int kOuterHeight = 501;

// The user's time separator: the first character between the hour and the
// minute fields of the short time format, ":" when there is none.
std::string TimeSeparator() {
    // "HH:mm" gives ":" and "h.mm AP" gives "."; the loop steps over a doubled hour letter. "HHmm"
    // meets the "m" first, and a space after the hour ends the search too, so both give ":".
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

TMainForm::TMainForm(std::string giftPath, QWidget* parent) : QMainWindow(parent), FGiftPath(std::move(giftPath)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Pazzelmoor Gift"));
    setWindowIcon(MakeButtonIcon(TButtonPicture::Program));
    setFont(PixelFont(QStringLiteral("Arial"), 15, true));
    // Until SetColor is called the board's background is the palette's window colour. It is set
    // directly here because SetColor also writes to the game object, which does not exist yet.
    FColor = palette().color(QPalette::Window);
    FTimeSeparator = TimeSeparator();

    // This comes before the application's event filter is installed, as eventFilter writes to
    // StatusText without testing it. Layout events may already arrive while FJigsaw is null, which
    // is why Ready, PaintBox1Resize and PaintBox1Paint test the pointer.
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
    // Two steps protect this call: the queued invoke runs it on the window's thread and is dropped
    // if the window is gone by then, and Guarded keeps an error out of the event loop.
    FAudio->SetMusicEndHandler([this] { Guarded([this] { MediaPlayer1Notify(); }); });
    FSounds = std::make_unique<TSoundStore>(*FAudio, FindWaveResource);
    FSounds->LoadWaves(kProgramWaves);

    FShell = std::make_unique<TQtShell>(*this);
    // The game object keeps talking to the shell, so the shell is made first and, in the
    // destructor, outlives it.
    FJigsaw = std::make_unique<TJigsaw>(*FShell);
    FJigsaw->ShowOutlines = Outlines->isChecked();
    FJigsaw->ShowShadows = Shadows->isChecked();
    FJigsaw->RotationEnabled = RotatingPieces->isChecked();
    FJigsaw->CheatingAllowed = AllowCheating->isChecked();
    FJigsaw->SoundOn = Sound->isChecked();
    // Larger than the board can really be: the two bars alone take 41 + 28 pixels of the height,
    // which leaves at most 501 - 69 = 432 rows while both show. PaintBox1Resize passes the
    // widget's real size only once the game object is Ready.
    FJigsaw->BoardWidth = kOuterWidth;
    FJigsaw->BoardHeight = kOuterHeight;
    FShell->EnableCommand(TCommand::RotateRightLeft, FJigsaw->RotationEnabled);
    // CreateControls checked this button without asking the menu; here it follows the Sound
    // option. setChecked does not emit clicked, so SoundClick does not run.
    SpeedSound->setChecked(FJigsaw->SoundOn);
    FJigsaw->SetCheating(false, false);
    WatchSessionEnd();
}

TMainForm::~TMainForm() {
    // First of all, so that no event is filtered through a window whose members are being taken
    // down.
    qApp->removeEventFilter(this);
    // The song stops before its file is deleted, so the file is no longer being played when it
    // goes.
    FAudio->StopMusic();
    if (!FMusicFile.empty()) std::remove(FMusicFile.c_str());
    RemoveOnSignal(std::string());
    // The game object goes before the shell it talks to.
    FJigsaw.reset();
    // The sound store was built on the audio output, so it goes before it.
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

    // Makes one tool button at a fixed place, without a layout: 5 + 31 + 5 pixels fill the bar's
    // 41. Lefts 30 apart with a width of 31 make neighbours share one pixel column (8 to 38, then
    // 38 to 68); the wider steps to 138 and 208 separate the groups. NoFocus leaves the keyboard
    // focus where it was when a button is clicked.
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
    // These three start disabled; nothing in CreateControls or the constructor enables them
    // directly.
    SpeedSize->setEnabled(false);
    SpeedEdge->setEnabled(false);
    SpeedGrid->setEnabled(false);
    SpeedSound->setChecked(true);
    SpeedMusic->setChecked(true);
    // clicked comes from the user or click(), not from setChecked, so code may set a check mark
    // without running the command. A checkable button has already changed its mark when its
    // handler runs.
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
    // The only stretch in the column: the board takes all the height that the two fixed bars
    // leave, and grows when one of them is hidden.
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
    // Ignored makes the layout disregard the text's own width, so a long hint is cut off rather
    // than forcing the window wider.
    StatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Its own background (the line's colour): a progress text repaints the
    // label alone, not the status line's frame under it.
    StatusText->setAutoFillBackground(true);
    row->addWidget(StatusText, 1);
    // Makes one sunken panel at the right of the status line. It is hidden explicitly, so showing
    // the window does not show it; RefreshPanels does that when its option is on. The hints start
    // with "|", which leaves their first part empty.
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

    // Only set up here, not started.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    // The first tick comes 100 ms after the show, not up to 5 % later; the
    // second's ticks after it may be aligned with other wake-ups.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

// False as well while the constructor has not made the game object yet. Jigsaw() dereferences
// without a test, so code that may run that early asks this first.
bool TMainForm::Ready() const { return FJigsaw && FJigsaw->Ready; }

// Call once the constructor is done, since the shell and the game object are used here. The
// pointer is kept but not owned, and WireSplash reads it, so it is stored before that call.
void TMainForm::SetWindows(TWindows* windows) {
    FWindows = windows;
    WireSplash();
    // The printed order form's sound, whatever the Sound option.
    FWindows->OrderDlg.With(
        [this](TOrderDlg& d) { connect(&d, &TOrderDlg::playWave, this, [](int n) { PlayWave(n); }); });
    // The overlay can be closed by its own window; the menu's check mark then has to follow.
    connect(FWindows->OverlayForm.get(), &TOverlayForm::closedByUser, this, [this] { PictureItem->setChecked(false); });
    FShell->SetSolveDialog(FWindows->SolveDlg.get());
    // Stop, the close box or the end of a solve: the running solve ends after its step.
    connect(FWindows->SolveDlg.get(), &QDialog::finished, this, [this] { FJigsaw->AutoSolveRunning = false; });
}

void TMainForm::WireSplash() {
    connect(FWindows->SplashForm.get(), &TSplashForm::orderClicked, this, [this] { HelpOrderItemClick(); });
    TSplashForm* splash = FWindows->SplashForm.get();
    // The address is the button's caption, read at the click rather than now. The captured pointer
    // is valid whenever this runs, because the splash itself sends the signal.
    connect(splash, &TSplashForm::webClicked, this, [splash] { OpenWebPage(splash, splash->WebBtn->text()); });
}

// Keeps two copies in step: FColor fills widget pixels that the board buffer does not cover,
// BoardColor is the game object's. Any alpha is dropped. Nothing is repainted here, so the caller
// sees to that, and the game object must exist.
void TMainForm::SetColor(const QColor& c) {
    FColor = c;
    FJigsaw->BoardColor = Rgb32(c.red(), c.green(), c.blue());
}

namespace {

// Translates Qt's button to the core's. For a button other than these three, such as a back
// button, it returns false and leaves out unwritten, so callers may read out only after true; they
// then drop the event.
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

// The button comes separately because Qt no longer counts a released button among those held:
// letting go of the left button with Shift down arrives as Left with only ssShift set.
void TMainForm::PaintBox1MouseUp(Qt::MouseButton button, int shift, int x, int y) {
    TMouseButton b;
    if (CoreButton(button, b)) Guarded([&] { FJigsaw->MouseUp(b, static_cast<TShiftState>(shift), x, y); });
}

void TMainForm::PaintBox1Resize() {
    // Resizes during construction and before the board is ready are dropped.
    if (!FJigsaw || !FJigsaw->Ready) return;
    Guarded([this] { FJigsaw->ResizeBoard(PaintBox1->width(), PaintBox1->height()); });
    // Asked for even when ResizeBoard failed, as Guarded has swallowed the error by then. The
    // paint is queued, and where the buffer is smaller than the widget TBoardWidget fills the rest
    // with Color().
    PaintBox1->update();
}

// On false TBoardWidget fills the area with Color() instead. That happens before the board is
// ready, while saved progress waits for its answer (FBoardHidden), and when the image is still
// empty after painting.
bool TMainForm::PaintBox1Paint() {
    if (!FJigsaw || !FJigsaw->Ready || FBoardHidden) return false;
    FJigsaw->PaintBoard(Outlines->isChecked());
    return !FJigsaw->BoardImage.Empty();
}

// Passes on only the state of the modifiers and mouse buttons, not which key it was.
void TMainForm::FormKey(int shift) {
    Guarded([&] { FJigsaw->KeyChange(static_cast<TShiftState>(shift)); });
}

// Installed on the application, so it sees the events of every object on this thread before their
// receivers do, those of other windows included. Returning true consumes an event, false lets it
// go on.
bool TMainForm::eventFilter(QObject* watched, QEvent* e) {
    // The native window's own events stop here. A key passes through this object before its
    // widget, so leaving early also keeps it from being handled at this stage. The noted expose
    // tells SettleMenu that a repaint was requested.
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
            // The event's address alone would not do, since a later event can lie at the same
            // place; type, key and modifiers tell a press from its release and one key from
            // another.
            const TSeenKey seen{e, e->type(), k->key(), k->modifiers()};
            // The window test leaves out keys typed into dialogs, which are windows of their own.
            if (w && w->window() == this && !(seen == FLastKey)) {
                FLastKey = seen;
                // Qt gives a key event's modifiers as they stand just after it, so pressing Shift
                // already counts as held and releasing it as not held. The mouse buttons are not
                // part of a key event and are asked for separately.
                FormKey(static_cast<int>(ShiftStateOf(k->modifiers(), QApplication::mouseButtons())));
            }
            break;
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TMainForm::ShowError(const QString& message) { ShowErrorBox(this, message); }

}  // namespace pzm
