#pragma once
// The order form.

#include <QDialog>

class QLabel;

namespace pzm {

class TOrderDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOrderDlg(QWidget* parent = nullptr);

    // The text beside "I obtained my copy from:".
    void SetObtainedFrom(const QString& text);

    QLabel* Label8;   // "I obtained my copy from:"
    QLabel* Distrib;  // the gift's creator, right-aligned
};

}  // namespace pzm
