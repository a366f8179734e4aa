#include "dialogs/Solve.h"

#include "dialogs/QtTypes.h"

namespace pzm {

TSolveDlg::TSolveDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Set speed"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(182, 94);
    move(14, 334);
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 14, true));
}

}  // namespace pzm
