/*
 * Offers two exclusive radio choices and hands the pick back as a number. The button group's ids
 * are the link: the constructor assigns them, ItemIndex() reads the checked one and SetItemIndex()
 * finds a button by them. Cancel closes the dialog without undoing a changed choice.
 */
#include "dialogs/Mouseact.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/QtTypes.h"

namespace pzm {

TMouseDlg::TMouseDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Choose mouse action"));
    setFixedSize(294, 134);
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 14, true));

    RadioGroup1 = new QGroupBox(QStringLiteral("Mouse action"), this);
    RadioGroup1->setGeometry(12, 11, 151, 86);
    DefaultItem = new QRadioButton(QStringLiteral("Default"), RadioGroup1);
    DefaultItem->setGeometry(10, 26, 135, 22);
    AlternativeItem = new QRadioButton(QStringLiteral("Alternative"), RadioGroup1);
    AlternativeItem->setGeometry(10, 52, 135, 22);
    FItems = new QButtonGroup(this);
    FItems->addButton(DefaultItem, 0);
    FItems->addButton(AlternativeItem, 1);
    DefaultItem->setChecked(true);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setGeometry(187, 11, 96, 33);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setGeometry(187, 50, 96, 33);
    // There is no help file: the Help button does nothing.
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    HelpBtn->setGeometry(187, 90, 96, 33);
    // Keeps Help from becoming the default button when it has the focus, so Enter still presses OK
    // there.
    HelpBtn->setAutoDefault(false);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

int TMouseDlg::ItemIndex() const { return FItems->checkedId(); }

void TMouseDlg::SetItemIndex(int index) {
    // An index without a button, such as 2, leaves the choice as it was; the exclusive group
    // unchecks the other button itself.
    if (QAbstractButton* b = FItems->button(index)) b->setChecked(true);
}

}  // namespace pzm
