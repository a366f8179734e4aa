#pragma once
// The order form: filled in by the user, checked field by field, and printed
// for mailing; Online Mall opens the maker's shop in the web browser.

#include <QString>
#include <memory>

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QToolButton;

namespace pzm {

class TOrderDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOrderDlg(QWidget* parent = nullptr);
    ~TOrderDlg() override;

    // The text beside "I obtained my copy from:".
    void SetObtainedFrom(const QString& text);

    // Dollars to enclose: the checked editions and shipping.
    int Total() const;
    // The form on a white background, drawn at the printer's resolution and
    // scaled to fit its page. False when the printer could not be started or finished.
    bool PrintForm(QPrinter& printer);
    // The printer that Setup... sets up and Print prints to, made on first
    // use: finding the system's printers loads the print plugin, which is too
    // slow for the program's start.
    QPrinter& Printer();

    QLabel* Product = nullptr;
    QLabel* ProductShad = nullptr;
    QLabel* Version = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Name = nullptr;
    QLineEdit* Address = nullptr;
    QLineEdit* City = nullptr;
    QLineEdit* Zip = nullptr;
    QLineEdit* Country = nullptr;
    QLineEdit* Phone = nullptr;
    QLineEdit* Email = nullptr;
    QCheckBox* CheckBoxSE = nullptr;  // the download edition on newer systems
    QCheckBox* CheckBoxDL = nullptr;  // hidden on newer systems
    QCheckBox* CheckBoxCD = nullptr;
    QCheckBox* CheckBoxSH = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* TotalText = nullptr;
    QLabel* ProdCode = nullptr;
    QLabel* Label8 = nullptr;   // "I obtained my copy from:"
    QLabel* Distrib = nullptr;  // the gift's creator, right-aligned
    QLineEdit* Source = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QToolButton* OnlineBtn = nullptr;
    QPushButton* SetupBtn = nullptr;

signals:
    // The printed-form sound (wave 2), played whatever the Sound option.
    void playWave(int n);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void UpdateTotal();
    void CheckBoxSEClick();
    void PrintBtnClick();
    // The checks before printing; false leaves the form open with the
    // named field focused.
    bool Validate();
    // A file for the PDF when no printer is installed; false if the user
    // cancelled the chooser.
    bool ChoosePdfFile();
    void SetBackground(const QColor& c);

    std::unique_ptr<QPrinter> FPrinter;
};

}  // namespace pzm
