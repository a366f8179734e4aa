/*
 * Draws the piece-shaped picture in code and builds a fixed-size dialog around it. ProgramPicture
 * paints a landscape clipped to the path from PieceOutline, then strokes that same path as a
 * border. The constructor places its widgets by hand in pixels and asks for the picture at its
 * label's size. Qt's parent links own the widgets, so nothing here deletes them.
 */
#include "dialogs/About.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "dialogs/MakerTexts.h"
#include "dialogs/QtTypes.h"

namespace pzm {

namespace {

// One jigsaw piece with a knob on the right and at the bottom, in a unit
// square (knobs reach beyond it), scaled by the painter.
QPainterPath PieceOutline() {
    QPainterPath path;
    path.moveTo(0.1, 0.1);
    path.lineTo(0.8, 0.1);
    path.lineTo(0.8, 0.35);
    // Both control points lie at x = 0.98, so the knob peaks at 0.8 + 0.75 * 0.18 = 0.935.
    path.cubicTo(0.98, 0.28, 0.98, 0.62, 0.8, 0.55);
    path.lineTo(0.8, 0.8);
    path.lineTo(0.55, 0.8);
    path.cubicTo(0.62, 0.98, 0.28, 0.98, 0.35, 0.8);
    path.lineTo(0.1, 0.8);
    path.closeSubpath();
    return path;
}

}  // namespace

QPixmap ProgramPicture(int size) {
    QPixmap pm(size, size);
    // A new pixmap starts with undefined pixels; this clears them and leaves the area around the
    // piece see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are fractions of the picture's side, so the drawing suits any
    // positive size.
    p.scale(size, size);

    const QPainterPath piece = PieceOutline();
    // A lake under a summer sky inside the piece.
    p.setClipPath(piece);
    QLinearGradient sky(0, 0, 0, 0.55);
    sky.setColorAt(0, QColor(70, 130, 220));
    sky.setColorAt(1, QColor(190, 220, 255));
    p.fillRect(QRectF(0, 0, 1, 0.55), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 40));
    p.drawEllipse(QPointF(0.65, 0.25), 0.08, 0.08);
    p.setBrush(QColor(40, 120, 50));
    QPainterPath hills;
    hills.moveTo(0, 0.6);
    hills.cubicTo(0.25, 0.35, 0.45, 0.4, 0.6, 0.55);
    hills.cubicTo(0.75, 0.45, 0.9, 0.45, 1, 0.55);
    hills.lineTo(1, 1);
    hills.lineTo(0, 1);
    hills.closeSubpath();
    p.drawPath(hills);
    p.setBrush(QColor(30, 90, 170));
    // Painted after the hills, so it covers their lower part.
    p.drawRect(QRectF(0, 0.68, 1, 0.4));
    // The border is centred on the path; with the clip still set, its outer half would be cut off.
    p.setClipping(false);

    QPen outline(QColor(60, 40, 20));
    // The painter scales pen widths too: at size 120 this is 1/60 of a unit, which comes out as 2
    // pixels.
    outline.setWidthF(2.0 / size);
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    p.drawPath(piece);
    return pm;
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Pazzelmoor Gift"));
    setFixedSize(397, 216);
    setFont(PixelFont(QStringLiteral("Arial"), 13));

    // A raised inner bevel inside a lowered outer one.
    auto* outer = new QFrame(this);
    outer->setGeometry(8, 8, 381, 153);
    outer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->setLineWidth(1);
    auto* panel = new QFrame(outer);
    // Inset by the outer frame's 1-pixel line on each side: 381 - 2 = 379 and 153 - 2 = 151.
    panel->setGeometry(1, 1, 379, 151);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);

    ProgramIcon = new QLabel(panel);
    ProgramIcon->setGeometry(10, 10, 120, 120);
    ProgramIcon->setPixmap(ProgramPicture(120));

    const QFont productFont = PixelFont(QStringLiteral("Times New Roman"), 22, true, true);
    auto makeName = [&](int x, const QColor& color) {
        auto* l = new QLabel(QStringLiteral("Pazzelmoor Gift"), panel);
        // The font must be set before adjustSize, which measures the text with it.
        l->setFont(productFont);
        l->move(x, 12);
        l->adjustSize();
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, color);
        l->setPalette(pal);
        return l;
    };
    // Created first, because later siblings stack on top: the red name covers this white copy,
    // which shows one pixel to its right.
    ProductShad = makeName(143, Qt::white);
    ProductName = makeName(142, Qt::red);

    Version = new QLabel(QStringLiteral("Version 1.1"), panel);
    Version->move(142, 50);
    Version->adjustSize();
    Copyright = new QLabel(QString::fromUtf8("Copyright \u00A9 the Pazzelmoor team"), panel);
    Copyright->move(142, 74);
    Copyright->adjustSize();
    Comment = new QLabel(QStringLiteral("A jigsaw puzzle to give away.\n") + QString::fromUtf8(maker::kWebSite), panel);
    Comment->setGeometry(142, 98, 228, 40);
    Comment->setWordWrap(true);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    const QFont okFont = PixelFont(QStringLiteral("MS Sans Serif"), 15, true);
    OKButton->setFont(okFont);
    // Centred across the dialog; integer division gives x = 150.
    OKButton->setGeometry((397 - 96) / 2, 172, 96, 33);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace pzm
