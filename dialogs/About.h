#pragma once
// The about box: the program's picture, name, version and notice.

#include <QPixmap>

#include "dialogs/LazyDialog.h"

class QLabel;
class QPushButton;

namespace pzm {

// The program's picture (a jigsaw piece over a landscape), square, in
// logical pixels; also shown by the congratulations dialog.
QPixmap ProgramPicture(int size);

class TAboutBox : public TLazyDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    TPart<QLabel> ProgramIcon{FParts};
    TPart<QLabel> ProductShad{FParts};
    TPart<QLabel> ProductName{FParts};
    TPart<QLabel> Version{FParts};
    TPart<QLabel> Copyright{FParts};
    TPart<QLabel> Comment{FParts};
    TPart<QPushButton> OKButton{FParts};

protected:
    void MakeControls() override;
};

}  // namespace pzm
