#pragma once
// The auto-solve speed dialog.

#include <QDialog>

namespace pzm {

class TSolveDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSolveDlg(QWidget* parent = nullptr);
};

}  // namespace pzm
