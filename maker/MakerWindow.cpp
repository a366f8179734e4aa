/*
 * Builds the maker's window and ties it to the model in both directions. Edits go straight to
 * FModel's setters through lambdas, while the model's signals bring back the preview, the problems
 * and the course of a save, which the Show methods and the status handlers put on screen. The
 * model is held by reference, so it must outlive the window. Audio output is made only when a song
 * is first played.
 */
#include "maker/MakerWindow.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "audio/SdlAudio.h"
#include "dialogs/QtTypes.h"
#include "dialogs/Splash.h"
#include "gift/ColorValue.h"
#include "maker/GiftModel.h"
#include "play/CutFit.h"

namespace pzm {

namespace {

constexpr int kMaxIrregularity = 20;  // tens of per cent

const char kPictureFilter[] = "Pictures (*.jpg *.jpeg *.png *.webp *.bmp *.gif *.tif *.tiff);;All files (*)";
const char kSongFilter[] = "Songs (*.mid *.midi *.ogg *.mp3 *.flac);;All files (*)";

// Tab moves on to the next field instead of typing a tab character, so the form can be filled in
// from the keyboard. The parent owns the returned widget.
QPlainTextEdit* MessageEdit(QWidget* parent) {
    auto* e = new QPlainTextEdit(parent);
    e->setTabChangesFocus(true);
    e->setFixedHeight(60);
    return e;
}

}  // namespace

// Controls that start from model values are filled before their signals are connected, so building
// the window does not write those values back. The widgets belong to central, which
// setCentralWidget hands to the window.
TMakerWindow::TMakerWindow(TGiftModel& model, QWidget* parent) : QMainWindow(parent), FModel(model) {
    setWindowTitle(QStringLiteral("Make a Gift"));
    setAcceptDrops(true);
    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);

    // Left: the picture with its cut.
    auto* left = new QVBoxLayout;
    PreviewLabel = new QLabel(QStringLiteral("Choose a picture, or drop one here."), central);
    PreviewLabel->setAlignment(Qt::AlignCenter);
    PreviewLabel->setMinimumSize(400, 300);
    // The label's size comes from the window, never from the preview it shows.
    PreviewLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Resizes of the label reach eventFilter, which tells the model how large a preview to make.
    PreviewLabel->installEventFilter(this);
    PreviewLabel->setFrameShape(QFrame::StyledPanel);
    left->addWidget(PreviewLabel, 1);
    auto* pictureButton = new QPushButton(QStringLiteral("&Picture..."), central);
    connect(pictureButton, &QPushButton::clicked, this, &TMakerWindow::ChoosePicture);
    GridLabel = new QLabel(central);
    SizeLabel = new QLabel(central);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(pictureButton);
    pictureRow->addWidget(GridLabel, 1);
    left->addLayout(pictureRow);
    left->addWidget(SizeLabel);

    auto* cut = new QFormLayout;
    PiecesEdit = new QSpinBox(central);
    // The range has to come before the value: a spin box clamps to its current range, and the
    // default one ends at 99.
    PiecesEdit->setRange(kMinPiecesWanted, MaxPiecesWanted());
    PiecesEdit->setValue(FModel.Pieces());
    IrregularityEdit = new QSpinBox(central);
    IrregularityEdit->setRange(0, kMaxIrregularity);
    // The suffix starts with a zero, which turns the stored tens into per cent: a value of 7 reads
    // "70 %", yet SetIrregularity still receives 7.
    IrregularityEdit->setSuffix(QStringLiteral("0 %"));
    IrregularityEdit->setValue(FModel.Irregularity());
    auto* newCut = new QPushButton(QStringLiteral("&New cut"), central);
    connect(newCut, &QPushButton::clicked, this, [this] { FModel.NewCut(); });
    cut->addRow(QStringLiteral("Pie&ces wanted:"), PiecesEdit);
    cut->addRow(QStringLiteral("&Irregularity:"), IrregularityEdit);
    cut->addRow(QString(), newCut);
    left->addLayout(cut);
    connect(PiecesEdit, &QSpinBox::valueChanged, this, [this](int v) { FModel.SetPieces(v); });
    connect(IrregularityEdit, &QSpinBox::valueChanged, this, [this](int v) { FModel.SetIrregularity(v); });
    columns->addLayout(left, 3);

    // Right: the texts, the colour, the song.
    auto* form = new QFormLayout;
    TitleEdit = new QLineEdit(central);
    CreatorEdit = new QLineEdit(central);
    DescriptionEdit = MessageEdit(central);
    OpeningEdit = MessageEdit(central);
    ClosingEdit = MessageEdit(central);
    form->addRow(QStringLiteral("&Title:"), TitleEdit);
    form->addRow(QStringLiteral("C&reator:"), CreatorEdit);
    form->addRow(QStringLiteral("&Description:"), DescriptionEdit);
    form->addRow(QStringLiteral("&Opening message:"), OpeningEdit);
    auto* showOpening = new QPushButton(QStringLiteral("Show Opening &Window..."), central);
    connect(showOpening, &QPushButton::clicked, this, &TMakerWindow::ShowOpening);
    form->addRow(QString(), showOpening);
    form->addRow(QStringLiteral("C&losing message:"), ClosingEdit);
    ColorButton = new QPushButton(central);
    connect(ColorButton, &QPushButton::clicked, this, &TMakerWindow::ChooseBoardColor);
    form->addRow(QStringLiteral("&Board colour:"), ColorButton);
    // Can run only once ColorButton exists. The model may already hold a colour chosen on the
    // command line.
    ShowBoardColor();
    connect(TitleEdit, &QLineEdit::textChanged, this, [this](const QString& t) { FModel.SetTitle(t); });
    connect(CreatorEdit, &QLineEdit::textChanged, this, [this](const QString& t) { FModel.SetCreator(t); });
    // Unlike QLineEdit's signal, this one carries no text, so the lambda reads the whole field
    // again at each change.
    connect(DescriptionEdit, &QPlainTextEdit::textChanged, this,
            [this] { FModel.SetDescription(DescriptionEdit->toPlainText()); });
    connect(OpeningEdit, &QPlainTextEdit::textChanged, this,
            [this] { FModel.SetOpeningMessage(OpeningEdit->toPlainText()); });
    connect(ClosingEdit, &QPlainTextEdit::textChanged, this,
            [this] { FModel.SetClosingMessage(ClosingEdit->toPlainText()); });

    SongLabel = new QLabel(QStringLiteral("No song"), central);
    auto* songButton = new QPushButton(QStringLiteral("&Song..."), central);
    auto* noSong = new QPushButton(QStringLiteral("No Song"), central);
    PlayButton = new QPushButton(QStringLiteral("Pl&ay"), central);
    StopButton = new QPushButton(QStringLiteral("St&op"), central);
    connect(songButton, &QPushButton::clicked, this, &TMakerWindow::ChooseSong);
    connect(noSong, &QPushButton::clicked, this, [this] {
        // Playback ends before the model forgets the song, so nothing plays on that the window no
        // longer names.
        StopSong();
        FModel.SetSong({});
    });
    connect(PlayButton, &QPushButton::clicked, this, &TMakerWindow::PlaySong);
    connect(StopButton, &QPushButton::clicked, this, &TMakerWindow::StopSong);
    auto* songRow = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(songButton), static_cast<QWidget*>(noSong),
                       static_cast<QWidget*>(PlayButton), static_cast<QWidget*>(StopButton)})
        songRow->addWidget(w);
    form->addRow(QStringLiteral("Song:"), SongLabel);
    form->addRow(QString(), songRow);
    ReplaceCheck = new QCheckBox(QStringLiteral("Write ? for characters a gift cannot hold"), central);
    connect(ReplaceCheck, &QCheckBox::toggled, this, [this](bool on) { FModel.SetReplaceUnsupported(on); });
    form->addRow(QString(), ReplaceCheck);

    auto* right = new QVBoxLayout;
    right->addLayout(form);
    ProblemsLabel = new QLabel(central);
    ProblemsLabel->setWordWrap(true);
    ProblemsLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    right->addWidget(ProblemsLabel);
    right->addStretch(1);
    StatusLabel = new QLabel(central);
    StatusLabel->setWordWrap(true);
    right->addWidget(StatusLabel);
    SaveProgress = new QProgressBar(central);
    SaveProgress->setRange(0, 100);
    SaveProgress->hide();
    right->addWidget(SaveProgress);
    SaveButton = new QPushButton(QStringLiteral("Sa&ve Gift..."), central);
    TryButton = new QPushButton(QStringLiteral("Tr&y It"), central);
    // Stays off until the saved signal arrives, as there is no gift to start before that.
    TryButton->setEnabled(false);
    connect(SaveButton, &QPushButton::clicked, this, &TMakerWindow::SaveGift);
    connect(TryButton, &QPushButton::clicked, this, &TMakerWindow::TryIt);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SaveButton);
    buttons->addWidget(TryButton);
    right->addLayout(buttons);
    columns->addLayout(right, 2);
    setCentralWidget(central);

    // Both signals lead to the same redraw, because the label's text depends on the picture's path
    // as well as on the cut image.
    connect(&FModel, &TGiftModel::previewChanged, this, &TMakerWindow::ShowPreview);
    connect(&FModel, &TGiftModel::pictureChanged, this, &TMakerWindow::ShowPreview);
    connect(&FModel, &TGiftModel::problemsChanged, this, &TMakerWindow::ShowProblems);
    connect(&FModel, &TGiftModel::saveProgress, this, [this](int percent, const QString& step) {
        SaveProgress->show();
        SaveProgress->setValue(percent);
        StatusLabel->setText(step + QStringLiteral("..."));
    });
    // Each note goes on its own line below the path, so two notes make a status of three lines.
    // Only here is TryButton switched on.
    connect(&FModel, &TGiftModel::saved, this, [this](const QString& path, const QStringList& notes) {
        SaveProgress->hide();
        StatusLabel->setText(QStringLiteral("Saved %1.").arg(path) +
                             (notes.isEmpty() ? QString() : QStringLiteral("\n") + notes.join('\n')));
        TryButton->setEnabled(true);
    });
    // TryButton is left as SaveGift set it, disabled, so a failed save offers nothing to try.
    connect(&FModel, &TGiftModel::saveFailed, this, [this](const QString& message) {
        SaveProgress->hide();
        StatusLabel->setText(QStringLiteral("Not saved: %1").arg(message));
    });
    // Whatever the model signalled before these connections existed reached nobody; main sets the
    // picture and song that early. The present state is therefore drawn once by hand.
    ShowPreview();
    ShowProblems();
    resize(1000, 700);
}

// Defined here rather than in the header, where TSdlAudio is only declared: unique_ptr needs the
// complete type to delete it.
TMakerWindow::~TMakerWindow() = default;

void TMakerWindow::ChoosePicture() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Choose a Picture"), QString(),
                                                      QString::fromLatin1(kPictureFilter));
    // An empty path means the dialog was cancelled, and the present picture stays. A new one
    // appears through the model's signals, not from here.
    if (!path.isEmpty()) FModel.SetPicture(path);
}

void TMakerWindow::ChooseSong() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Choose a Song"), QString(),
                                                      QString::fromLatin1(kSongFilter));
    if (path.isEmpty()) return;
    // Comes after the cancel check, so backing out of the dialog lets the current song play on.
    StopSong();
    FModel.SetSong(path);
}

// Fills the splash from TrailerAsSaved(), whereas the colour button reads Trailer(). The splash is
// a local object, so exec() has to hold this method until the dialog is closed.
void TMakerWindow::ShowOpening() {
    const GiftTrailer t = FModel.TrailerAsSaved();
    TSplashForm splash(this);
    splash.setWindowTitle(QStringLiteral("Opening Window"));
    splash.SetBanner(TSplashForm::GiftBanner(QString::fromStdString(t.CreatorVersion)));
    splash.SetMessage(FromUtf8Lines(t.OpeningMessage), ResolveGiftColor(ColorTextOrWhite(t.OpeningBackColor)),
                      ToQFont(t.OpeningFont), GiftFontColor(t.OpeningFont));
    splash.exec();
}

void TMakerWindow::ChooseBoardColor() {
    const QColor c =
        QColorDialog::getColor(ResolveGiftColor(FModel.Trailer().BoardColor), this, QStringLiteral("Board Colour"));
    // A cancelled dialog returns an invalid colour; the board keeps the one it had.
    if (!c.isValid()) return;
    // TColorValue keeps red in the lowest byte and blue in the third, the reverse of #RRGGBB:
    // #FF8040 is stored as 0x4080FF.
    FModel.SetBoardColor(static_cast<TColorValue>(c.blue() << 16 | c.green() << 8 | c.red()));
    // No model signal is connected to the button's look, so it has to be refreshed here.
    ShowBoardColor();
}

void TMakerWindow::ShowBoardColor() {
    const QColor c = ResolveGiftColor(FModel.Trailer().BoardColor);
    ColorButton->setText(c.name().toUpper());
    // The text colour follows the background's lightness, which runs from 0 to 255: white (255)
    // gets black text, and navy #000080 (64) gets white.
    ColorButton->setStyleSheet(
        QStringLiteral("background: %1; color: %2")
            .arg(c.name(), c.lightness() > 128 ? QStringLiteral("black") : QStringLiteral("white")));
}

void TMakerWindow::PlaySong() {
    if (FModel.SongPath().isEmpty()) return;
    // The audio object is kept for later songs. The function given to it posts each callback to
    // the window's own event loop, so callbacks run on the window's thread whichever thread raises
    // them, and Qt drops those still queued when the window is destroyed.
    if (!FAudio)
        FAudio = std::make_unique<TSdlAudio>(
            [this](std::function<void()> f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); });
    // A song that cannot be played is reported in the status line only; it stays chosen in the
    // model and can still go into the gift.
    try {
        FAudio->PlayMusic(FModel.SongPath().toStdString());
        StatusLabel->setText(QStringLiteral("Playing %1").arg(QFileInfo(FModel.SongPath()).fileName()));
    } catch (const std::exception& e) {
        StatusLabel->setText(QStringLiteral("The song does not play here: %1").arg(QString::fromStdString(e.what())));
    }
}

// Before the first PlaySong there is no audio object and this does nothing, so callers need not
// ask whether a song is playing.
void TMakerWindow::StopSong() {
    if (FAudio) FAudio->StopMusic();
}

void TMakerWindow::SaveGift() {
    // Problems are checked before the file dialog, so nobody picks a name for a gift that cannot
    // be saved. Only the first is shown here, since ProblemsLabel lists them all.
    const QStringList problems = FModel.Problems();
    if (!problems.isEmpty()) {
        StatusLabel->setText(QStringLiteral("Not saved: %1").arg(problems.first()));
        return;
    }
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save Gift"), QString(), QStringLiteral("Gifts (*)"));
    if (path.isEmpty()) return;
    // From here until the saved signal the gift cannot be tried. The bar is set to 0 first because
    // it may still hold the last save's percentage.
    TryButton->setEnabled(false);
    SaveProgress->setValue(0);
    SaveProgress->show();
    // The outcome is not returned here: it comes through the saveProgress, saved and saveFailed
    // handlers connected in the constructor.
    FModel.Save(path);
}

// The saved gift is itself started as a program, with no arguments. Being detached, it keeps
// running after the maker is closed.
void TMakerWindow::TryIt() {
    const QString gift = FModel.SavedPath();
    if (gift.isEmpty()) return;
    if (!QProcess::startDetached(gift, {})) StatusLabel->setText(QStringLiteral("%1 did not start.").arg(gift));
}

void TMakerWindow::dragEnterEvent(QDragEnterEvent* e) {
    // Without this acceptance Qt would deliver no drop. The test is loose, as a web link also has
    // a URL; dropEvent decides whether it is a local file.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TMakerWindow::dropEvent(QDropEvent* e) {
    // When several files are dropped, only the first is used.
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    FModel.SetPicture(urls.first().toLocalFile());
    e->acceptProposedAction();
}

bool TMakerWindow::eventFilter(QObject* watched, QEvent* e) {
    // contentsRect leaves out the frame, so the preview fits inside it. The event is passed on
    // afterwards, as the label still has to handle its own resize.
    if (watched == PreviewLabel && e->type() == QEvent::Resize)
        FModel.SetPreviewBox(PreviewLabel->contentsRect().size());
    return QMainWindow::eventFilter(watched, e);
}

// Chooses between three states: an image to show, no picture chosen, or a picture chosen whose
// preview has not arrived yet.
void TMakerWindow::ShowPreview() {
    const TCutPreview& p = FModel.Preview();
    if (!p.Image.isNull()) {
        PreviewLabel->setPixmap(QPixmap::fromImage(p.Image));
    } else if (FModel.PicturePath().isEmpty()) {
        PreviewLabel->setText(QStringLiteral("Choose a picture, or drop one here."));
    } else {
        PreviewLabel->setText(QStringLiteral("Reading the picture..."));
    }
    QString grid = FModel.GridText();
    // While the picture is still being read, the preview label may say so already; the cutting
    // note waits until there is something to cut.
    if (FModel.PreviewPending() && FModel.PictureReady()) grid += QStringLiteral("  (cutting...)");
    GridLabel->setText(grid);
    // An empty text clears the notice left by an earlier picture or piece count that did need
    // scaling.
    SizeLabel->setText(p.Scaled ? QStringLiteral("The picture will be scaled down to %1 \u00d7 %2 pixels, the largest "
                                                 "the player cuts into these pieces.")
                                      .arg(p.Width)
                                      .arg(p.Height)
                                : QString());
}

// Also refreshes the song's name and buttons, which have no signal of their own here, so a change
// of song shows when problemsChanged arrives.
void TMakerWindow::ShowProblems() {
    const QStringList problems = FModel.Problems();
    ProblemsLabel->setText(problems.join('\n'));
    // Problems do not disable the button; only a running save does. Pressing it with problems left
    // makes SaveGift name the first one.
    SaveButton->setEnabled(!FModel.Saving());
    PlayButton->setEnabled(!FModel.SongPath().isEmpty());
    StopButton->setEnabled(!FModel.SongPath().isEmpty());
    SongLabel->setText(FModel.SongPath().isEmpty() ? QStringLiteral("No song")
                                                   : QFileInfo(FModel.SongPath()).fileName());
}

}  // namespace pzm
