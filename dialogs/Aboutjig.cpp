#include "dialogs/Aboutjig.h"

#include <algorithm>
#include <initializer_list>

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

// The values start this far right of the widest caption, and keep this far
// from the group box's right edge.
constexpr int kCaptionLeft = 12;
constexpr int kCaptionGap = 8;
constexpr int kRightMargin = 10;
constexpr int kGroupWidth = 368;
constexpr int kValueLeft = 80;

// A text too wide for its label wraps onto at most `lines` lines and ends in
// "…" where even those are too few; the whole text is then its tool tip. The
// label remembers what it was given, so that a later showing starts from the
// whole text again unless someone has set a new one.
void FitText(QLabel* l, int left, int width, int lines) {
    static const char* const kWhole = "wholeText";
    static const char* const kShown = "shownText";
    const QString whole = l->text() == l->property(kShown).toString() ? l->property(kWhole).toString() : l->text();
    const QFontMetrics fm = l->fontMetrics();
    const int lineHeight = fm.lineSpacing();
    // A wrapped label is a little taller than its lines.
    const int maxHeight = lines * lineHeight + lineHeight / 2;
    l->setWordWrap(lines > 1);
    QString shown = whole;
    l->setText(shown);
    // Shorter by a word at a time until the wrapped text fits.
    while (fm.horizontalAdvance(shown) > width && (lines == 1 || l->heightForWidth(width) > maxHeight)) {
        if (lines == 1) {
            shown = fm.elidedText(whole, Qt::ElideRight, width);
            break;
        }
        const qsizetype blank = shown.lastIndexOf(QLatin1Char(' '), shown.size() - 3);
        shown = (blank > 0 ? shown.left(blank) : shown.left(shown.size() - 2)) + QChar(0x2026);
        l->setText(shown);
    }
    l->setText(shown);
    l->setProperty(kWhole, whole);
    l->setProperty(kShown, shown);
    l->setToolTip(shown == whole ? QString() : whole);
    const int height = lines > 1 ? std::min(l->heightForWidth(width), maxHeight) : l->sizeHint().height();
    l->setGeometry(left, l->y(), width, std::max(height, lineHeight));
}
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
    // The captions at their own sizes; the values right of the widest one,
    // each cut to the room left in the group box.
    int valueLeft = 0;
    for (QLabel* l : std::initializer_list<QLabel*>{Label4, Label5, Label6, Label1}) {
        l->adjustSize();
        valueLeft = std::max(valueLeft, kCaptionLeft + l->width() + kCaptionGap);
    }
    const int valueWidth = kGroupWidth - kRightMargin - valueLeft;
    for (QLabel* l : std::initializer_list<QLabel*>{TitleName, CreatorName, PuzzleStats})
        FitText(l, valueLeft, valueWidth, 1);
    // The creation text has the room above the status row for a second line.
    FitText(CreationStats, valueLeft, valueWidth, 2);
    // The status lines up with the values above it.
    JigStatus->setGeometry(valueLeft, JigStatus->y(), valueWidth, JigStatus->height());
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
