/*
 * Lays out and paints list rows whose text is cut into cells at the tabs. The delegate holds its
 * stops already converted to pixels, and setStops swaps them. Both paint and sizeHint split the
 * item's text and go through offsets, which measures the cells and leaves the arithmetic to
 * CellOffsets. Because they share that path, the width reported for a row agrees with where its
 * cells are drawn.
 */
#include "platform/user/list_tabs.h"

#include <QApplication>
#include <QPainter>

namespace user {
namespace {

// Without LB_SETTABSTOPS a stop stands every 32 dialog units (8 average
// characters), as for edit controls.
constexpr int DefaultStopUnits = 32;

// Adding 2 before dividing by 4 rounds positive values to the nearest pixel: with baseX 7, 5 units
// are 8.75 pixels and give 37 / 4 = 9.
int UnitsToPixels(int units, int baseX) { return (units * baseX + 2) / 4; }

}  // namespace

// With an even distance of 56 and widths 20, 60 and 10, the cells begin at 0, 56 and 168: the
// second ends at 116, past the stop at 112.
std::vector<int> CellOffsets(const std::vector<int>& cellWidths, const std::vector<int>& stops, bool evenly,
                             int blank) {
    std::vector<int> offsets;
    int x = 0;
    for (std::size_t i = 0; i < cellWidths.size(); ++i) {
        if (i > 0) {
            int next = -1;
            // A small distance can round to 0 pixels; the check avoids dividing by it, and the
            // search below then finds no stop, so the tab is one blank wide.
            if (evenly && !stops.empty() && stops[0] > 0) {
                // Text that ends exactly on a stop moves on to the following one: x = 56 with a
                // distance of 56 gives 112.
                next = (x / stops[0] + 1) * stops[0];
            } else {
                for (int stop : stops)
                    if (stop > x) {
                        next = stop;
                        break;
                    }
            }
            x = next >= 0 ? next : x + blank;
        }
        offsets.push_back(x);
        x += cellWidths[i];
    }
    return offsets;
}

TabbedItemDelegate::TabbedItemDelegate(QObject* parent, int baseX)
    : QStyledItemDelegate(parent), baseX_(baseX), stops_{UnitsToPixels(DefaultStopUnits, baseX)} {}

// The new stops are built aside and moved in only when all have passed, so a refused call leaves
// the old ones in force.
bool TabbedItemDelegate::setStops(int count, const int* dialogUnits) {
    if (count <= 0 || !dialogUnits) {
        stops_ = {UnitsToPixels(DefaultStopUnits, baseX_)};
        evenly_ = true;
        return true;
    }
    std::vector<int> stops;
    for (int i = 0; i < count; ++i) {
        // Equal neighbours are refused too, since CellOffsets takes the first stop beyond x and
        // relies on the order.
        if (dialogUnits[i] <= 0 || (i > 0 && dialogUnits[i] <= dialogUnits[i - 1])) return false;
        stops.push_back(UnitsToPixels(dialogUnits[i], baseX_));
    }
    stops_ = std::move(stops);
    evenly_ = count == 1;
    return true;
}

std::vector<int> TabbedItemDelegate::offsets(const QFontMetrics& metrics, const QStringList& cells) const {
    std::vector<int> widths;
    for (const QString& cell : cells) widths.push_back(metrics.horizontalAdvance(cell));
    return CellOffsets(widths, stops_, evenly_, metrics.horizontalAdvance(QLatin1Char(' ')));
}

void TabbedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QStringList cells = item.text.split(QLatin1Char('\t'));
    // With the text emptied, the style draws only the row's background, selection and focus, and
    // the cells are not drawn twice.
    item.text.clear();
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The row as the list draws it (selection, focus), then the cells.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                     : QPalette::Text));
    painter->setClipRect(area);
    const std::vector<int> at = offsets(item.fontMetrics, cells);
    // A blank's margin, as the list draws its plain items.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // Only the left edge moves, so a cell may run on to the right end of the row, where the
        // clip cuts it.
        QRect cell = area.adjusted(margin + at[static_cast<std::size_t>(i)], 0, 0, 0);
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cells[i]);
    }
    painter->restore();
}

QSize TabbedItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QStringList cells = item.text.split(QLatin1Char('\t'));
    const std::vector<int> at = offsets(item.fontMetrics, cells);
    // split returns at least one cell even for empty text, so back() is valid here.
    const int end = at.back() + item.fontMetrics.horizontalAdvance(cells.back());
    size.setWidth(std::max(size.width(), end + 2 * item.fontMetrics.horizontalAdvance(QLatin1Char(' '))));
    return size;
}

}  // namespace user
