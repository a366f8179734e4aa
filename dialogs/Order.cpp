/*
 * Shows an order form, adds up its price and prints the window itself as the paper form. The
 * constructor lays out the controls at fixed positions and ties the check boxes to the total. The
 * Print button leads through Validate(), a file choice when the output is PDF, and PrintForm(),
 * which records the live controls and plays them back on the page. The page setup and the printing
 * share one printer object, made at its first use, so settings chosen in one reach the other.
 */
#include "dialogs/Order.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPicture>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include "dialogs/MakerTexts.h"
#include "dialogs/MallIcon.h"
#include "dialogs/PrintStyle.h"
#include "dialogs/QtTypes.h"
#include "dialogs/WebBrowser.h"

namespace pzm {

namespace {

constexpr int kClientWidth = 595;
constexpr int kClientHeight = 598;
constexpr int kMargin = 16;
constexpr int kFieldLabelWidth = 84;
constexpr int kFieldWidth = 210;
constexpr int kFieldHeight = 25;
constexpr int kFieldTop = 116;
constexpr int kRowStep = 33;
constexpr int kRightColumn = 330;
// 595 - 16 - 330 = 249 pixels, which leaves the same margin at the right edge of the window as at
// the left.
constexpr int kRightWidth = kClientWidth - kMargin - kRightColumn;
constexpr int kEditionTop = 252;
constexpr int kEditionStep = 28;
// The sound of a printed form.
constexpr int kPrintedWave = 2;

const QColor kBlue(0, 0, 255);
const QString kBoxTitle = QStringLiteral("Pazzelmoor Gift");

QFont FormFont(int pixels, bool bold = false, bool italic = false) {
    return PixelFont(QStringLiteral("Times New Roman"), pixels, bold, italic);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& geometry, Qt::Alignment align) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setAlignment(align);
    return l;
}

void SetTextColour(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

// For example, "CD-ROM Edition - $39" for the collector's entry.
QString EditionCaption(const maker::TEdition& e) {
    return QStringLiteral("%1 - $%2").arg(QString::fromUtf8(e.Name)).arg(e.Price);
}

void Inform(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Information, kBoxTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

// Blocks until answered. Closing the box with Escape counts as No, the only button there with a
// rejecting role.
bool AskYes(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, kBoxTitle, text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

// The busy cursor for the whole application, on every path out.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    // Override cursors form a stack, so a copy would take off one more than was put on.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace

TOrderDlg::TOrderDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Order Form"));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(FormFont(17));

    const QString product = QStringLiteral("Pazzelmoor Gift");
    const QRect banner((kClientWidth - 441) / 2, 8, 441, 46);
    ProductShad = MakeLabel(this, product, banner.translated(1, 1), Qt::AlignCenter);
    ProductShad->setFont(FormFont(37, true, true));
    SetTextColour(ProductShad, Qt::white);
    Product = MakeLabel(this, product, banner, Qt::AlignCenter);
    Product->setFont(FormFont(37, true, true));
    SetTextColour(Product, Qt::red);
    Version = MakeLabel(this, QStringLiteral("v1.1"), QRect(banner.right() - 120, 54, 121, 20),
                        Qt::AlignRight | Qt::AlignVCenter);
    Label9 = MakeLabel(this, QStringLiteral("Order form for Pazzelmoor Full-Version"), QRect(0, 76, kClientWidth, 28),
                       Qt::AlignCenter);
    Label9->setFont(FormFont(20, true));
    SetTextColour(Label9, kBlue);

    int row = 0;
    // Each call takes the next row through the shared counter: Name lands at y = 116, Address at
    // 149 and Email, the seventh, at 314. The order of the calls below therefore sets both the
    // rows and the tab order.
    auto field = [this, &row](const char* caption) {
        const int y = kFieldTop + row++ * kRowStep;
        MakeLabel(this, QString::fromLatin1(caption), QRect(kMargin, y, kFieldLabelWidth, kFieldHeight),
                  Qt::AlignLeft | Qt::AlignVCenter);
        auto* e = new QLineEdit(this);
        e->setGeometry(kMargin + kFieldLabelWidth, y, kFieldWidth, kFieldHeight);
        return e;
    };
    Name = field("Name");
    Address = field("Address");
    City = field("City,State");
    Zip = field("Zip");
    Country = field("Country");
    Country->setText(QStringLiteral("USA"));
    Phone = field("Phone");
    Email = field("Email");

    const QString mailHint = QStringLiteral(
        "Either complete, print and mail\nin this order form with a check\nor visit our secure online mall\nto pay by "
        "credit card.|");
    Memo1 = new QPlainTextEdit(this);
    // The height of 252 - 116 - 6 = 130 pixels ends the memo just above the edition check boxes.
    // With the scroll bars off, an address too long for it would be cut off, on paper too.
    Memo1->setGeometry(kRightColumn, kFieldTop, kRightWidth, kEditionTop - kFieldTop - 6);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(QStringLiteral("Mail to:\n\n") + QString::fromUtf8(maker::kMailingAddress));
    SetHint(Memo1, mailHint);

    auto edition = [this](const maker::TEdition& e, int slot) {
        auto* b = new QCheckBox(EditionCaption(e), this);
        b->setGeometry(kRightColumn, kEditionTop + slot * kEditionStep, kRightWidth, kFieldHeight);
        SetHint(b, QString::fromUtf8(e.Hint));
        return b;
    };
    CheckBoxSE = edition(maker::kStandard, 0);
    CheckBoxDL = edition(maker::kDeluxe, 1);
    CheckBoxCD = edition(maker::kCollector, 2);
    CheckBoxSH = new QCheckBox(QStringLiteral("Shipping && Handling $%1").arg(maker::kShippingPrice), this);
    CheckBoxSH->setGeometry(kRightColumn, kEditionTop + 3 * kEditionStep, kRightWidth, kFieldHeight);
    CheckBoxSH->setChecked(true);

    // The variant for systems newer than the oldest: the second edition goes,
    // the first takes its place as the download edition.
    CheckBoxDL->hide();
    // From y = 252 to y = 280, the row of the hidden box, so that the remaining boxes stand
    // directly above each other.
    CheckBoxSE->move(CheckBoxDL->pos());
    // Only the caption and hint change: Total() still adds the standard edition's price for this
    // box, so the two prices (25 dollars each) have to stay equal.
    CheckBoxSE->setText(EditionCaption(maker::kDownload));
    SetHint(CheckBoxSE, QString::fromUtf8(maker::kDownload.Hint));
    SetHint(CheckBoxCD, QString::fromUtf8(maker::kCollectorNewerHint));

    const int totalTop = kEditionTop + 4 * kEditionStep + 12;
    TotalText = MakeLabel(this, QString(), QRect(kMargin, totalTop, 400, 26), Qt::AlignLeft | Qt::AlignVCenter);
    TotalText->setFont(FormFont(17, true));
    SetTextColour(TotalText, kBlue);
    ProdCode = MakeLabel(this, QString(), QRect(kClientWidth - kMargin - 150, totalTop, 150, 26),
                         Qt::AlignRight | Qt::AlignVCenter);

    const int fromTop = totalTop + 40;
    Label8 = MakeLabel(this, QStringLiteral("I obtained my copy from:"), QRect(kMargin, fromTop, 200, kFieldHeight),
                       Qt::AlignLeft | Qt::AlignVCenter);
    // Shrinks the label to its text, so that the distributor's name can start 12 pixels after the
    // last letter. This also changes the height, which the next line puts back to match the row.
    Label8->adjustSize();
    Label8->setFixedHeight(kFieldHeight);
    const int distribLeft = Label8->geometry().right() + 12;
    Distrib =
        MakeLabel(this, QString(), QRect(distribLeft, fromTop, kClientWidth - kMargin - distribLeft, kFieldHeight),
                  Qt::AlignRight | Qt::AlignVCenter);
    Source = new QLineEdit(this);
    Source->setGeometry(kMargin, fromTop + 28, kClientWidth - 2 * kMargin, kFieldHeight);

    const int buttonTop = fromTop + 76;
    auto button = [this, buttonTop](const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(left, buttonTop + 10, 100, 36);
        // Otherwise a button would become the default one on getting the focus. This way Enter
        // keeps meaning Print, wherever the focus is among these buttons.
        b->setAutoDefault(false);
        return b;
    };
    PrintBtn = button(QStringLiteral("Print"), kMargin);
    PrintBtn->setDefault(true);
    SetHint(PrintBtn, mailHint);
    CancelBtn = button(QStringLiteral("Cancel"), kMargin + 110);
    SetupBtn = button(QStringLiteral("Setup..."), kMargin + 220);
    OnlineBtn = new QToolButton(this);
    OnlineBtn->setText(QStringLiteral("Online Mall..."));
    // The QIcon takes ownership of the engine and deletes it.
    OnlineBtn->setIcon(QIcon(new TMallIcon));
    OnlineBtn->setIconSize(QSize(32, 32));
    OnlineBtn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    OnlineBtn->setGeometry(kClientWidth - kMargin - 130, buttonTop, 130, 64);
    SetHint(OnlineBtn, QStringLiteral("Click here to visit our\nsecure online Mall and\npurchase a full-version\nusing "
                                      "your credit card.|"));

    // Gives the memo the window's colour from the start; it needs Memo1, so it cannot move above
    // the memo's creation.
    SetBackground(palette().color(QPalette::Window));

    // The handlers hang on clicked, which setChecked() does not emit. A handler can therefore set
    // its own box back without being called again, which toggled would not allow.
    connect(CheckBoxSE, &QCheckBox::clicked, this, [this] { CheckBoxSEClick(); });
    connect(CheckBoxDL, &QCheckBox::clicked, this, [this] { UpdateTotal(); });
    connect(CheckBoxCD, &QCheckBox::clicked, this, [this] { UpdateTotal(); });
    // Shipping cannot be removed.
    connect(CheckBoxSH, &QCheckBox::clicked, this, [this] { CheckBoxSH->setChecked(true); });
    connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(SetupBtn, &QPushButton::clicked, this, [this] {
        QPageSetupDialog setup(&Printer(), this);
        setup.exec();
    });
    connect(OnlineBtn, &QToolButton::clicked, this,
            [this] { OpenWebPage(this, QString::fromUtf8(maker::kOnlineShop)); });
}

TOrderDlg::~TOrderDlg() = default;

// Made at the first call and then kept, so the page setup and the PDF file name last from one
// printing to the next while the dialog exists.
QPrinter& TOrderDlg::Printer() {
    if (!FPrinter) FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *FPrinter;
}

void TOrderDlg::SetObtainedFrom(const QString& text) { Distrib->setText(text); }

// With the CD-ROM edition and shipping this gives 39 + 4 = 43. The hidden deluxe box starts
// unchecked and adds nothing unless code checks it.
int TOrderDlg::Total() const {
    int total = 0;
    if (CheckBoxSE->isChecked()) total += maker::kStandard.Price;
    if (CheckBoxDL->isChecked()) total += maker::kDeluxe.Price;
    if (CheckBoxCD->isChecked()) total += maker::kCollector.Price;
    if (CheckBoxSH->isChecked()) total += maker::kShippingPrice;
    return total;
}

void TOrderDlg::UpdateTotal() {
    TotalText->setText(QStringLiteral("Please enclose $%1 payable to \"Quillfern\"").arg(Total()));
}

void TOrderDlg::showEvent(QShowEvent* e) {
    // The constructor leaves the total's text empty, so this fills it before the form is first
    // seen, and refreshes it at later showings.
    UpdateTotal();
    QDialog::showEvent(e);
    Name->setFocus();
    // The window system activates the window after the show; focus again then.
    QTimer::singleShot(0, Name, [this] { Name->setFocus(); });
}

void TOrderDlg::CheckBoxSEClick() {
    // The download edition is ordered at the online mall only: say so instead.
    if (CheckBoxSE->isChecked()) {
        CheckBoxSE->setChecked(false);
        // Done before the message opens, because the form stays visible behind it while exec()
        // waits.
        UpdateTotal();
        QString hint = QString::fromUtf8(maker::kDownload.Hint);
        hint.chop(1);  // the trailing "|"
        // The hint is broken into lines for a tool tip; here it has to read as one running
        // sentence.
        hint.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QMessageBox box(QMessageBox::NoIcon, kBoxTitle, hint, QMessageBox::Ok, this);
        box.exec();
        return;
    }
    UpdateTotal();
}

// Stops at the first problem, puts the focus on the field concerned and returns false, so the user
// deals with one thing at a time. The checks in the table and the product check must pass; the
// email and source questions can be declined with No. Only empty text counts as missing, so a
// single space passes, and Phone is not checked at all.
bool TOrderDlg::Validate() {
    const struct {
        QLineEdit* field;
        const char* message;
    } required[] = {
        {Name, "Please enter your full name."},    {Address, "Please enter your street address."},
        {City, "Please enter your city or town."}, {Zip, "Please enter your zip or postal code."},
        {Country, "Please enter your country."},
    };
    for (const auto& r : required) {
        if (!r.field->text().isEmpty()) continue;
        Inform(this, QString::fromLatin1(r.message));
        r.field->setFocus();
        return false;
    }
    // Shipping is always charged, so an order without a product totals exactly 4 and fails, while
    // the CD-ROM edition at 43 passes. A product priced at zero would not be noticed.
    if (Total() <= maker::kShippingPrice) {
        Inform(this, QStringLiteral("But you haven't selected a product!"));
        CheckBoxCD->setFocus();
        return false;
    }
    // The question is asked only when the field is empty. Yes stops the printing so that the
    // address can be typed; No goes on to the next check.
    if (Email->text().isEmpty() &&
        AskYes(this, QStringLiteral("If you have an email address we can notify you of any new versions and jigsaw "
                                    "sets. We will not pass on your address to any 3rd party. Would you like to "
                                    "enter your email address?"))) {
        Email->setFocus();
        return false;
    }
    if (Source->text().isEmpty()) {
        if (AskYes(this, QStringLiteral("It would be very useful for us to know where you obtained this software.  "
                                        "Would you like to tell us?"))) {
            Source->setFocus();
            return false;
        }
    } else if (Source->text().toLower().contains(QStringLiteral("internet")) &&
               AskYes(this, QStringLiteral("\"%1\" is not very useful!  I don't suppose you remember the particular "
                                           "site where you found it, do you?")
                                .arg(Source->text()))) {
        Source->setFocus();
        // The old answer is selected, so typing replaces it. Leaving it unchanged brings the same
        // question at the next attempt.
        Source->selectAll();
        return false;
    }
    return true;
}

// Proposes the file used last, or "Order Form.pdf" in the home directory the first time. An empty
// name from the dialog means it was cancelled: the printer then keeps its earlier file name and
// the caller prints nothing.
bool TOrderDlg::ChoosePdfFile() {
    QString name = Printer().outputFileName();
    if (name.isEmpty()) name = QDir::home().filePath(QStringLiteral("Order Form.pdf"));
    name = QFileDialog::getSaveFileName(this, QStringLiteral("Print the order form to a PDF file"), name,
                                        QStringLiteral("PDF files (*.pdf)"));
    if (name.isEmpty()) return false;
    Printer().setOutputFileName(name);
    return true;
}

void TOrderDlg::PrintBtnClick() {
    if (!Validate()) return;
    // Without an installed printer Qt prints to PDF: the user picks the file.
    if (Printer().outputFormat() == QPrinter::PdfFormat && !ChoosePdfFile()) return;
    // Declared outside the block because the result is needed after it, while the wait cursor must
    // be gone before the message boxes open.
    bool printed = false;
    {
        TWaitCursor busy;
        printed = PrintForm(Printer());
        emit playWave(kPrintedWave);
    }
    Inform(this, QStringLiteral("Thank you for ordering!  We greatly value your support."));
    if (!printed) {
        QMessageBox box(
            QMessageBox::Critical, kBoxTitle,
            Printer().outputFormat() == QPrinter::PdfFormat
                ? QStringLiteral("The order form could not be written to \"%1\".")
                      .arg(QDir::toNativeSeparators(Printer().outputFileName()))
                : QStringLiteral("The order form could not be printed on \"%1\".").arg(Printer().printerName()),
            QMessageBox::Ok, this);
        box.exec();
    }
    accept();
}

// Colours the window and the memo together; the memo paints its text area with the Base role,
// which the window's own role does not reach. PrintForm() calls this twice, to turn the form white
// and to bring the old colour back.
void TOrderDlg::SetBackground(const QColor& c) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
    // The memo is borderless text on the form.
    QPalette memo = Memo1->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        memo.setColor(group, QPalette::Base, c);
    Memo1->setPalette(memo);
}

bool TOrderDlg::PrintForm(QPrinter& printer) {
    QPainter painter;
    // Tried before the window is touched, so a printer that cannot start leaves no colour or style
    // to restore.
    if (!painter.begin(&printer)) return false;
    // The controls paint themselves into a recording, played back on the
    // printer: text stays text and lines stay lines at the printer's
    // resolution (a widget rendered straight to a printer goes through a
    // picture of the screen's resolution).
    QPicture form;
    const QColor saved = palette().color(QPalette::Window);
    SetBackground(Qt::white);
    // setStyle() does not take ownership, so this local style has to outlive its use. The button
    // is handed back to the application's style below, before the function returns.
    TPrintStyle style;
    OnlineBtn->setStyle(&style);
    {
        // Recorded a quarter turn round: the style paints the button faces
        // it would otherwise copy from pictures of the screen's resolution.
        QPainter recorder(&form);
        recorder.rotate(90);
        render(&recorder, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    OnlineBtn->setStyle(nullptr);
    SetBackground(saved);

    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // The smaller ratio makes the whole form fit. On a page of 6600 by 4800 pixels the height
    // decides: 4800 / 598 is about 8.03, the form becomes about 4776 wide and starts 912 pixels
    // in.
    const double scale = std::min(page.width() / width(), page.height() / height());
    // Centred across the page, at its top. A recording plays back in units
    // of its own resolution.
    painter.translate((page.width() - width() * scale) / 2, 0);
    // With a recording at 96 dpi and a printer at 1200 the extra factor is 0.08. It cancels the
    // 12.5-fold enlargement of the playback, so scale alone sets the size.
    painter.scale(scale * form.logicalDpiX() / printer.logicalDpiX(),
                  scale * form.logicalDpiY() / printer.logicalDpiY());
    // Undoes the quarter turn of the recording: the point (10, 20) was recorded as (-20, 10) and
    // comes back as (10, 20). The painter applies the last call first, so the form is turned back,
    // then scaled, then shifted.
    painter.rotate(-90);
    form.play(&painter);
    // Ending the painter finishes the print job, so a failure at this stage also reaches
    // PrintBtnClick() as false.
    return painter.end();
}

}  // namespace pzm
