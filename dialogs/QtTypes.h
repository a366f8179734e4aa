#pragma once
// The one place where core types become Qt types.

#include <cstdint>
#include <string>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include "platform/Geometry.h"
#include "platform/Raster.h"

class QWidget;

namespace pzm {

struct GiftFont;

QColor ToQColor(TColor32 c);    // 0xFFRRGGBB (top byte ignored)
QRect ToQRect(const TRect& r);  // right and bottom excluded on both sides
// An 8-bit copy with the picture's palette as the colour table.
QImage ToQImage(const TIndexedBitmap& b);
// Format_RGB32 over the bitmap's own pixels, no copy: only ever read it, and
// keep the bitmap alive (and unresized) while the image is in use. The
// words carry Qt's 0xFF pad byte, so it is opaque on any surface.
QImage WrapBoard(const TColorBitmap& b);
// A Format_RGB32 copy that outlives the bitmap; for small bitmaps.
QImage ToQImage(const TColorBitmap& b);
// A gift colour value: 0x00BBGGRR (high byte ignored), or -1..-21, a colour
// of the user's scheme taken from the application's palette.
QColor ResolveGiftColor(std::int32_t value);
// Face, pixel height (negative: character height) and style; colour apart.
QFont ToQFont(const GiftFont& f);
// A font asked for by family name at a size in pixels.
QFont PixelFont(const QString& family, int pixels, bool bold = false, bool italic = false);
// "short|long": the tool tip before the bar, the status-line text after it.
void SetHint(QWidget* w, const QString& hint);
// The widget's own font without bold (layouts that name bold fonts but show regular type).
void DropBold(QWidget* w);
QColor GiftFontColor(const GiftFont& f);
// UTF-8 text with "\n" line breaks (CR LF also accepted) as a QString.
QString FromUtf8Lines(const std::string& text);

}  // namespace pzm
