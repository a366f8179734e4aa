#pragma once
// A dialog whose controls are made before its first show or when code first
// reaches one of them (TLazyParts), not with the dialog: the start makes
// every dialog, and most are never opened.

#include <QDialog>

#include "dialogs/LazyParts.h"

namespace pzm {

class TLazyDialog : public QDialog {
public:
    void setVisible(bool visible) override;

protected:
    explicit TLazyDialog(QWidget* parent);
    // Makes the controls, once; the window's own settings (caption, size,
    // font) are made with the dialog.
    virtual void MakeControls() = 0;

    TLazyParts FParts;
};

}  // namespace pzm
