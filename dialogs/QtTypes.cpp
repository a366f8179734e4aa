#include "dialogs/QtTypes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include "gift/ColorValue.h"
#include "gift/GiftTrailer.h"

namespace pzm {

namespace {

struct TSystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The 21 colours of the user's scheme, in the order of their values -1..-21,
// mapped to the nearest roles of a Qt palette.
constexpr std::array<TSystemRole, kSystemColorCount> kSystemRoles = {{
    {QPalette::Active, QPalette::Button},           // scroll bar
    {QPalette::Active, QPalette::Dark},             // desktop background
    {QPalette::Active, QPalette::Highlight},        // active caption
    {QPalette::Active, QPalette::Mid},              // inactive caption
    {QPalette::Active, QPalette::Window},           // menu
    {QPalette::Active, QPalette::Base},             // window
    {QPalette::Active, QPalette::Shadow},           // window frame
    {QPalette::Active, QPalette::WindowText},       // menu text
    {QPalette::Active, QPalette::Text},             // window text
    {QPalette::Active, QPalette::HighlightedText},  // caption text
    {QPalette::Active, QPalette::Window},           // active border
    {QPalette::Inactive, QPalette::Window},         // inactive border
    {QPalette::Active, QPalette::Mid},              // application work space
    {QPalette::Active, QPalette::Highlight},        // highlight
    {QPalette::Active, QPalette::HighlightedText},  // highlight text
    {QPalette::Active, QPalette::Button},           // button face
    {QPalette::Active, QPalette::Dark},             // button shadow
    {QPalette::Disabled, QPalette::Text},           // grey text
    {QPalette::Active, QPalette::ButtonText},       // button text
    {QPalette::Disabled, QPalette::WindowText},     // inactive caption text
    {QPalette::Active, QPalette::Light},            // button highlight
}};

}  // namespace

QColor ToQColor(TColor32 c) { return QColor(Red32(c), Green32(c), Blue32(c)); }

QRect ToQRect(const TRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

QImage ToQImage(const TIndexedBitmap& b) {
    if (b.Width() <= 0 || b.Height() <= 0) return QImage();
    QImage image(b.Width(), b.Height(), QImage::Format_Indexed8);
    // A full palette covers every index; a shorter one needs the largest index used.
    const bool full = b.Palette.size() > std::numeric_limits<std::uint8_t>::max();
    std::uint8_t largest = 0;
    for (int y = 0; y < b.Height(); ++y) {
        const std::uint8_t* row = b.Row(y);
        std::memcpy(image.scanLine(y), row, static_cast<std::size_t>(b.Width()));
        if (!full)
            for (int x = 0; x < b.Width(); ++x) largest = std::max(largest, row[x]);
    }
    const int maxIndex = largest;
    QList<QRgb> table;
    table.reserve(static_cast<qsizetype>(b.Palette.size()));
    for (TColor32 c : b.Palette) table.append(qRgb(Red32(c), Green32(c), Blue32(c)));
    // Indices the palette does not cover show black rather than garbage.
    while (table.size() <= maxIndex) table.append(qRgb(0, 0, 0));
    image.setColorTable(table);
    return image;
}

QImage WrapBoard(const TColorBitmap& b) {
    if (b.Empty()) return QImage();
    // 0xFFRRGGBB words are Format_RGB32 pixels; the const buffer keeps Qt
    // from ever writing into the board.
    return QImage(reinterpret_cast<const uchar*>(b.Data()), b.Width(), b.Height(),
                  static_cast<qsizetype>(b.StrideBytes()), QImage::Format_RGB32);
}

QImage ToQImage(const TColorBitmap& b) { return WrapBoard(b).copy(); }

QColor ResolveGiftColor(std::int32_t value) {
    if (IsSystemColor(value)) {
        const TSystemRole& r = kSystemRoles[static_cast<std::size_t>(SystemColorIndex(value) - 1)];
        return QGuiApplication::palette().color(r.group, r.role);
    }
    return ToQColor(ExplicitColorRgb(value));
}

QFont PixelFont(const QString& family, int pixels, bool bold, bool italic) {
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

void SetHint(QWidget* w, const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    w->setToolTip(bar < 0 ? hint : hint.left(bar));
    w->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

void DropBold(QWidget* w) {
    QFont f = w->font();
    f.setBold(false);
    w->setFont(f);
}

QFont ToQFont(const GiftFont& f) {
    QFont font(QString::fromUtf8(f.Name.data(), static_cast<qsizetype>(f.Name.size())));
    if (f.Height < 0) {
        font.setPixelSize(-f.Height);
    } else if (f.Height > 0) {
        // A cell height includes the leading: scale the character height so
        // that the line comes out that tall.
        font.setPixelSize(f.Height);
        const int cell = QFontMetrics(font).height();
        if (cell > 0) font.setPixelSize(std::max(1, f.Height * f.Height / cell));
    }
    font.setBold((f.Style & kFontBold) != 0);
    font.setItalic((f.Style & kFontItalic) != 0);
    font.setUnderline((f.Style & kFontUnderline) != 0);
    font.setStrikeOut((f.Style & kFontStrikeOut) != 0);
    if (f.Pitch == 2) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    }
    return font;
}

QColor GiftFontColor(const GiftFont& f) { return ResolveGiftColor(f.Color); }

QString FromUtf8Lines(const std::string& text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

}  // namespace pzm
