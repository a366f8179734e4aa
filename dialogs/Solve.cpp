#include "dialogs/Solve.h"

namespace pzm {

TSolveDlg::TSolveDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Set speed"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(182, 94);
    move(14, 334);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(14);
    f.setBold(true);
    setFont(f);
}

}  // namespace pzm
