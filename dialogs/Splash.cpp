/*
 * Builds a frameless splash dialog out of fixed pixel positions and small pictures painted in
 * code, then adapts it to the message it is given. The constructor lays everything out at full
 * height. SetMessage later fills the message box, or hides it and shortens panel and window
 * together. Web and Order clicks leave as signals for the form's user to handle, while OkBtn
 * accepts the dialog, and Escape goes through that same button. Each showing centres the window
 * anew, because its height may have changed since the last one.
 */
#include "dialogs/Splash.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "dialogs/MakerTexts.h"
#include "dialogs/QtTypes.h"

namespace pzm {

namespace {

// The window leaves 3 pixels round the panel: 434 - 6 = 428 wide and 394 - 6 = 388 high, so
// kClientHeight and kPanelHeight must change together.
constexpr int kClientWidth = 434;
constexpr int kClientHeight = 394;
constexpr int kPanelHeight = 388;
// Taken off the panel and the window when there is no message: the message
// box's height plus the product name's top offset.
constexpr int kMessageHeight = 193;
constexpr int kProductTop = 6;
// The web button's address type, and the room a button leaves round its content.
constexpr int kWebFontPixels = 12;
constexpr int kWebFontSmallest = 8;
constexpr int kWebIconSize = 16;
constexpr int kIconTextGap = 4;
constexpr int kButtonPadding = 8;

// Runs one of the Draw functions below on a fresh pixmap. A new pixmap's contents are undefined,
// so it is cleared to transparent first, and the button shows through wherever nothing is drawn.
QPixmap Picture(int w, int h, void (*draw)(QPainter&, int, int)) {
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, w, h);
    return pm;
}

void DrawGlobe(QPainter& p, int w, int h) {
    const QRectF r(1.5, 1.5, w - 3, h - 3);
    p.setPen(QPen(QColor(0, 0, 128), 1.2));
    p.setBrush(QColor(90, 160, 230));
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    // A narrower ellipse serves as the meridians: at 16 by 16 the outline is 13 wide, and 30% off
    // each side leaves 5.2.
    p.drawEllipse(r.adjusted(r.width() * 0.3, 0, -r.width() * 0.3, 0));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
}

void DrawForm(QPainter& p, int w, int h) {
    const QRectF sheet(w * 0.2, 1.5, w * 0.6, h - 3);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    p.setPen(QPen(QColor(0, 0, 160), 1));
    for (int i = 1; i <= 4; ++i) {
        // Dividing by 5.5 rather than 5 leaves a blank foot: at height 20 the sheet is 17 high and
        // the lines fall at about 4.6, 7.7, 10.8 and 13.9.
        const double y = sheet.top() + sheet.height() * i / 5.5;
        p.drawLine(QPointF(sheet.left() + 2, y), QPointF(sheet.right() - 2, y));
    }
}

void DrawPlay(QPainter& p, int w, int h) {
    QPainterPath arrow;
    arrow.moveTo(2, 2);
    // Halving with 2.0 keeps the tip centred for odd heights too, where integer division would
    // lift it by half a pixel.
    arrow.lineTo(w - 2, h / 2.0);
    arrow.lineTo(2, h - 2);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0, 96, 0), 1));
    p.setBrush(QColor(0, 176, 0));
    p.drawPath(arrow);
}

// The colour goes in through the palette's WindowText role, which a label uses for its text; the
// rest of the palette stays as inherited from the parent.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& geometry, const QFont& font, const QColor& color,
                  Qt::Alignment align) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setFont(font);
    l->setAlignment(align);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

// A null picture leaves the button without an icon; OkBtn is made that way because its picture
// sits on the other side of the caption.
QPushButton* MakeButton(QWidget* parent, const QString& text, const QRect& geometry, const QPixmap& picture) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(geometry);
    if (!picture.isNull()) {
        b->setIcon(QIcon(picture));
        b->setIconSize(picture.size());
    }
    // Push buttons in a dialog are auto-default unless told otherwise, and would take Enter when
    // focused. With this off, Enter stays with OkBtn, the one default button.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Lays out the form as if a message were present, which matches FMessageShown's initial true. The
// banner and message texts stay empty until SetBanner and SetMessage are called.
TSplashForm::TSplashForm(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Pazzelmoor Gift"));
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(3, 3, kClientWidth - 6, kPanelHeight);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(4);

    const QFont productFont = PixelFont(QStringLiteral("Times New Roman"), 33, true, true);
    const QString product = QStringLiteral("Pazzelmoor Gift");
    // The white copy is made first and so lies beneath the red one; its offset of one pixel right
    // and down makes it a shadow.
    ProductShad = MakeLabel(Panel1, product, QRect(9, 7, 413, 38), productFont, Qt::white, Qt::AlignCenter);
    Product = MakeLabel(Panel1, product, QRect(8, 6, 413, 38), productFont, Qt::red, Qt::AlignCenter);

    const QFont versionFont = PixelFont(QStringLiteral("Arial"), 15, true);
    Version = MakeLabel(Panel1, QStringLiteral("v1.1"), QRect(292, 48, 121, 25), versionFont, Qt::white,
                        Qt::AlignRight | Qt::AlignVCenter);

    GiftPanel = new QFrame(Panel1);
    GiftPanel->setGeometry(16, 72, 397, 57);
    GiftPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    GiftPanel->setLineWidth(1);
    GiftPanel->setAutoFillBackground(true);
    // The banner panel in the scheme's colours, not the window's black.
    const QPalette scheme = QGuiApplication::palette();
    QPalette bannerColours = GiftPanel->palette();
    for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Light, QPalette::Dark, QPalette::Mid})
        bannerColours.setColor(role, scheme.color(role));
    GiftPanel->setPalette(bannerColours);
    const QFont bannerFont = PixelFont(QStringLiteral("Arial"), 13);
    GiftLab = MakeLabel(GiftPanel, QString(), QRect(1, 1, 395, 55), bannerFont, scheme.color(QPalette::WindowText),
                        Qt::AlignCenter);
    // The banner is longer than one line.
    GiftLab->setWordWrap(true);

    const QFont buttonFont = PixelFont(QStringLiteral("MS Sans Serif"), 13, true);
    WebBtn = MakeButton(Panel1, QString::fromUtf8(maker::kWebSite), QRect(15, 138, 178, 37),
                        Picture(kWebIconSize, kWebIconSize, DrawGlobe));
    QFont webFont = buttonFont;
    webFont.setBold(false);  // the address is long for its button
    // The largest type up to 12 pixels that leaves the globe and the address
    // a button's padding on both sides.
    for (int pixels = kWebFontPixels;; --pixels) {
        webFont.setPixelSize(pixels);
        const int content = kWebIconSize + kIconTextGap + QFontMetrics(webFont).horizontalAdvance(WebBtn->text());
        // The button is 178 wide, so content may take 178 - 16 = 162, which leaves 162 - 16 - 4 =
        // 142 for the address. At the smallest size the loop ends whether the text fits or not.
        if (pixels == kWebFontSmallest || content + 2 * kButtonPadding <= WebBtn->width()) break;
    }
    WebBtn->setFont(webFont);
    QPalette blue = WebBtn->palette();
    blue.setColor(QPalette::ButtonText, Qt::blue);
    WebBtn->setPalette(blue);
    OrderBtn = MakeButton(Panel1, QStringLiteral("Order"), QRect(199, 138, 90, 37), Picture(20, 20, DrawForm));
    OrderBtn->setFont(buttonFont);
    OkBtn = MakeButton(Panel1, QStringLiteral("&Play..."), QRect(296, 138, 118, 37), QPixmap());
    OkBtn->setFont(buttonFont);
    OkBtn->setDefault(true);
    // The picture sits right of the caption: a child that lets clicks through.
    auto* playPicture = new QLabel(OkBtn);
    playPicture->setPixmap(Picture(16, 16, DrawPlay));
    // Taken from OkBtn's 118 by 37 size: x is 94, 8 pixels short of the right edge, and y is 10.
    // Change these numbers along with the button's geometry.
    playPicture->setGeometry(118 - 8 - 16, (37 - 16) / 2, 16, 16);
    playPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
    PlayPicture = playPicture;

    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setGeometry(16, 184, 397, kMessageHeight);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab passes the message by and stays among the buttons; a click still gives it focus for
    // scrolling and selecting.
    Memo1->setFocusPolicy(Qt::ClickFocus);

    connect(WebBtn, &QPushButton::clicked, this, &TSplashForm::webClicked);
    connect(OrderBtn, &QPushButton::clicked, this, &TSplashForm::orderClicked);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
}

QString TSplashForm::GiftBanner(const QString& creatorVersion) {
    return QStringLiteral(
               "This free jigsaw gift was created by Pazzelmoor %1.  Click on our web site below and download the "
               "free demo to see what else the latest version can do!  Or order the full-version now!")
        .arg(creatorVersion);
}

void TSplashForm::SetBanner(const QString& text) { GiftLab->setText(text); }

// Text, font and colours are applied at every call; the layout below changes only when the message
// goes from shown to hidden or back.
void TSplashForm::SetMessage(const QString& text, const QColor& back, const QFont& font, const QColor& textColor) {
    Memo1->setPlainText(text);
    Memo1->setFont(font);
    QPalette pal = Memo1->palette();
    // A palette holds separate colours for each group, so all three are set to keep the message's
    // look when the window loses focus.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, back);
        pal.setColor(group, QPalette::Text, textColor);
    }
    Memo1->setPalette(pal);

    const bool show = !text.isEmpty();
    if (show == FMessageShown) return;
    FMessageShown = show;
    Memo1->setVisible(show);
    // Without a message 193 + 6 = 199 comes off: the panel shrinks from 388 to 189 and the window
    // from 394 to 195. The buttons end at 138 + 37 = 175 and stay in view.
    const int cut = show ? 0 : kMessageHeight + kProductTop;
    Panel1->resize(Panel1->width(), kPanelHeight - cut);
    setFixedSize(kClientWidth, kClientHeight - cut);
}

// Disabling OkBtn also turns Escape off, since keyPressEvent looks at that button's state.
void TSplashForm::SetButtonsEnabled(bool enabled) {
    WebBtn->setEnabled(enabled);
    OrderBtn->setEnabled(enabled);
    OkBtn->setEnabled(enabled);
}

void TSplashForm::SetStayOnTop(bool onTop) {
    if (onTop == windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    // A window the system has made keeps it: only its stay-on-top state
    // changes, without a new window mapped again through the window manager.
    if (QWindow* native = windowHandle()) {
        // Records the flags in the widget without touching the system window, so the comparison at
        // the top is right at the next call; the line after it changes the window itself.
        overrideWindowFlags(flags);
        native->setFlags(flags);
        return;
    }
    // No system window exists yet, so the flags simply wait for its creation.
    setWindowFlags(flags);
}

// Only the look changes: the button accepted the dialog before and still does. Nothing here turns
// it back into Play.
void TSplashForm::MakeCloseButton() {
    OkBtn->setText(QStringLiteral("&Close"));
    PlayPicture->hide();
}

void TSplashForm::keyPressEvent(QKeyEvent* e) {
    // OkBtn is also the cancel button: Escape closes with OK, and only when
    // the button is enabled (not while the puzzle is being built).
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // The key is consumed even when the button is disabled; passed on to QDialog, Escape would
        // reject the dialog and close it.
        if (OkBtn->isEnabled()) OkBtn->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TSplashForm::showEvent(QShowEvent* e) {
    // Centred at every showing: the height depends on the message.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Uses the whole screen, and adds its origin for screens that don't start at 0,0. On 1920
        // by 1080 the full window goes to 743,343 and the short one to 743,442. Moving before the
        // base handler matters, as QDialog places a dialog itself if it has not been moved.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    QDialog::showEvent(e);
}

void TSplashForm::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    // Slots connected directly run inside the paint event, so they should be brief and must not
    // force another repaint.
    emit painted();
}

}  // namespace pzm
