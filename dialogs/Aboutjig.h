/*
 * A dialog that is filled first and laid out when shown. SetGift covers the title, creator and
 * description; callers set the statistics and status labels directly, before showing.
 */
#pragma once
// The about-this-jigsaw dialog: the gift's title, creator, statistics,
// solving status and description.

#include <QString>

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

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* TitleName = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* CreatorName = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* PuzzleStats = nullptr;
    QLabel* CreationStats = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* JigStatus = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    // Refits the value labels to the caption widths at each showing, so text changed while the
    // dialog is visible keeps its old geometry.
    void showEvent(QShowEvent* e) override;
};

}  // namespace pzm
