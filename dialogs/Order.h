#pragma once
// The order form: filled in by the user, checked field by field, and printed
// for mailing; Online Mall opens the maker's shop in the web browser.

#include <QString>
#include <memory>

#include "dialogs/LazyDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QToolButton;

namespace pzm {

class TOrderDlg : public TLazyDialog {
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

    TPart<QLabel> Product{FParts};
    TPart<QLabel> ProductShad{FParts};
    TPart<QLabel> Version{FParts};
    TPart<QLabel> Label9{FParts};
    TPart<QLineEdit> Name{FParts};
    TPart<QLineEdit> Address{FParts};
    TPart<QLineEdit> City{FParts};
    TPart<QLineEdit> Zip{FParts};
    TPart<QLineEdit> Country{FParts};
    TPart<QLineEdit> Phone{FParts};
    TPart<QLineEdit> Email{FParts};
    TPart<QCheckBox> CheckBoxSE{FParts};  // the download edition on newer systems
    TPart<QCheckBox> CheckBoxDL{FParts};  // hidden on newer systems
    TPart<QCheckBox> CheckBoxCD{FParts};
    TPart<QCheckBox> CheckBoxSH{FParts};
    TPart<QPlainTextEdit> Memo1{FParts};
    TPart<QLabel> TotalText{FParts};
    TPart<QLabel> ProdCode{FParts};
    TPart<QLabel> Label8{FParts};   // "I obtained my copy from:"
    TPart<QLabel> Distrib{FParts};  // the gift's creator, right-aligned
    TPart<QLineEdit> Source{FParts};
    TPart<QPushButton> PrintBtn{FParts};
    TPart<QPushButton> CancelBtn{FParts};
    TPart<QToolButton> OnlineBtn{FParts};
    TPart<QPushButton> SetupBtn{FParts};

signals:
    // The printed-form sound (wave 2), played whatever the Sound option.
    void playWave(int n);

protected:
    void MakeControls() override;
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
    // The text beside "I obtained my copy from:", kept until the controls are made.
    QString FObtainedFrom;
};

}  // namespace pzm
