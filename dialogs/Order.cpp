#include "dialogs/Order.h"

#include <QLabel>

namespace pzm {

TOrderDlg::TOrderDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Order Form"));
    setFixedSize(595, 598);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(17);
    setFont(f);

    Label8 = new QLabel(QStringLiteral("I obtained my copy from:"), this);
    Label8->move(24, 500);
    Label8->adjustSize();
    Distrib = new QLabel(this);
    Distrib->setGeometry(300, 500, 271, Label8->height());
    Distrib->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TOrderDlg::SetObtainedFrom(const QString& text) { Distrib->setText(text); }

}  // namespace pzm
