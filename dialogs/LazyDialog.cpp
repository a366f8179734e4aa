/*
 * Runs MakeControls before QDialog shows the window; hiding an unmade dialog makes nothing.
 */
#include "dialogs/LazyDialog.h"

namespace pzm {

TLazyDialog::TLazyDialog(QWidget* parent) : QDialog(parent), FParts([this] { MakeControls(); }) {}

void TLazyDialog::setVisible(bool visible) {
    if (visible) FParts.Ensure();
    QDialog::setVisible(visible);
}

}  // namespace pzm
