#pragma once
// The splash window: the product banner, the gift's banner and the author's
// opening (or closing) message, shown at start and again at close.

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pzm {

class TSplashForm : public QDialog {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);

    void SetBanner(const QString& text);
    // The banner of a gift made by that authoring version ("v3.2").
    static QString GiftBanner(const QString& creatorVersion);
    // An empty text hides Memo1 and shortens the panel and the window by
    // Memo1's height + 6; a text shows it again at full height.
    void SetMessage(const QString& text, const QColor& back, const QFont& font, const QColor& textColor);
    void SetButtonsEnabled(bool enabled);
    void SetStayOnTop(bool onTop);
    // The closing variant: OkBtn reads "&Close" and closes; Escape too.
    void MakeCloseButton();

    QFrame* Panel1;
    QLabel* Product;
    QLabel* ProductShad;
    QLabel* Version;
    QFrame* GiftPanel;
    QLabel* GiftLab;
    QPushButton* WebBtn;
    QPushButton* OrderBtn;
    QPushButton* OkBtn;
    QPlainTextEdit* Memo1;

signals:
    void webClicked();
    void orderClicked();
    // After each paint of the window (the start-up marks take the welcome's first).
    void painted();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QLabel* PlayPicture;  // right of OkBtn's caption
    bool FMessageShown = true;
};

}  // namespace pzm
