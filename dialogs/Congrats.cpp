/*
 * Builds a fixed-size dialog once, in its constructor: a raised panel with a picture, a two-tone
 * heading and a text label, and below it an OK button that closes the dialog as accepted. The text
 * label is left empty here, for other code to fill through its public pointer.
 */
#include "dialogs/Congrats.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "dialogs/About.h"
#include "dialogs/QtTypes.h"

namespace pzm {

TCongratsDlg::TCongratsDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("You solved it!"));
    setFixedSize(373, 266);
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 14, true));

    auto* panel = new QFrame(this);
    panel->setGeometry(8, 8, 357, 204);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);

    ProgramIcon = new QLabel(panel);
    ProgramIcon->setGeometry(2, 2, 120, 120);
    ProgramIcon->setPixmap(ProgramPicture(120));

    const QFont titleFont = PixelFont(QStringLiteral("Times New Roman"), 30, true);
    auto makeTitle = [&](int x, int y, const QColor& color) {
        auto* l = new QLabel(QStringLiteral("Congratulations!"), panel);
        l->setFont(titleFont);
        l->setGeometry(x, y, 357 - 124 - 4, 40);
        l->setAlignment(Qt::AlignCenter);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, color);
        l->setPalette(pal);
        return l;
    };
    // Siblings stack in the order they are made, so the white copy has to come first: it lies one
    // pixel up and left, behind the blue one.
    TitleShad = makeTitle(123, 9, Qt::white);
    Title = makeTitle(124, 10, Qt::blue);

    JigStatus = new QLabel(panel);
    JigStatus->setGeometry(357 - 209 - 12, 60, 209, 97);
    JigStatus->setWordWrap(true);
    JigStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setGeometry((373 - 96) / 2, 222, 96, 33);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace pzm
