/*
 * Builds a fixed-size window that lists mouse actions beside their effects, in two titled boxes
 * above an OK button. The constructor does all the work: a local helper turns a table of text
 * pairs into a group box with two labels a row, and moves a running top down so that the next box
 * lands below. A new pair in a table makes its box taller, but the window does not grow with it.
 */
#include "dialogs/Quickhlp.h"

#include <utility>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "dialogs/QtTypes.h"

namespace pzm {

namespace {

using TPair = std::pair<const char*, const char*>;

constexpr TPair kOverPiece[] = {
    {"Left mouse", "Move piece"},
    {"Right mouse", "Piece popup menu"},
    {"Shift+left mouse", "Fetch neighbor"},
    {"Shift+right mouse", "Show neighbor"},
    {"Ctrl+left mouse", "Rotate piece left"},
    {"Ctrl+right mouse", "Rotate piece right"},
};
constexpr TPair kOverBoard[] = {
    {"Left mouse", "Drag box to select pieces"},
    {"Right mouse", "Board popup menu"},
};

constexpr int kBoxLeft = 10;
constexpr int kBoxWidth = 370;
constexpr int kRowHeight = 28;
constexpr int kFirstRow = 26;  // below the group box's title
constexpr int kInset = 14;

}  // namespace

TQuickHelpDlg::TQuickHelpDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Quick help"));
    setFixedSize(390, 384);
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 13));

    int top = 10;
    // Six rows give a height of 26 + 6 * 28 + 6 = 200, so the second box starts at 10 + 200 + 10 =
    // 220 and, with two rows, ends at 308. The OK button starts at 337: one more row still fits,
    // two would overlap it.
    auto addBox = [&](const char* title, const auto& rows) {
        const int count = static_cast<int>(std::size(rows));
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        box->setGeometry(kBoxLeft, top, kBoxWidth, kFirstRow + count * kRowHeight + 6);
        int y = kFirstRow;
        for (const TPair& row : rows) {
            auto* action = new QLabel(QString::fromLatin1(row.first), box);
            action->move(kInset, y);
            // Sized to its text, as the labels are measured when the window is made.
            action->adjustSize();
            auto* effect = new QLabel(QString::fromLatin1(row.second), box);
            effect->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Needs the action label's measured height, so it must follow adjustSize.
            effect->setGeometry(kBoxWidth / 2, y, kBoxWidth / 2 - kInset, action->height());
            ActionLabels.append(action);
            EffectLabels.append(effect);
            y += kRowHeight;
        }
        top += box->height() + 10;
        return box;
    };
    GroupBox1 = addBox("Mouse click over piece", kOverPiece);
    GroupBox2 = addBox("Mouse click over board", kOverBoard);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setGeometry((390 - 96) / 2, 384 - 33 - 14, 96, 33);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace pzm
