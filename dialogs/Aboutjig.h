#pragma once
// The about-this-jigsaw dialog: the gift's title, creator, statistics,
// solving status and description.

#include <QDialog>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pzm {

class TAboutJigDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAboutJigDlg(QWidget* parent = nullptr);

    void SetGift(const QString& title, const QString& creator, const QString& description);

    QGroupBox* GroupBox1;
    QLabel* Label4;
    QLabel* TitleName;
    QLabel* Label5;
    QLabel* CreatorName;
    QLabel* Label6;
    QLabel* PuzzleStats;
    QLabel* CreationStats;
    QLabel* Label1;
    QLabel* JigStatus;
    QGroupBox* GroupBox2;
    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace pzm
