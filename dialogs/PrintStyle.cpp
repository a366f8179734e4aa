/*
 * Draws the label of a tool button that has its text under its icon by painting icon and caption
 * straight through the given painter; every other control element goes to the base style
 * unchanged.
 */
#include "dialogs/PrintStyle.h"

#include <QPainter>
#include <QStyleOptionToolButton>

namespace pzm {

void TPrintStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (element != CE_ToolButtonLabel || !button || button->icon.isNull() ||
        button->toolButtonStyle != Qt::ToolButtonTextUnderIcon) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The common style's places: the picture centred in a band of its height
    // and 4 pixels, the caption centred below it.
    QRect picture = button->rect;
    // For an icon 32 pixels high the band is 36; in a button 60 high the caption then runs from
    // row 35 to row 58.
    picture.setHeight(button->iconSize.height() + 4);
    const QRect caption = button->rect.adjusted(0, picture.height() - 1, 0, -1);
    const bool enabled = button->state & State_Enabled;
    button->icon.paint(painter, alignedRect(button->direction, Qt::AlignCenter, button->iconSize, picture),
                       Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    // Hiding the mnemonic drops only the underline; the ampersand is still taken out of the text.
    if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget)) flags |= Qt::TextHideMnemonic;
    proxy()->drawItemText(painter, caption, flags, button->palette, enabled, button->text, QPalette::ButtonText);
}

}  // namespace pzm
