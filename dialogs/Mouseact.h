#pragma once
// The mouse dialog: which mapping of the mouse buttons the board uses.

#include "dialogs/LazyDialog.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace pzm {

class TMouseDlg : public TLazyDialog {
    Q_OBJECT
public:
    explicit TMouseDlg(QWidget* parent = nullptr);

    int ItemIndex() const;  // 0 "Default", 1 "Alternative"
    void SetItemIndex(int index);

    TPart<QGroupBox> RadioGroup1{FParts};
    TPart<QRadioButton> DefaultItem{FParts};
    TPart<QRadioButton> AlternativeItem{FParts};
    TPart<QPushButton> OKBtn{FParts};
    TPart<QPushButton> CancelBtn{FParts};
    TPart<QPushButton> HelpBtn{FParts};

protected:
    void MakeControls() override;

private:
    TPart<QButtonGroup> FItems{FParts};
};

}  // namespace pzm
