#pragma once
// The about-this-jigsaw dialog: the gift's title, creator, statistics,
// solving status and description.

#include <QString>

#include "dialogs/LazyDialog.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pzm {

class TAboutJigDlg : public TLazyDialog {
    Q_OBJECT
public:
    explicit TAboutJigDlg(QWidget* parent = nullptr);

    void SetGift(const QString& title, const QString& creator, const QString& description);

    TPart<QGroupBox> GroupBox1{FParts};
    TPart<QLabel> Label4{FParts};
    TPart<QLabel> TitleName{FParts};
    TPart<QLabel> Label5{FParts};
    TPart<QLabel> CreatorName{FParts};
    TPart<QLabel> Label6{FParts};
    TPart<QLabel> PuzzleStats{FParts};
    TPart<QLabel> CreationStats{FParts};
    TPart<QLabel> Label1{FParts};
    TPart<QLabel> JigStatus{FParts};
    TPart<QGroupBox> GroupBox2{FParts};
    TPart<QPlainTextEdit> Memo1{FParts};
    TPart<QPushButton> OKBtn{FParts};

protected:
    void MakeControls() override;
    void showEvent(QShowEvent* e) override;

private:
    // The gift's texts, kept until the controls are made.
    QString FTitle, FCreator, FDescription;
};

}  // namespace pzm
