#include "platform/user/layer_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include "platform/user/bwcc_look.h"

namespace user {
namespace {

// A separator is this tall, its etched line in the middle, so that ground
// shows between the line and a highlighted item on either side.
constexpr int SeparatorHeight = 9;
constexpr int SeparatorMargin = 4;

bool IsSeparator(const QStyleOption* option) {
    auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    return item && item->menuItemType == QStyleOptionMenuItem::Separator && item->text.isEmpty();
}

}  // namespace

LayerStyle::LayerStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QSize LayerStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem && IsSeparator(option)) result.setHeight(SeparatorHeight);
    return result;
}

int LayerStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returned) const {
    // A drop-down list's list opens below the box, as the old desktop's did;
    // Fusion lays it over the box, the choice on top of itself.
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
}

void LayerStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    if (element == PE_FrameFocusRect) {
        // The dotted rectangle of old, in the text's colour.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(option->palette.color(QPalette::Text), 1, Qt::DotLine));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void LayerStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element == CE_MenuItem && IsSeparator(option)) {
        const QRect& r = option->rect;
        int y = r.top() + r.height() / 2 - 1;
        painter->save();
        painter->setPen(look::Shadow());
        painter->drawLine(r.left() + SeparatorMargin, y, r.right() - SeparatorMargin, y);
        painter->setPen(look::Light());
        painter->drawLine(r.left() + SeparatorMargin, y + 1, r.right() - SeparatorMargin, y + 1);
        painter->restore();
        return;
    }
    if (element == CE_ComboBoxLabel) {
        auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        // A drop-down list with the focus shows its choice highlighted, as
        // the old desktop did; Fusion's faint ring is easily missed. With no
        // choice there is nothing to highlight, and a bare band would read
        // as a filled box.
        if (combo && !combo->editable && (combo->state & State_HasFocus) &&
            !(combo->currentText.isEmpty() && combo->currentIcon.isNull())) {
            QRect field = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget).adjusted(0, 1, 0, -1);
            painter->fillRect(field, combo->palette.color(QPalette::Highlight));
            QStyleOptionComboBox highlighted(*combo);
            highlighted.palette.setColor(QPalette::ButtonText, combo->palette.color(QPalette::HighlightedText));
            highlighted.palette.setColor(QPalette::Text, combo->palette.color(QPalette::HighlightedText));
            QProxyStyle::drawControl(element, &highlighted, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

}  // namespace user
