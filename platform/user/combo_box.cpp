// Combo boxes: the drop-down list (CBS_DROPDOWNLIST) and the drop-down with
// an edit (CBS_DROPDOWN), on the same item model as list boxes. The user's
// choice is CBN_SELCHANGE; the program's changes are silent.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cstring>

#include "platform/user/controls.h"
#include "platform/user/item_model.h"

namespace user {
namespace {

struct ComboState : WindowState {
    QComboBox* combo = nullptr;
    ItemModel* model = nullptr;
    bool sorted = false;
    std::string text() const override {
        if (!combo) return {};
        return combo->isEditable() ? FromQt(combo->currentText())
               : combo->currentIndex() < 0 ? std::string() : model->text(combo->currentIndex());
    }
    void setText(const std::string& text) override {
        if (!combo) return;
        QSignalBlocker quiet(combo);
        if (combo->isEditable()) combo->setEditText(ToQt(text));
        else combo->setCurrentIndex(model->find(-1, text, true));
    }
};

const char* TextParameter(LPARAM lParam) { return lParam ? reinterpret_cast<const char*>(lParam) : ""; }

}  // namespace

void MakeComboBox(WindowRecord& record, const std::string&, QWidget* parent) {
    auto state = std::make_unique<ComboState>();
    ComboState* s = state.get();
    HWND hwnd = record.handle;
    s->sorted = record.style & CBS_SORT;
    s->combo = new QComboBox(parent);
    s->model = new ItemModel(s->combo);
    s->combo->setModel(s->model);
    bool editable = (record.style & 0x03) == CBS_DROPDOWN || (record.style & 0x03) == CBS_SIMPLE;
    s->combo->setEditable(editable);
    if (editable) s->combo->setInsertPolicy(QComboBox::NoInsert);
    s->combo->setFocusPolicy(Qt::StrongFocus);
    s->combo->setMaxVisibleItems(12);
    QObject::connect(s->combo, &QComboBox::activated, s->combo, [hwnd](int) { NotifyParent(hwnd, CBN_SELCHANGE); });
    record.widget = s->combo;
    record.state = std::move(state);
}

LRESULT ComboBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = StateOf<ComboState>(hwnd);
    if (!s) return 0;
    QSignalBlocker quiet(s->combo);
    ItemModel& m = *s->model;
    int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        // A new entry selects nothing: the box shows no choice until one is made.
        int current = s->combo->currentIndex();
        int at = message == CB_ADDSTRING ? m.add(TextParameter(lParam), s->sorted) : m.insertAt(index, TextParameter(lParam));
        if (current < 0) s->combo->setCurrentIndex(-1);
        else if (s->combo->currentIndex() != current + (at <= current ? 1 : 0)) s->combo->setCurrentIndex(current + (at <= current ? 1 : 0));
        return at;
    }
    case CB_DELETESTRING:
        if (!m.removeAt(index)) return CB_ERR;
        return m.count();
    case CB_RESETCONTENT:
        m.clear();
        s->combo->setCurrentIndex(-1);
        return 0;
    case CB_GETCOUNT:
        return m.count();
    case CB_GETCURSEL:
        return s->combo->currentIndex() < 0 ? CB_ERR : s->combo->currentIndex();
    case CB_SETCURSEL:
        s->combo->setCurrentIndex(index >= 0 && index < m.count() ? index : -1);
        return index >= 0 && index < m.count() ? index : CB_ERR;
    case CB_GETLBTEXT:
        return static_cast<LRESULT>(m.copyText(index, lParam));
    case CB_GETLBTEXTLEN:
        return static_cast<LRESULT>(m.textLength(index));
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
        int found = m.find(index, TextParameter(lParam), message == CB_FINDSTRINGEXACT);
        return found < 0 ? CB_ERR : found;
    }
    case CB_SELECTSTRING: {
        int found = m.find(index, TextParameter(lParam), false);
        if (found < 0) return CB_ERR;
        s->combo->setCurrentIndex(found);
        return found;
    }
    case WM_SETREDRAW: {
        // Showing the changed items afresh resets the model, after which the
        // box would choose its first entry: the choice is the program's.
        int current = s->combo->currentIndex();
        if (m.setLive(wParam != 0)) s->combo->setCurrentIndex(current < m.count() ? current : -1);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    default:
        // Keys reach the box through here: the user's choice must notify.
        quiet.unblock();
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace user
