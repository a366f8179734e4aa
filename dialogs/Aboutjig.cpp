#include "dialogs/Aboutjig.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "dialogs/QtTypes.h"

namespace pzm {

namespace {

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

constexpr int kValueLeft = 80;
const QColor kNavy(0, 0, 128);

}  // namespace

TAboutJigDlg::TAboutJigDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About this jigsaw"));
    setFixedSize(390, 442);
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 14, true));

    GroupBox1 = new QGroupBox(QStringLiteral("Information"), this);
    GroupBox1->setGeometry(11, 10, 368, 200);
    Label4 = MakeLabel(GroupBox1, QStringLiteral("Title:"), 12, 26);
    TitleName = MakeLabel(GroupBox1, QString(), kValueLeft, 26);
    Label5 = MakeLabel(GroupBox1, QStringLiteral("Creator:"), 12, 50);
    CreatorName = MakeLabel(GroupBox1, QString(), kValueLeft, 50);
    Label6 = MakeLabel(GroupBox1, QStringLiteral("Info:"), 12, 74);
    PuzzleStats = MakeLabel(GroupBox1, QString(), kValueLeft, 74);
    CreationStats = MakeLabel(GroupBox1, QString(), kValueLeft, 98);
    Label1 = MakeLabel(GroupBox1, QStringLiteral("Status:"), 12, 140);
    JigStatus = new QLabel(GroupBox1);
    JigStatus->setGeometry(368 - 281 - 8, 140, 281, 49);
    JigStatus->setWordWrap(true);
    JigStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    GroupBox2 = new QGroupBox(QStringLiteral("Description"), this);
    GroupBox2->setGeometry(11, 226, 368, 161);
    Memo1 = new QPlainTextEdit(GroupBox2);
    Memo1->setGeometry(8, 22, 368 - 16, 161 - 30);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QFont memoFont = PixelFont(QStringLiteral("MS Sans Serif"), 13, true);
    Memo1->setFont(memoFont);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setGeometry(147, 400, 96, 33);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutJigDlg::SetGift(const QString& title, const QString& creator, const QString& description) {
    TitleName->setText(title);
    CreatorName->setText(creator);
    Memo1->setPlainText(description);
}

void TAboutJigDlg::showEvent(QShowEvent* e) {
    for (QLabel* l : {Label4, TitleName, Label5, CreatorName, Label6, PuzzleStats, CreationStats, Label1})
        l->adjustSize();
    // Navy on a white box; on a scheme whose window colour is not white the
    // scheme's own text colour stays readable.
    const QPalette app = QGuiApplication::palette();
    const QColor text = app.color(QPalette::Base) == QColor(Qt::white) ? kNavy : app.color(QPalette::Text);
    QPalette pal = Memo1->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Text, text);
    Memo1->setPalette(pal);
    QDialog::showEvent(e);
}

}  // namespace pzm
