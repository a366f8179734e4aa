#pragma once
// The order form: filled in by the user, checked field by field, and printed
// for mailing; Online Mall opens the maker's shop in the web browser.

#include <QDialog>
#include <memory>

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
    // The form's image on a white background, scaled to fit the printer's
    // page. False when the printer could not be started or finished.
    bool PrintForm(QPrinter& printer);
    // The printer that Setup... sets up and Print prints to, made on first
    // use: finding the system's printers loads the print plugin, which is too
    // slow for the program's start.
    QPrinter& Printer();

    QLabel* Product;
    QLabel* ProductShad;
    QLabel* Version;
    QLabel* Label9;
    QLineEdit* Name;
    QLineEdit* Address;
    QLineEdit* City;
    QLineEdit* Zip;
    QLineEdit* Country;
    QLineEdit* Phone;
    QLineEdit* Email;
    QCheckBox* CheckBoxSE;  // the download edition on newer systems
    QCheckBox* CheckBoxDL;  // hidden on newer systems
    QCheckBox* CheckBoxCD;
    QCheckBox* CheckBoxSH;
    QPlainTextEdit* Memo1;
    QLabel* TotalText;
    QLabel* ProdCode;
    QLabel* Label8;   // "I obtained my copy from:"
    QLabel* Distrib;  // the gift's creator, right-aligned
    QLineEdit* Source;
    QPushButton* PrintBtn;
    QPushButton* CancelBtn;
    QToolButton* OnlineBtn;
    QPushButton* SetupBtn;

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
