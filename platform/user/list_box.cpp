// List boxes: a QListView over the control's own item model, single
// selection, sorted without regard to case with LBS_SORT. LBN_SELCHANGE and
// LBN_DBLCLK come from the user's actions only: a click, a double-click, the
// keys, and with LBS_WANTRETURN Enter or Space on the item with the focus.
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <cstring>

#include "platform/user/controls.h"
#include "platform/user/item_model.h"
#include "platform/user/keyboard.h"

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
    if (row != s->current) {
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
    s->view = new ListView(parent);
    s->model = new ItemModel(s->view);
    s->view->setModel(s->model);
    s->view->setUniformItemSizes(true);
    s->view->setSelectionMode(QAbstractItemView::SingleSelection);
    s->view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    s->view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    s->view->setHorizontalScrollBarPolicy((record.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    s->view->setFocusPolicy(Qt::StrongFocus);
    // The state is looked up afresh: the widget may outlive its window by a
    // moment, and say things while it goes.
    QObject::connect(s->view->selectionModel(), &QItemSelectionModel::selectionChanged, s->view, [hwnd, notify] {
        auto* live = StateOf<ListState>(hwnd);
        if (!live || live->programmatic) return;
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
        const int from = (wParam & FT_FROMTOP) || s->current < 0 ? 0 : s->current + 1;
        for (int row = from; row < s->model->count(); ++row) {
            if (!ToQt(s->model->text(row)).contains(wanted, sensitivity)) continue;
            if (row != s->current) {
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
        if (s->current >= at) ++s->current;
        return at;
    }
    case LB_DELETESTRING:
        if (!m.removeAt(index)) return LB_ERR;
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
        s->current = -1;
        s->showCurrent();
        return 0;
    case LB_GETCOUNT:
        return m.count();
    case LB_GETCURSEL:
        return s->current < 0 ? LB_ERR : s->current;
    case LB_SETCURSEL:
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
        if (found < 0) return LB_ERR;
        s->current = found;
        s->showCurrent();
        return found;
    }
    case LB_SETTABSTOPS:
        return TRUE;
    case WM_SETREDRAW:
        if (m.setLive(wParam != 0)) s->showCurrent();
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
