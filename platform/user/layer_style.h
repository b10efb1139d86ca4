// The widget style of the layer: Qt's Fusion with the changes the old
// desktop's look needs (menu separators set apart from a highlight, the
// focus rectangle drawn whenever a control has the focus, not only after a
// key moved it there, the focus of a drop-down list shown as a highlighted
// choice, its list dropping below it).
#pragma once

#include <QProxyStyle>

namespace user {

class LayerStyle : public QProxyStyle {
public:
    LayerStyle();
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override;
};

}  // namespace user
