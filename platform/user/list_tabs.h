// List boxes with LBS_USETABSTOPS: a tab in an item moves the text on to
// the next tab stop, as TabbedTextOut draws it, so that the items of a list
// line up in columns.
#pragma once

#include <QStyledItemDelegate>

#include <vector>

namespace user {

// Where each cell of an item (its text cut at the tabs) begins, in pixels
// from the start of the text: after a tab, at the first stop beyond the
// text so far; beyond the last stop a tab is one blank wide. stops: the
// positions of the stops in pixels, ascending, or one distance between
// evenly spaced stops.
std::vector<int> CellOffsets(const std::vector<int>& cellWidths, const std::vector<int>& stops, bool evenly,
                             int blank);

class TabbedItemDelegate : public QStyledItemDelegate {
public:
    // baseX: the dialog's horizontal base unit in pixels (four dialog units).
    TabbedItemDelegate(QObject* parent, int baseX);
    // LB_SETTABSTOPS: none (the default, every 32 dialog units), one (the
    // distance between stops) or several stops, in dialog units. False for
    // stops that do not ascend.
    bool setStops(int count, const int* dialogUnits);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::vector<int> offsets(const QFontMetrics& metrics, const QStringList& cells) const;
    int baseX_;
    std::vector<int> stops_;  // pixels
    bool evenly_ = true;
};

}  // namespace user
