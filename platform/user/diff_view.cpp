// "DiffView": two texts side by side in aligned rows, as the blocks of
// DVM_SETCOLUMNS give them (equal lines, changed, added and removed ones),
// scrolled together, with the current change framed and moved by Alt+Down
// and Alt+Up (DVM_NEXTCHANGE, DVM_PREVCHANGE). Finding a row is a binary
// search over the blocks, so neither scrolling nor a change waits on the
// length of the texts.
#include <algorithm>

#include "platform/user/controls.h"
#include "platform/user/text_view.h"

namespace user {
namespace {

class BlockRows : public RowSource {
public:
    explicit BlockRows(std::vector<DIFFBLOCK> blocks) : blocks_(std::move(blocks)) {
        std::size_t row = 0;
        for (const DIFFBLOCK& b : blocks_) {
            firstRow_.push_back(row);
            row += static_cast<std::size_t>(std::max(b.leftCount, b.rightCount));
        }
        rows_ = row;
    }
    std::size_t rowCount() const override { return rows_; }
    ViewRow row(std::size_t index) const override {
        ViewRow row;
        const std::size_t b = blockOf(index);
        if (b >= blocks_.size()) return row;
        const DIFFBLOCK& block = blocks_[b];
        const auto k = static_cast<long long>(index - firstRow_[b]);
        if (k < block.leftCount) row.line[0] = block.left + k;
        if (k < block.rightCount) row.line[1] = block.right + k;
        row.mark = block.kind;
        return row;
    }
    std::size_t rowOfLine(int column, std::size_t line) const override {
        // The last block that starts at or before the line: blocks without
        // lines of the column start where the next one does.
        const auto l = static_cast<long long>(line);
        auto it = std::upper_bound(blocks_.begin(), blocks_.end(), l, [column](long long value, const DIFFBLOCK& b) {
            return value < (column == 0 ? b.left : b.right);
        });
        if (it == blocks_.begin()) return 0;
        const std::size_t b = static_cast<std::size_t>(it - blocks_.begin()) - 1;
        const long long start = column == 0 ? blocks_[b].left : blocks_[b].right;
        return firstRow_[b] + static_cast<std::size_t>(std::max(0LL, l - start));
    }
    long long lineNear(int column, std::size_t index) const override {
        const std::size_t b = blockOf(index);
        if (b >= blocks_.size()) return -1;
        const DIFFBLOCK& block = blocks_[b];
        const long long start = column == 0 ? block.left : block.right;
        const long long count = column == 0 ? block.leftCount : block.rightCount;
        const auto k = static_cast<long long>(index - firstRow_[b]);
        return k < count ? start + k : start + count - 1;
    }
    std::size_t blockOf(std::size_t index) const {
        auto it = std::upper_bound(firstRow_.begin(), firstRow_.end(), index);
        return it == firstRow_.begin() ? blocks_.size() : static_cast<std::size_t>(it - firstRow_.begin()) - 1;
    }
    const std::vector<DIFFBLOCK>& blocks() const { return blocks_; }
    std::size_t firstRow(std::size_t block) const { return firstRow_[block]; }
    std::size_t rowsOf(std::size_t block) const {
        return static_cast<std::size_t>(std::max(blocks_[block].leftCount, blocks_[block].rightCount));
    }

private:
    std::vector<DIFFBLOCK> blocks_;
    std::vector<std::size_t> firstRow_;
    std::size_t rows_ = 0;
};

// Whether the blocks cover the two texts in order, line by line, each of
// its kind.
bool BlocksFit(const std::vector<DIFFBLOCK>& blocks, std::size_t leftLines, std::size_t rightLines) {
    long long left = 0, right = 0;
    for (const DIFFBLOCK& b : blocks) {
        if (b.left != left || b.right != right || b.leftCount < 0 || b.rightCount < 0) return false;
        switch (b.kind) {
        case DIFF_SAME: if (b.leftCount != b.rightCount) return false; break;
        case DIFF_CHANGED: if (!b.leftCount || !b.rightCount) return false; break;
        case DIFF_ADDED: if (b.leftCount || !b.rightCount) return false; break;
        case DIFF_REMOVED: if (!b.leftCount || b.rightCount) return false; break;
        default: return false;
        }
        left += b.leftCount;
        right += b.rightCount;
    }
    return left == static_cast<long long>(leftLines) && right == static_cast<long long>(rightLines);
}

struct DiffViewState : WindowState {
    HWND hwnd = 0;
    QPointer<TextView> view;
    const BlockRows* rows = nullptr;  // the view's, while it lives
    std::vector<std::size_t> changes;  // the blocks that are changes
    long long current = -1;

    void show(long long change) {
        current = change;
        const std::size_t b = changes[static_cast<std::size_t>(change)];
        view->setHighlight(rows->firstRow(b), rows->rowsOf(b));
        view->showRows(rows->firstRow(b), rows->rowsOf(b));
        NotifyParent(hwnd, DVN_CHANGE);
    }
    // From the current change while it is on the screen, else from what the
    // screen shows (the user has scrolled away from it): forwards the first
    // change from its top on, backwards the last one above its bottom.
    long long move(bool forward) {
        if (!view || !rows || changes.empty()) return -1;
        const std::size_t top = view->topRow(), visible = view->visibleRows();
        long long next = -1;
        bool fromCurrent = false;
        if (current >= 0) {
            const std::size_t b = changes[static_cast<std::size_t>(current)];
            const std::size_t first = rows->firstRow(b), last = first + rows->rowsOf(b);
            fromCurrent = last > top && first < top + visible;
            next = current + (forward ? 1 : -1);
        }
        if (!fromCurrent) {
            next = -1;
            auto firstRowOf = [&](std::size_t i) { return rows->firstRow(changes[i]); };
            if (forward) {
                for (std::size_t i = 0; i < changes.size() && next < 0; ++i)
                    if (firstRowOf(i) >= top) next = static_cast<long long>(i);
            } else {
                for (std::size_t i = changes.size(); i-- > 0 && next < 0;)
                    if (firstRowOf(i) < top + visible) next = static_cast<long long>(i);
            }
        }
        if (next < 0 || next >= static_cast<long long>(changes.size())) return -1;
        show(next);
        return next;
    }
    void clicked(std::size_t row) {
        if (!rows) return;
        const std::size_t b = rows->blockOf(row);
        auto it = std::find(changes.begin(), changes.end(), b);
        if (it != changes.end() && it - changes.begin() != current) show(it - changes.begin());
    }
};

}  // namespace

void MakeDiffView(WindowRecord& record, const std::string&, QWidget* parent) {
    auto state = std::make_unique<DiffViewState>();
    DiffViewState* s = state.get();
    HWND hwnd = record.handle;
    s->hwnd = hwnd;
    auto* view = new TextView(hwnd, parent);
    view->setLineNumbers(true);
    // Looked up afresh: the widget may outlive its window by a moment.
    view->setAltArrows([hwnd](bool down) {
        if (auto* live = StateOf<DiffViewState>(hwnd)) live->move(down);
    });
    view->setRowClicked([hwnd](std::size_t row) {
        if (auto* live = StateOf<DiffViewState>(hwnd)) live->clicked(row);
    });
    s->view = view;
    record.widget = view;
    record.state = std::move(state);
}

LRESULT DiffViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = StateOf<DiffViewState>(hwnd);
    if (!s || !s->view) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case DVM_SETCOLUMNS: {
        const auto* columns = reinterpret_cast<const DIFFCOLUMNS*>(lParam);
        if (!columns) return FALSE;
        auto left = std::make_unique<TextLines>();
        auto right = std::make_unique<TextLines>();
        left->assign(std::string(columns->left ? columns->left : "", columns->leftLength), TextLines::Breaks::LineFeed);
        right->assign(std::string(columns->right ? columns->right : "", columns->rightLength), TextLines::Breaks::LineFeed);
        std::vector<DIFFBLOCK> blocks;
        if (columns->blocks) blocks.assign(columns->blocks, columns->blocks + columns->blockCount);
        if (!BlocksFit(blocks, left->size(), right->size())) return FALSE;
        auto rows = std::make_unique<BlockRows>(std::move(blocks));
        s->rows = rows.get();
        s->changes.clear();
        for (std::size_t b = 0; b < s->rows->blocks().size(); ++b)
            if (s->rows->blocks()[b].kind != DIFF_SAME) s->changes.push_back(b);
        s->current = -1;
        s->view->setColumns(std::move(left), std::move(right), std::move(rows));
        return TRUE;
    }
    case DVM_NEXTCHANGE:
    case DVM_PREVCHANGE:
        return static_cast<LRESULT>(s->move(message == DVM_NEXTCHANGE));
    case DVM_GETCHANGE:
        return static_cast<LRESULT>(s->current);
    case DVM_GETCHANGECOUNT:
        return static_cast<LRESULT>(s->changes.size());
    default:
        return TextViewCommonProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace user
