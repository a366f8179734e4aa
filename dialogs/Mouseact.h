#pragma once
// The mouse dialog: which mapping of the mouse buttons the board uses.

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace pzm {

class TMouseDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMouseDlg(QWidget* parent = nullptr);

    int ItemIndex() const;  // 0 "Default", 1 "Alternative"
    void SetItemIndex(int index);

    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* DefaultItem = nullptr;
    QRadioButton* AlternativeItem = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
private:
    QButtonGroup* FItems = nullptr;
};

}  // namespace pzm
