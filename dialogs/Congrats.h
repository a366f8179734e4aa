#pragma once
// The congratulations dialog, shown when the puzzle is solved.

#include "dialogs/LazyDialog.h"

class QLabel;
class QPushButton;

namespace pzm {

class TCongratsDlg : public TLazyDialog {
    Q_OBJECT
public:
    explicit TCongratsDlg(QWidget* parent = nullptr);

    TPart<QLabel> ProgramIcon{FParts};
    TPart<QLabel> TitleShad{FParts};
    TPart<QLabel> Title{FParts};
    TPart<QLabel> JigStatus{FParts};  // the congratulation text, word-wrapped
    TPart<QPushButton> OKBtn{FParts};

protected:
    void MakeControls() override;
};

}  // namespace pzm
