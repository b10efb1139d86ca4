/*
 * Holds a list's strings and keeps attached Qt views in step with them. While the model is live,
 * each change is bracketed by Qt's begin and end calls; otherwise it only sets stale_, and setLive
 * later makes up for all such changes with one reset.
 */
#include "platform/user/item_model.h"

#include <cstring>

#include "platform/kernel.h"
#include "platform/user/window_table.h"

namespace user {

int ItemModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return items_.size();
}

QVariant ItemModel::data(const QModelIndex& index, int role) const {
    // Rows erased while the model is silent may still be asked for by a view, so the row is
    // checked against the present size.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= items_.size()) return {};
    // Every byte shows, so that two names never look alike.
    const std::string& item = items_.at(index.row());
    if (!tabbed_) return ToQt(VisibleText(item));
    std::string shown;
    // Splits at tabs so VisibleText never sees one: "a\tb" gives "a", the tab, then "b". After a
    // trailing tab, start equals the size and substr gives an empty last cell.
    for (std::size_t start = 0;;) {
        const std::size_t tab = item.find('\t', start);
        shown += VisibleText(item.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        shown += '\t';
        start = tab + 1;
    }
    return ToQt(shown);
}

int ItemModel::add(const std::string& text, bool sorted) {
    return insertAt(sorted ? items_.sortedPlace(text) : items_.size(), text);
}

int ItemModel::insertAt(int index, const std::string& text) {
    // Clamped before the announcement, which must name the row really used; callers get that row
    // back.
    if (index < 0 || index > items_.size()) index = items_.size();
    if (live_) beginInsertRows(QModelIndex(), index, index);
    items_.insert(index, text);
    if (live_) endInsertRows();
    else stale_ = true;
    return index;
}

bool ItemModel::removeAt(int index) {
    if (index < 0 || index >= items_.size()) return false;
    if (live_) beginRemoveRows(QModelIndex(), index, index);
    items_.erase(index);
    if (live_) endRemoveRows();
    else stale_ = true;
    return true;
}

void ItemModel::clear() {
    if (live_) beginResetModel();
    items_.clear();
    if (live_) endResetModel();
    else stale_ = true;
}

bool ItemModel::setLive(bool live) {
    bool reset = false;
    // A reset drops the views' selection and current item, so a true result tells the caller to
    // restore them.
    if (live && !live_ && stale_) {
        beginResetModel();
        endResetModel();
        reset = true;
    }
    if (live) stale_ = false;
    live_ = live;
    return reset;
}

int ItemModel::find(int start, const std::string& text, bool exact) const {
    int n = items_.size();
    if (n == 0) return -1;
    if (start < -1 || start >= n) start = -1;
    for (int step = 1; step <= n; ++step) {
        // With 5 items and start 3 the order is 4, 0, 1, 2, 3: start itself comes last.
        int i = (start + step) % n;
        const std::string& item = items_.at(i);
        if (exact ? CompareNoCase(item, text) == 0 : StartsWithNoCase(item, text)) return i;
    }
    return -1;
}

long long ItemModel::copyText(int index, LPARAM buffer) const {
    if (index < 0 || index >= items_.size()) return -1;
    const std::string& text = items_.at(index);
    // The extra byte is the terminating null, which the returned length leaves out.
    if (buffer) std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return static_cast<long long>(text.size());
}

long long ItemModel::textLength(int index) const {
    if (index < 0 || index >= items_.size()) return -1;
    return static_cast<long long>(items_.at(index).size());
}

}  // namespace user
