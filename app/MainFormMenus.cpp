// TMainForm: the menus, the tool bar's and the pop-ups' items and their commands (the class's files: app/MainForm.h).

#include "app/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDate>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <span>

#include "app/BoardWidget.h"
#include "app/Program.h"
#include "dialogs/About.h"
#include "dialogs/Aboutjig.h"
#include "dialogs/FrameWatcher.h"
#include "dialogs/Mouseact.h"
#include "dialogs/Order.h"
#include "dialogs/Overlay.h"
#include "dialogs/QtTypes.h"
#include "dialogs/Quickhlp.h"
#include "dialogs/Scale.h"
#include "dialogs/Solve.h"
#include "dialogs/Zoom.h"
#include "gift/GiftDate.h"
#include "play/Jigsaw.h"
#include "play/ProgressStore.h"

namespace pzm {

// How a menu item behaves when chosen.
enum class TItemKind {
    Command,  // runs its handler
    Toggle,   // checkable; its handler flips the check mark itself
    Check,    // checkable; Qt's own toggling is all it needs
    Separator,
};

// One row of a menu table. AddItems turns each row in turn into an action, so the order of the
// rows is the order on screen.
struct TMenuItem {
    TItemKind Kind;
    // The form's member that receives the created action. Each row needs a member of its own: with
    // two rows naming the same one, the later action would overwrite the pointer to the earlier.
    QAction* TMainForm::*Field;
    const char* Name;
    const char* Caption;
    const char* Hint;  // the status-line text, or nullptr
    // May be nullptr for a Check row, where AddItems then connects nothing. A Toggle row must have
    // a handler, because its connection calls it without a test.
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
    // A plain function pointer, so the lambdas in the table can capture nothing and get the game
    // as their argument. AddPieceItems calls it only after testing ClickedPiece, which is why the
    // lambdas dereference that pointer without a test.
    void (*Action)(TJigsaw&);
    bool Enabled;  // at start
};

namespace {

// How long a flash or a slide after a closed menu waits at most for the
// window system to ask for the repaint of where the menu lay (none comes
// under a compositor).
constexpr int kMenuExposeWaitMs = 50;

using F = TMainForm;
constexpr TItemKind kCmd = TItemKind::Command, kToggle = TItemKind::Toggle, kCheck = TItemKind::Check;
// Only Kind is read from this row: AddItems moves on to the next row before it would use the null
// Field or the null strings.
constexpr TMenuItem kSeparator{TItemKind::Separator, nullptr, nullptr, nullptr, nullptr, nullptr, false, true};

// The menu bar and the board's pop-up, in their order.
const TMenuItem kFileItems[] = {
    {kCmd, &F::FileExitItem, "FileExitItem", "E&xit", "Exit this application", &F::FileExitItemClick, false, true},
};
// ToolbarClick and StatusbarClick flip the mark and the bar's visibility separately, so a mark
// that starts as checked needs a bar that starts out shown, or the two stay opposed.
const TMenuItem kViewItems[] = {
    {kToggle, &F::Toolbar, "Toolbar", "&Toolbar", "Show the toolbar", &F::ToolbarClick, true, true},
    {kToggle, &F::Statusbar, "Statusbar", "&Status bar", "Show the status bar", &F::StatusbarClick, true, true},
    kSeparator,
    {kCmd, &F::Zoompicture, "Zoompicture", "&Zoom picture", "Show picture full screen", &F::ZoompictureClick, false,
     false},
};
// These start disabled, and their handlers also return at once unless a game is in play, so a
// command that arrives by another way does nothing without one.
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
// The object name of PictureItem is "Picture", unlike its member, so a lookup by name has to use
// the shorter word. The separator at the end sets off the Advanced submenu, which CreateMenus adds
// after these rows.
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
// Hint1 and Solve2 share their handlers with Hint2 and Solve1 of the board's pop-up but are
// actions of their own: enabling or disabling one of a pair leaves the other as it was.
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
// HelpAboutJigItem is enabled here, yet CreateMenus hides it right after this table is added.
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
// The arrange and size items start enabled here, unlike their twins in the Tools menu; the shared
// handlers' own test for a game in play covers them.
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

// The last value of each row holds only until PopupPieceOpening sets the state from the clicked
// piece. The turns are counted clockwise: Rotate Right passes 1, and Rotate Left passes 3, since
// three quarter turns clockwise (270 degrees) end where one counterclockwise turn does.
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

// Without a parent the menu goes on the menu bar, otherwise it becomes a submenu of the parent.
// Qt's addMenu makes the bar or the parent menu its owner, so the caller must not delete it.
QMenu* TMainForm::AddMenu(QMenu* parent, const char* name, const char* caption) {
    QMenu* m =
        parent ? parent->addMenu(QString::fromLatin1(caption)) : menuBar()->addMenu(QString::fromLatin1(caption));
    m->setObjectName(QLatin1String(name));
    // The entry that opens a menu is an action separate from the QMenu itself, so it needs the
    // name too if it is to be found by it.
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

QAction* TMainForm::AddItem(QMenu* menu, const char* name, const char* caption, const char* hint) {
    // The form is the parent and deletes the action; adding it to a menu does not hand over
    // ownership.
    auto* a = new QAction(QString::fromLatin1(caption), this);
    a->setObjectName(QLatin1String(name));
    if (hint) a->setStatusTip(QString::fromLatin1(hint));
    menu->addAction(a);
    return a;
}

void TMainForm::AddItems(QMenu* menu, std::span<const TMenuItem> items) {
    for (const TMenuItem& it : items) {
        // This has to come before Field is used: a separator's Field is a null member pointer, and
        // going through it would be undefined.
        if (it.Kind == TItemKind::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction* a = AddItem(menu, it.Name, it.Caption, it.Hint);
        this->*it.Field = a;
        a->setCheckable(it.Kind != TItemKind::Command);
        // Filling in the mark runs no handler: setChecked never emits triggered, the signal
        // connected below, and the connection is not made yet either.
        a->setChecked(it.Checked);
        a->setEnabled(it.Enabled);
        // Copied out of the row so that the lambdas below hold the pointer itself and no reference
        // to the loop's variable.
        const auto handler = it.Handler;
        if (it.Kind == TItemKind::Toggle)
            // The triggered signal comes after Qt flipped the mark: put it back and let the handler decide.
            connect(a, &QAction::triggered, this, [this, a, handler](bool now) {
                // For example, the checked Toolbar item is clicked: Qt clears the mark and passes
                // false, this line sets it again, and ToolbarClick then reads true and changes it
                // to false. A handler can thus refuse a change by leaving the mark alone.
                // setChecked emits no triggered, so this does not call itself again.
                a->setChecked(!now);
                Guarded([this, handler] { (this->*handler)(); });
            });
        else if (handler)
            connect(a, &QAction::triggered, this,
                    [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    }
}

// Builds the menu bar from left to right, then the two pop-ups. An action's member is set only
// once its table has gone through AddItems or AddPieceItems, so a line that uses an action must
// come after that call. The loop at the end finds only the menus that exist by then, so a new menu
// has to be created above it.
void TMainForm::CreateMenus() {
    // The menus keep the desktop's own font, not the window's bold one.
    // (each property set explicitly, or it would come from the window's font).
    QFont menuFont = QApplication::font();
    // Setting the family to its own value changes nothing to look at, but a QFont remembers which
    // properties were set, and only those hold out against the font inherited from the window.
    menuFont.setFamily(menuFont.family());
    menuFont.setPointSizeF(menuFont.pointSizeF());
    menuFont.setBold(false);
    menuBar()->setFont(menuFont);

    AddItems(FileMenu = AddMenu(nullptr, "FileMenu", "&File"), kFileItems);
    AddItems(ViewMenu = AddMenu(nullptr, "ViewMenu", "&View"), kViewItems);
    Zoompicture->setShortcut(Qt::Key_F2);
    AddItems(ToolMenu = AddMenu(nullptr, "ToolMenu", "&Tools"), kToolItems);
    AddItems(OptionsMenu = AddMenu(nullptr, "OptionsMenu", "&Options"), kOptionsItems);
    // OptionsMenu must be set and filled by now: it is the parent here, and the submenu is placed
    // after the items already in it.
    AddItems(Advanced = AddMenu(OptionsMenu, "Advanced", "Advanced"), kAdvancedItems);
    AddItems(CheatMenu = AddMenu(nullptr, "CheatMenu", "&Cheat"), kCheatItems);
    AddItems(HelpMenu = AddMenu(nullptr, "HelpMenu", "&Help"), kHelpItems);
    HelpAboutJigItem->setVisible(false);

    PopupPlay = new QMenu(this);
    PopupPlay->setObjectName(QStringLiteral("PopupPlay"));
    AddItems(PopupPlay, kPopupPlayItems);

    // AddPieceItems takes no menu argument and adds to PopupPiece directly, so the menu has to be
    // created first.
    PopupPiece = new QMenu(this);
    PopupPiece->setObjectName(QStringLiteral("PopupPiece"));
    AddPieceItems(kPopupPieceItems);

    // A menu hides before its command runs.
    for (QMenu* m : findChildren<QMenu*>())
        connect(m, &QMenu::aboutToHide, this, [this, m] {
            // A menu that lay wholly outside the window covered nothing of it, so there is no
            // repaint to wait for. Both rectangles are in screen coordinates. Without a window
            // handle there would be nothing to put the filter on.
            if (!windowHandle() || !frameGeometry().intersects(m->geometry())) return;
            // FMenuClosed tells the next SettleMenu that it has something to wait for, and
            // FMenuExposed, cleared here, is what ends that wait early.
            FMenuClosed = true;
            FMenuExposed = false;
            // This may run after each closed menu without piling up: Qt keeps a filter object just
            // once per watched object and merely moves it to the front.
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
                // The actions in the table dereference ClickedPiece, so this test is what keeps a
                // null pointer from them.
                if (!FJigsaw->Playing() || !FJigsaw->ClickedPiece) return;
                // Comes before the action so that a flash or slide begins after the repaint of the
                // menu's place, or once the wait has run out.
                SettleMenu();
                action(*FJigsaw);
            });
        });
    }
}

void TMainForm::FileExitItemClick() { close(); }

void TMainForm::ToolbarClick() {
    // The mark is flipped by hand, as in every Toggle handler, because AddItems has already undone
    // Qt's own flip.
    Toolbar->setChecked(!Toolbar->isChecked());
    SpeedBar->setVisible(!SpeedBar->isVisible());
    // A layout normally adapts later, from the event loop. Activating it now gives the board's box
    // its new size before PaintBox1Resize runs.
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
    // The two sort marks are read at the moment of the command, so changing them does not move
    // pieces already arranged.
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
    // Handles what is pending, such as the repaint of the place the dialog covered, before the new
    // size is applied. The dialog's answer is stored first and tested afterwards, so this happens
    // after a cancel too.
    QCoreApplication::processEvents();
    if (result != QDialog::Accepted) return;
    try {
        FJigsaw->ApplyPieceSize(dlg.Scale());
    } catch (...) {
        // A refused size leaves the pieces as they were, and the dialog with them.
        dlg.SetScale(FJigsaw->PieceScale);
        // Passed on to the Guarded call around the handler. The repaint and the new picture for
        // the picture window below are skipped, as nothing has changed.
        throw;
    }
    PaintBox1->update();
    // The picture window fits the new picture's proportions on its next paint.
    FWindows->OverlayForm->SetPicture(ToQImage(FJigsaw->Picture));
}

void TMainForm::PictureClick() {
    PictureItem->setChecked(!PictureItem->isChecked());
    // Without a game only the mark changes, and the picture window is left as it is.
    if (!FJigsaw->Playing()) return;
    FWindows->OverlayForm->setVisible(PictureItem->isChecked());
}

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
    // The mark can be changed at any time, but the display itself is touched only during a game;
    // ShowNumClick works the same way.
    if (FJigsaw->Playing()) TimerStatus->setVisible(ShowTimer->isChecked());
}

void TMainForm::ShowNumClick() {
    ShowNum->setChecked(!ShowNum->isChecked());
    if (FJigsaw->Playing()) SolvedStatus->setVisible(ShowNum->isChecked());
}

void TMainForm::RotatingPiecesClick() {
    // SetRotation gets the wanted state, and its return value becomes the mark. With rotation on,
    // a click asks for false; if true comes back, the item stays checked.
    RotatingPieces->setChecked(
        FJigsaw->SetRotation(!RotatingPieces->isChecked(), "Press 'Yes' to turn all pieces the right way up."));
}

void TMainForm::BackgroundColorClick() {
    QColorDialog dialog(FColor, this);
    // Qt's own dialog, so that it can carry the Help button, which does
    // nothing: the program has no help file.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // The button box can be found because Qt's own dialog is built from child widgets. If there is
    // none, the dialog just opens without the extra button.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) buttons->addButton(QDialogButtonBox::Help);
    if (dialog.exec() != QDialog::Accepted) return;
    const QColor c = dialog.selectedColor();
    if (!c.isValid()) return;
    SetColor(c);
    // The box has kept its size and only the color is new, so the board is given its present width
    // and height again. This is left out while the game is not Ready.
    if (FJigsaw->Ready) FJigsaw->ResizeBoard(PaintBox1->width(), PaintBox1->height());
    PaintBox1->update();
}

void TMainForm::RightMouseButtonClick() {
    TMouseDlg& dlg = FWindows->MouseDlg.Get();
    // Index 0 is the normal action and 1 the alternative one, and the same mapping is used when
    // reading the choice back. Setting it at each opening shows the setting in force, whatever was
    // selected in the dialog before.
    dlg.SetItemIndex(FAlternativeMouse ? 1 : 0);
    if (dlg.exec() == QDialog::Accepted) {
        FAlternativeMouse = dlg.ItemIndex() == 1;
        // The form and the game each hold a copy of this setting, so the two have to be changed
        // together.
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

// Waits at most once per closed menu. The flag is cleared before the events are handled, so a
// further call returns at once until another menu closes over the window. Commands started without
// a menu therefore lose no time here.
void TMainForm::SettleMenu() {
    if (!FMenuClosed) return;
    FMenuClosed = false;
    // Without a compositor the window system asks this window to repaint
    // where the menu lay: wait a little for that request and handle it (and
    // whatever else is pending, but no input).
    QElapsedTimer waited;
    waited.start();
    // The limit is tested between rounds only, so a slow event can stretch the wait beyond it. If
    // the repaint request never comes, the loop ends on time alone and the command goes on as
    // usual.
    while (!FMenuExposed && waited.elapsed() < kMenuExposeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // A short sleep keeps the wait from using a whole processor core, and it is skipped once
        // the request has arrived.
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
        // Being a destructor, this also runs when AutoSolve throws.
        ~TCloseOnExit() { Dialog->close(); }
    } const closer{FWindows->SolveDlg.get()};
    // Shown with show() and not exec(), which would return only after the dialog had closed,
    // leaving AutoSolve below waiting until then.
    closer.Dialog->show();
    FJigsaw->AutoSolve();
}

void TMainForm::HelpQuickItemClick() { FWindows->QuickHelpDlg->exec(); }

void TMainForm::HelpOrderItemClick() { FWindows->OrderDlg.Get().exec(); }

void TMainForm::HelpAboutJigItemClick() {
    TAboutJigDlg& dlg = FWindows->AboutJigDlg.Get();
    // A creation date that cannot be decoded gives no value. The date text is then empty, and the
    // dialog still opens with its other lines filled in.
    const std::optional<TDateTimeParts> d = DecodeCreationDate(FJigsaw->CreationDate);
    const QString date =
        d ? QLocale::system().toString(QDate(d->Year, d->Month, d->Day), QLocale::ShortFormat) : QString();
    dlg.PuzzleStats->setText(QString::fromStdString(FJigsaw->PuzzleStatsText()));
    dlg.CreationStats->setText(QString::fromStdString(FJigsaw->CreationStatsText(date.toStdString())));
    dlg.JigStatus->setText(QString::fromStdString(FJigsaw->SolvedStatusText()));
    dlg.exec();
}

void TMainForm::HelpAboutItemClick() { FWindows->AboutBox.Get().exec(); }

// Asks the game once for the state of the clicked piece and copies it to all seven items of the
// pop-up. It has to run before the menu shows, or the items would keep the state from the last
// opening, or from the table at first. An item added to kPopupPieceItems needs a line here if its
// state depends on the piece.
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
