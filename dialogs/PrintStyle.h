#pragma once
// The application's style for controls drawn for a printer: a tool button's
// picture is painted through the printer's painter (lines stay lines), not
// copied from a picture made at the screen's resolution.

#include <QProxyStyle>

namespace pzm {

class TPrintStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace pzm
