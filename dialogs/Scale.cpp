/*
 * Lets the user choose a piece size in per cent with a scroll bar and previews it on a small
 * canvas. Each change of the bar redraws the canvas, tests the scale against the pieces and either
 * keeps it or returns the bar to the last accepted position, which outlives the dialog. The pieces
 * should be set before the scale, since without them no scale is refused.
 */
#include "dialogs/Scale.h"

#include <cstdint>

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include "dialogs/QtTypes.h"
#include "pieces/Pieces.h"

namespace pzm {

namespace {

// The scroll bar's position when the dialog is made, per cent.
constexpr int kStartScale = 100;

// Shared by every piece size dialog of the run, as the scroll bar's last
// position that gave a usable piece.
int gLastAcceptedScale = kStartScale;

QPushButton* MakeButton(QWidget* parent, const QString& text, int x, int y) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(x, y, 96, 33);
    return b;
}

}  // namespace

TPreviewBox::TPreviewBox(const TColorBitmap& canvas, QWidget* parent) : QWidget(parent), FCanvas(canvas) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPreviewBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, ToQImage(FCanvas));
}

TPieceSizeDlg::TPieceSizeDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Set Piece Size"));
    setFixedSize(351, 220);
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 14, true));

    Panel1 = new QFrame(this);
    Panel1->setGeometry(8, 11, 217, 198);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);
    // The panel less its 2-pixel frame on each side, 213 by 194. It is sized before the paint box,
    // which takes its geometry from it.
    FCanvas.SetSize(217 - 4, 198 - 4);
    PaintBox1 = new TPreviewBox(FCanvas, Panel1);
    PaintBox1->setGeometry(2, 2, FCanvas.Width(), FCanvas.Height());

    Label1 = new QLabel(QStringLiteral("Set size:"), this);
    Label1->move(241, 152);

    Panel2 = new QFrame(this);
    Panel2->setGeometry(241, 178, 96, 31);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setLineWidth(1);
    LabelScale = new QLabel(Panel2);
    LabelScale->move(48, 7);
    LabelScale->setToolTip(QStringLiteral("Piece size"));
    LabelScale->setStatusTip(QStringLiteral("Change piece scale factor"));
    ScrollBarScale = new QScrollBar(Qt::Horizontal, Panel2);
    ScrollBarScale->setGeometry(3, 3, 38, 25);
    ScrollBarScale->setRange(10, 300);
    ScrollBarScale->setSingleStep(10);
    ScrollBarScale->setPageStep(20);
    ScrollBarScale->setValue(kStartScale);
    ScrollBarScale->setFocusPolicy(Qt::NoFocus);

    OKBtn = MakeButton(this, QStringLiteral("OK"), 241, 10);
    OKBtn->setDefault(true);
    OKBtn->setStatusTip(QStringLiteral("Press OK to apply the new size"));
    CancelBtn = MakeButton(this, QStringLiteral("Cancel"), 241, 49);
    HelpBtn = MakeButton(this, QStringLiteral("&Help"), 241, 89);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only now, because setRange moves the bar from 0 to 10 and setValue then to 100;
    // either would run the slot and overwrite the shared position left by an earlier dialog.
    connect(ScrollBarScale, &QScrollBar::valueChanged, this, &TPieceSizeDlg::ScrollBarScaleChange);

    LabelScale->setText(QStringLiteral("%1%").arg(ScrollBarScale->value()));
    LabelScale->adjustSize();
}

// Keeps only the pointer, so the pieces must outlive their use here. Nothing is redrawn or tested
// until the bar moves or the dialog is shown.
void TPieceSizeDlg::SetPuzzle(const TPieces* pieces) { FPieces = pieces; }

int TPieceSizeDlg::Scale() const { return ScrollBarScale->value(); }

// The bar clamps the value to 10..300, and a change runs the same test as a move by the user, so
// Scale() may afterwards differ from what was asked.
void TPieceSizeDlg::SetScale(int scale) { ScrollBarScale->setValue(scale); }

void TPieceSizeDlg::HideHelp() { HelpBtn->hide(); }

// Updated as the bar moves, not when OK is pressed.
int TPieceSizeDlg::LastAcceptedScale() { return gLastAcceptedScale; }

void TPieceSizeDlg::ResetLastAcceptedScale(int scale) { gLastAcceptedScale = scale; }

bool TPieceSizeDlg::CellsInRange(int scale) const {
    // Without a cut there is no cell to measure: every scale is accepted.
    return FPieces == nullptr || FPieces->PieceSizeInRange(scale);
}

void TPieceSizeDlg::DrawPreview(int scale) {
    const QColor brush = palette().color(QPalette::Window);
    FCanvas.Fill(FCanvas.Bounds(), Rgb32(brush.red(), brush.green(), brush.blue()));
    // The fill has already wiped the previous piece, so a refused scale shows bare background. The
    // null test is needed because CellsInRange also accepts when there are no pieces.
    if (FPieces != nullptr && CellsInRange(scale)) FPieces->DrawSizePreview(FCanvas, scale);
    PaintBox1->update();
}

void TPieceSizeDlg::ScrollBarScaleChange() {
    const int scale = ScrollBarScale->value();
    DrawPreview(scale);
    // Springs back; setting the last position runs this again for it.
    if (!CellsInRange(scale)) ScrollBarScale->setValue(gLastAcceptedScale);
    // Read from the bar again, not from scale: if 250 is refused after 100, the nested run has put
    // the bar back to 100, and storing 250 would lose that.
    gLastAcceptedScale = ScrollBarScale->value();
    LabelScale->setText(QStringLiteral("%1%").arg(gLastAcceptedScale));
    LabelScale->adjustSize();
}

void TPieceSizeDlg::showEvent(QShowEvent* e) {
    Label1->adjustSize();
    LabelScale->setText(QStringLiteral("%1%").arg(ScrollBarScale->value()));
    LabelScale->adjustSize();
    // Setting the bar to the value it already has sends no signal, so the preview is drawn at each
    // showing.
    DrawPreview(ScrollBarScale->value());
    QDialog::showEvent(e);
}

}  // namespace pzm
