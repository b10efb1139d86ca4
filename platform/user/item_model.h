// The items of a list box or combo box as a Qt model over a StringSequence.
// While the control's redrawing is off the model changes silently and is
// shown afresh when redrawing comes back on, so that long runs of adds and
// deletes cost no view work.
#pragma once

#include <QAbstractListModel>

#include "platform/user/string_sequence.h"
#include "platform/wintypes.h"

namespace user {

class ItemModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // LBS_USETABSTOPS: the tabs of an item part its cells, each shown as
    // its text is; other control characters show as everywhere.
    void setTabbed(bool tabbed) { tabbed_ = tabbed; }

    int count() const { return items_.size(); }
    const std::string& text(int index) const { return items_.at(index); }
    // Adds at the sorted place (without regard to case) or at the end.
    int add(const std::string& text, bool sorted);
    // Inserts at the index; -1 or past the end appends.
    int insertAt(int index, const std::string& text);
    bool removeAt(int index);
    void clear();
    // Switching back on shows everything that changed meanwhile. Gives true
    // when the model was reset.
    bool setLive(bool live);
    // The first item after start (from the top for -1), going round once,
    // that begins with the text, or equals it; -1 when none.
    int find(int start, const std::string& text, bool exact) const;
    // The item's text into a caller's buffer (sized by its length, as the
    // program always does); the length, or -1 for no such item.
    long long copyText(int index, LPARAM buffer) const;
    long long textLength(int index) const;
private:
    StringSequence items_;
    bool live_ = true;
    bool tabbed_ = false;
    bool stale_ = false;
};

}  // namespace user
