// List boxes: a QListView over the control's own item model, sorted without
// regard to case with LBS_SORT; one item selected, or several with
// LBS_EXTENDEDSEL (Shift and Ctrl) or LBS_MULTIPLESEL (each click toggles
// one); with LBS_USETABSTOPS an item's tabs line its cells up at the tab
// stops. LBN_SELCHANGE and LBN_DBLCLK come from the user's actions only: a
// click, a double-click, the keys, and with LBS_WANTRETURN Enter or Space
// on the item with the focus.
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/item_model.h"
#include "platform/user/keyboard.h"
#include "platform/user/list_tabs.h"

namespace user {
namespace {

// A list that has the focus shows it also when no item is there to carry
// the focus rectangle: the rectangle stands where the first item would.
class ListView : public QListView {
public:
    using QListView::QListView;
protected:
    void paintEvent(QPaintEvent* event) override {
        QListView::paintEvent(event);
        if (!hasFocus() || currentIndex().isValid()) return;
        QPainter painter(viewport());
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(0, 0, viewport()->width(), fontMetrics().height() + 2);
        focus.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
};

struct ListState : WindowState {
    QListView* view = nullptr;
    ItemModel* model = nullptr;
    int current = -1;
    int programmatic = 0;  // depth of the program's own changes (no notifications)
    bool sorted = false;
    // Several items may be selected: each item's state stands beside it
    // (the view's own selection goes when the model is shown afresh).
    bool multiple = false;
    std::vector<char> chosen;
    TabbedItemDelegate* tabs = nullptr;

    // Shows the items' selection states in the view.
    void showChosen() {
        ++programmatic;
        QItemSelection selection;
        for (int row = 0; row < static_cast<int>(chosen.size());) {
            if (!chosen[static_cast<std::size_t>(row)]) {
                ++row;
                continue;
            }
            int end = row;
            while (end + 1 < static_cast<int>(chosen.size()) && chosen[static_cast<std::size_t>(end + 1)]) ++end;
            selection.select(model->index(row), model->index(end));
            row = end + 1;
        }
        view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        --programmatic;
    }
    void show(bool keepCaret = false) {
        if (multiple) showChosen();
        else showCurrent(keepCaret);
    }

    // A list with items has the focus on one of them, the first when none
    // had it (the list was filled afresh): the keys go on from there.
    void ensureCaret() {
        QItemSelectionModel* selection = view->selectionModel();
        if (selection->currentIndex().isValid() || model->rowCount() == 0) return;
        ++programmatic;
        selection->setCurrentIndex(model->index(0), QItemSelectionModel::NoUpdate);
        --programmatic;
    }

    // Shows the current item selected, or none; with keepCaret the focus
    // stays on the row it was on (the item that took a removed one's place).
    void showCurrent(bool keepCaret = false) {
        ++programmatic;
        QItemSelectionModel* selection = view->selectionModel();
        if (current < 0 || current >= model->count()) {
            current = -1;
            int caret = selection->currentIndex().row();
            selection->clearSelection();
            QModelIndex stays = keepCaret && model->count() > 0 ? model->index(std::min(caret, model->count() - 1)) : QModelIndex();
            selection->setCurrentIndex(stays, QItemSelectionModel::NoUpdate);
        } else {
            QModelIndex index = model->index(current);
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            view->scrollTo(index);
        }
        --programmatic;
    }
};

struct Quiet {
    explicit Quiet(ListState* s) : state(s) { ++state->programmatic; }
    ~Quiet() { --state->programmatic; }
    ListState* state;
};

const char* TextParameter(LPARAM lParam) { return lParam ? reinterpret_cast<const char*>(lParam) : ""; }

// What a double-click on the row tells the dialog: the item becomes the
// current one, then the double-click.
void DoubleClickRow(HWND hwnd, int row) {
    auto* s = StateOf<ListState>(hwnd);
    WindowRecord* record = FindRecord(hwnd);
    if (!s || !record || row < 0 || row >= s->model->count()) return;
    bool notify = record->style & LBS_NOTIFY;
    if (!s->multiple && row != s->current) {
        s->current = row;
        s->showCurrent();
        if (notify) NotifyParent(hwnd, LBN_SELCHANGE);
    }
    if (notify && IsWindow(hwnd)) NotifyParent(hwnd, LBN_DBLCLK);
}

}  // namespace

void MakeListBox(WindowRecord& record, const std::string&, QWidget* parent) {
    auto state = std::make_unique<ListState>();
    ListState* s = state.get();
    HWND hwnd = record.handle;
    bool notify = record.style & LBS_NOTIFY;
    s->sorted = record.style & LBS_SORT;
    s->multiple = record.style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL);
    s->view = new ListView(parent);
    s->model = new ItemModel(s->view);
    s->view->setModel(s->model);
    s->view->setUniformItemSizes(true);
    s->view->setSelectionMode(!s->multiple                       ? QAbstractItemView::SingleSelection
                              : (record.style & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                                                                 : QAbstractItemView::MultiSelection);
    if (record.style & LBS_USETABSTOPS) {
        DialogState* dialog = DialogOf(record.parent);
        s->tabs = new TabbedItemDelegate(s->view, dialog ? dialog->baseX : 6);
        s->view->setItemDelegate(s->tabs);
        s->model->setTabbed(true);
    }
    s->view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    s->view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    s->view->setHorizontalScrollBarPolicy((record.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    s->view->setFocusPolicy(Qt::StrongFocus);
    // The state is looked up afresh: the widget may outlive its window by a
    // moment, and say things while it goes.
    QObject::connect(s->view->selectionModel(), &QItemSelectionModel::selectionChanged, s->view,
                     [hwnd, notify](const QItemSelection& selected, const QItemSelection& deselected) {
        auto* live = StateOf<ListState>(hwnd);
        if (!live || live->programmatic) return;
        if (live->multiple) {
            auto mark = [live](const QItemSelection& ranges, char chosen) {
                for (const QItemSelectionRange& range : ranges)
                    for (int row = range.top(); row <= range.bottom(); ++row)
                        if (row >= 0 && row < static_cast<int>(live->chosen.size()))
                            live->chosen[static_cast<std::size_t>(row)] = chosen;
            };
            mark(deselected, 0);
            mark(selected, 1);
            if (notify) NotifyParent(hwnd, LBN_SELCHANGE);
            return;
        }
        QModelIndexList rows = live->view->selectionModel()->selectedRows();
        int now = rows.isEmpty() ? -1 : rows.first().row();
        if (now == live->current) return;
        live->current = now;
        if (notify) NotifyParent(hwnd, LBN_SELCHANGE);
    });
    QObject::connect(s->view, &QAbstractItemView::doubleClicked, s->view, [hwnd](const QModelIndex& index) {
        auto* live = StateOf<ListState>(hwnd);
        if (!live || live->programmatic || !index.isValid()) return;
        DoubleClickRow(hwnd, index.row());
    });
    record.widget = s->view;
    record.state = std::move(state);
}

LRESULT ListBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = StateOf<ListState>(hwnd);
    WindowRecord* record = FindRecord(hwnd);
    if (!s || !record) return 0;
    const bool keysDoubleClick = record->style & LBS_WANTRETURN;
    switch (message) {
    // Enter where no item has the focus (an empty list) is the dialog's.
    case WM_GETDLGCODE:
        s->ensureCaret();
        return keysDoubleClick && wParam == VK_RETURN && s->view->currentIndex().isValid() ? DLGC_WANTMESSAGE : 0;
    // The user's keys, whose changes the dialog hears of: Enter or Space on
    // the item with the focus is a double-click where the style says so.
    case WM_KEYDOWN:
        s->ensureCaret();
        if (keysDoubleClick && (wParam == VK_RETURN || wParam == VK_SPACE)) {
            MSG key{hwnd, message, wParam, lParam, 0, {}};
            QModelIndex caret = s->view->currentIndex();
            if (!KeyModifiers(key) && caret.isValid()) {
                MarkKeyConsumed(key);
                DoubleClickRow(hwnd, caret.row());
                return 0;
            }
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Find selects the next item that holds the text, as a click would.
    case WM_FINDTEXT: {
        const QString wanted = ToQt(TextParameter(lParam));
        const Qt::CaseSensitivity sensitivity = (wParam & FT_MATCHCASE) ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (wanted.isEmpty()) return FALSE;
        // Of several selected items, the search goes on after the one with
        // the focus, and an item found is chosen alone, as a click does.
        const int at = s->multiple ? (s->view->currentIndex().isValid() ? s->view->currentIndex().row() : -1) : s->current;
        const int from = (wParam & FT_FROMTOP) || at < 0 ? 0 : at + 1;
        for (int row = from; row < s->model->count(); ++row) {
            if (!ToQt(s->model->text(row)).contains(wanted, sensitivity)) continue;
            if (s->multiple) {
                std::fill(s->chosen.begin(), s->chosen.end(), 0);
                s->chosen[static_cast<std::size_t>(row)] = 1;
                s->showChosen();
                Quiet quiet(s);
                s->view->selectionModel()->setCurrentIndex(s->model->index(row), QItemSelectionModel::NoUpdate);
                s->view->scrollTo(s->model->index(row));
                if (record->style & LBS_NOTIFY) NotifyParent(hwnd, LBN_SELCHANGE);
            } else if (row != s->current) {
                s->current = row;
                {
                    Quiet quiet(s);
                    s->showCurrent();
                }
                if (record->style & LBS_NOTIFY) NotifyParent(hwnd, LBN_SELCHANGE);
            }
            return TRUE;
        }
        return FALSE;
    }
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        break;
    }
    Quiet quiet(s);
    ItemModel& m = *s->model;
    int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        int at = message == LB_ADDSTRING ? m.add(TextParameter(lParam), s->sorted) : m.insertAt(index, TextParameter(lParam));
        if (s->multiple) s->chosen.insert(s->chosen.begin() + at, 0);
        if (s->current >= at) ++s->current;
        return at;
    }
    case LB_DELETESTRING:
        if (!m.removeAt(index)) return LB_ERR;
        if (s->multiple) {
            s->chosen.erase(s->chosen.begin() + index);
            return m.count();
        }
        if (s->current == index) {
            // Nothing is selected then, but the focus stays on the row, so
            // that the keys go on from the next item.
            s->current = -1;
            s->showCurrent(true);
        } else if (s->current > index) {
            --s->current;
        }
        return m.count();
    case LB_RESETCONTENT:
        m.clear();
        s->chosen.clear();
        s->current = -1;
        s->show();
        return 0;
    case LB_GETCOUNT:
        return m.count();
    case LB_GETCURSEL:
        // Of several selected items, the one with the focus.
        if (s->multiple) return s->view->currentIndex().isValid() ? s->view->currentIndex().row() : LB_ERR;
        return s->current < 0 ? LB_ERR : s->current;
    case LB_SETSEL: {
        if (!s->multiple) return LB_ERR;
        const auto item = static_cast<std::intptr_t>(lParam);
        if (item < -1 || item >= m.count()) return LB_ERR;
        if (item == -1) std::fill(s->chosen.begin(), s->chosen.end(), wParam ? 1 : 0);
        else s->chosen[static_cast<std::size_t>(item)] = wParam ? 1 : 0;
        s->showChosen();
        return 0;
    }
    case LB_GETSEL:
        if (index < 0 || index >= m.count()) return LB_ERR;
        if (s->multiple) return s->chosen[static_cast<std::size_t>(index)] ? 1 : 0;
        return index == s->current ? 1 : 0;
    case LB_GETSELCOUNT:
        if (!s->multiple) return LB_ERR;
        return static_cast<LRESULT>(std::count(s->chosen.begin(), s->chosen.end(), 1));
    case LB_GETSELITEMS: {
        if (!s->multiple) return LB_ERR;
        auto* items = reinterpret_cast<int*>(lParam);
        int given = 0;
        for (int row = 0; row < m.count() && given < index; ++row)
            if (s->chosen[static_cast<std::size_t>(row)]) {
                if (items) items[given] = row;
                ++given;
            }
        return given;
    }
    case LB_SETCURSEL:
        if (s->multiple) return LB_ERR;
        s->current = (index >= 0 && index < m.count()) ? index : -1;
        s->showCurrent();
        return (index >= 0 && index < m.count()) ? index : LB_ERR;
    case LB_GETTEXT:
        return static_cast<LRESULT>(m.copyText(index, lParam));
    case LB_GETTEXTLEN:
        return static_cast<LRESULT>(m.textLength(index));
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        int found = m.find(index, TextParameter(lParam), message == LB_FINDSTRINGEXACT);
        return found < 0 ? LB_ERR : found;
    }
    case LB_SELECTSTRING: {
        int found = m.find(index, TextParameter(lParam), false);
        if (found < 0 || s->multiple) return LB_ERR;
        s->current = found;
        s->showCurrent();
        return found;
    }
    case LB_SETTABSTOPS: {
        if (!s->tabs || !s->tabs->setStops(index, reinterpret_cast<const int*>(lParam))) return FALSE;
        s->view->viewport()->update();
        return TRUE;
    }
    case WM_SETREDRAW:
        if (m.setLive(wParam != 0)) s->show();
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace user
