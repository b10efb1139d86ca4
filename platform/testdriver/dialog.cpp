// A dialog as the user sees it and acts on it, through the real widgets.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/testdriver/driver_internal.h"
#include "platform/user/dialog.h"
#include "platform/user/item_model.h"
#include "platform/user/keyboard.h"
#include "platform/user/message_loop.h"
#include "platform/user/text_view.h"

namespace testdriver {

// Drives a dialog's real widgets with synthesized mouse and key events and reads back what they
// show. Controls are found by id; most lookups go through one helper that records a test failure
// and gives null when the widget is missing, so callers test for null. List actions first turn an
// item's text into a row, then scroll it into view and click its place. Actions end by running the
// pending messages, so that a read right after them sees their effect.
QWidget* WidgetOfControl(HWND hwnd) { return user::WidgetOf(hwnd); }

void Settle() { user::RunPendingMessages(); }

void ClickWidget(QWidget* widget) {
    if (!widget) return;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    Settle();
}

// Sends press and release to the widget with the text a keyboard would produce, since Qt's edit
// widgets insert an event's text and not its key code.
void PressKey(QWidget* widget, UINT virtualKey, BYTE modifiers) {
    if (!widget) return;
    Qt::KeyboardModifiers mods;
    if (modifiers & FSHIFT) mods |= Qt::ShiftModifier;
    if (modifiers & FCONTROL) mods |= Qt::ControlModifier;
    if (modifiers & FALT) mods |= Qt::AltModifier;
    int key = user::QtKeyOfVirtualKey(virtualKey);
    // Qt reports Shift+Tab as a key of its own, and moving the focus backwards depends on it.
    if (key == Qt::Key_Tab && (modifiers & FSHIFT)) key = Qt::Key_Backtab;
    QString text;
    // A letter has text unless Ctrl or Alt is held, and Shift chooses its case: 'C' alone gives 67
    // - 65 + 97 = 99, which is 'c'. Digits below have text only without modifiers.
    if (virtualKey >= 'A' && virtualKey <= 'Z' && !(modifiers & (FCONTROL | FALT)))
        text = QChar((modifiers & FSHIFT) ? virtualKey : virtualKey - 'A' + 'a');
    else if (virtualKey >= '0' && virtualKey <= '9' && !modifiers) text = QChar(virtualKey);
    else if (virtualKey == VK_SPACE && !(modifiers & (FCONTROL | FALT))) text = QStringLiteral(" ");
    else if (virtualKey == VK_RETURN) text = QStringLiteral("\r");
    else if (virtualKey == VK_ESCAPE) text = QString(QChar(0x1B));
    else if (virtualKey == VK_BACK) text = QStringLiteral("\b");
    else if (virtualKey == VK_TAB) text = QStringLiteral("\t");
    QTest::sendKeyEvent(QTest::Press, widget, static_cast<Qt::Key>(key), text, mods);
    QTest::sendKeyEvent(QTest::Release, widget, static_cast<Qt::Key>(key), text, mods);
    Settle();
}

// Tries the dialog's own Cancel command first, so its procedure can react as to a click. A dialog
// that is still running afterwards is ended directly, so that its modal loop cannot go on.
void Cancel(HWND dialog) {
    if (!IsWindow(dialog) || user::ModalEnded(dialog)) return;
    SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(GetDlgItem(dialog, IDCANCEL), BN_CLICKED));
    Settle();
    if (IsWindow(dialog) && !user::ModalEnded(dialog)) EndDialog(dialog, IDCANCEL);
}

namespace {

// A missing control fails the test without stopping it: ADD_FAILURE goes on, and the null result
// has to be handled by the caller.
QWidget* Control(const Dialog& d, int id) {
    HWND item = d.item(id);
    QWidget* w = user::WidgetOf(item);
    if (!w) ADD_FAILURE() << "the dialog has no control " << id;
    return w;
}

// Searches in three passes from the strictest match to the loosest: stored text, displayed text,
// then the first cell. A full match in a later row therefore wins over a first-cell match in an
// earlier one. Among equal texts the first row is taken, and -1 means none was found.
int RowOf(QAbstractItemModel* model, const std::string& item) {
    // The program's own bytes first: two names can look alike on the screen.
    if (auto* own = dynamic_cast<user::ItemModel*>(model))
        for (int row = 0; row < own->count(); ++row)
            if (own->text(row) == item) return row;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString().toStdString() == item) return row;
    // A list with tab stops: the first cell.
    if (auto* own = dynamic_cast<user::ItemModel*>(model))
        for (int row = 0; row < own->count(); ++row) {
            const std::string& text = own->text(row);
            // A row without a tab is skipped, as its whole text was compared above. For the item
            // "a.c", a row reading "a.c", tab, "12" matches here.
            if (text.find('\t') != std::string::npos && text.substr(0, text.find('\t')) == item) return row;
        }
    return -1;
}

// The last argument is the state of the buttons after the event, so a release passes Qt::NoButton
// although the left button caused it.
void SendMouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}  // namespace


HWND Dialog::item(int id) const { return GetDlgItem(hwnd_, id); }

std::string Dialog::caption() const { return GetWindowString(hwnd_); }

std::string Dialog::text(int id) const {
    if (!item(id)) ADD_FAILURE() << "the dialog has no control " << id;
    return GetWindowString(item(id));
}

// Gives the displayed text of each row, for list views and combo boxes alike. Another kind of
// control has no model here and gives an empty result.
Items Dialog::items(int id) const {
    Items result;
    QWidget* w = Control(*this, id);
    QAbstractItemModel* model = nullptr;
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) model = view->model();
    if (auto* combo = qobject_cast<QComboBox*>(w)) model = combo->model();
    if (!model) return result;
    for (int row = 0; row < model->rowCount(); ++row) result.push_back(model->index(row, 0).data().toString().toStdString());
    return result;
}

// A combo box without a current entry has index -1 and gives "", as does a list without a
// selection.
std::string Dialog::selected(int id) const {
    QWidget* w = Control(*this, id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentIndex() < 0 ? "" : combo->currentText().toStdString();
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        QModelIndexList rows = view->selectionModel()->selectedRows();
        return rows.isEmpty() ? "" : rows.first().data().toString().toStdString();
    }
    return "";
}

Items Dialog::selectedItems(int id) const {
    Items result;
    auto* view = qobject_cast<QAbstractItemView*>(Control(*this, id));
    if (!view) return result;
    QModelIndexList rows = view->selectionModel()->selectedRows();
    // Qt does not promise the selected rows in list order, so they are sorted by row before their
    // texts are taken.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) result.push_back(row.data().toString().toStdString());
    return result;
}

bool Dialog::checked(int id) const {
    auto* button = qobject_cast<QAbstractButton*>(Control(*this, id));
    // False also for a missing control or one that is no button, so a false result alone does not
    // prove an unchecked box.
    return button && button->isChecked();
}

bool Dialog::enabled(int id) const {
    QWidget* w = Control(*this, id);
    return w && w->isEnabled();
}

bool Dialog::visible(int id) const {
    QWidget* w = Control(*this, id);
    // Qt counts a widget as visible only when its parents are shown too, so this is false for
    // controls of a hidden dialog.
    return w && w->isVisible();
}

bool Dialog::hasFocus(int id) const {
    QWidget* w = Control(*this, id);
    QWidget* focus = QApplication::focusWidget();
    // The focus may sit on an inner widget, such as the line edit of an editable combo box, and
    // counts for the control around it.
    return w && focus && (focus == w || w->isAncestorOf(focus));
}

std::vector<ViewRow> Dialog::rows(int id) const {
    std::vector<ViewRow> rows;
    if (!user::IsTextView(item(id))) ADD_FAILURE() << "control " << id << " is no text view";
    for (const user::ShownRow& shown : user::TextViewRows(item(id)))
        rows.push_back({shown.text[0], shown.text[1], shown.line[0], shown.line[1], shown.mark});
    return rows;
}

std::size_t Dialog::firstVisibleRow(int id) const { return user::TextViewTopRow(item(id)); }

std::string Dialog::selectedText(int id) const {
    if (user::IsTextView(item(id))) return user::TextViewSelection(item(id));
    auto* area = qobject_cast<QPlainTextEdit*>(Control(*this, id));
    if (!area) return {};
    QString text = area->textCursor().selectedText();
    // Qt separates the lines of a selection with U+2029; they become '\n' so that tests can
    // compare with ordinary text.
    text.replace(QChar(0x2029), QChar('\n'));
    return text.toStdString();
}

bool Dialog::isOpen() const {
    // A dialog whose end has been requested counts as closed even while its window still exists.
    return IsWindow(hwnd_) && !user::ModalEnded(hwnd_) && IsWindowVisible(hwnd_);
}

void Dialog::click(int id) { ClickWidget(Control(*this, id)); }

namespace {

// A click on a list's item, with the keys held (Ctrl adds it to a choice).
void ClickItem(QAbstractItemView* view, int id, const std::string& entry, Qt::KeyboardModifiers keys) {
    if (!view) return;
    int row = RowOf(view->model(), entry);
    if (row < 0) {
        ADD_FAILURE() << "list " << id << " has no item \"" << entry << "\"";
        return;
    }
    QModelIndex index = view->model()->index(row, 0);
    // Scrolling comes before the position is asked for, because an item outside the visible part
    // has its rectangle outside the viewport, where the click would miss it.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, view->visualRect(index).center());
    Settle();
}

}  // namespace

void Dialog::select(int id, const std::string& entry) {
    QWidget* w = Control(*this, id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        int row = RowOf(combo->model(), entry);
        if (row < 0) {
            ADD_FAILURE() << "combo box " << id << " has no entry \"" << entry << "\"";
            return;
        }
        // A combo box that takes no input is left unchanged without a test failure, since a user's
        // click would do nothing there either.
        if (!user::TakesInput(combo)) return;
        // The user opens the list and clicks the entry.
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QRect place = view->visualRect(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        if (combo->view()->isVisible()) combo->hidePopup();
        // When the click on the popup did not change the choice, the row is set directly.
        // setCurrentIndex does not emit activated, the signal for a choice by the user, so it is
        // emitted by hand.
        if (combo->currentIndex() != row) {
            combo->setCurrentIndex(row);
            combo->activated(row);
        }
        Settle();
        return;
    }
    ClickItem(qobject_cast<QAbstractItemView*>(w), id, entry, Qt::NoModifier);
}

void Dialog::selectAlso(int id, const std::string& entry) {
    ClickItem(qobject_cast<QAbstractItemView*>(Control(*this, id)), id, entry, Qt::ControlModifier);
}

void Dialog::doubleClick(int id, const std::string& entry) {
    auto* view = qobject_cast<QAbstractItemView*>(Control(*this, id));
    if (!view) return;
    int row = RowOf(view->model(), entry);
    if (row < 0) {
        ADD_FAILURE() << "list " << id << " has no item \"" << entry << "\"";
        return;
    }
    if (!user::TakesInput(view)) return;
    QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QWidget* target = view->viewport();
    QPoint at = view->visualRect(index).center();
    // What a real double click delivers, one event after another.
    SendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
    SendMouse(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
    Settle();
}

void Dialog::type(int id, const std::string& text) {
    QWidget* w = Control(*this, id);
    if (!user::TakesInput(w)) return;
    SetFocus(item(id));
    // The user clicks behind the text and types.
    if (auto* line = qobject_cast<QLineEdit*>(w)) line->end(false);
    if (auto* area = qobject_cast<QPlainTextEdit*>(w)) area->moveCursor(QTextCursor::End);
    Settle();
    // One key per character, as a keyboard makes it; a line break is Enter.
    QString typed = QString::fromUtf8(text.c_str());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QChar c = typed[i];
        // The '\r' of a "\r\n" pair is passed over and the '\n' makes the key, so the pair gives
        // one Enter and not two.
        if (c == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') continue;
        int key;
        QString produced(c);
        if (c == '\r' || c == '\n') {
            key = Qt::Key_Return;
            produced = QStringLiteral("\r");
        } else if (c == '\t') {
            key = Qt::Key_Tab;
        } else if (c.isLetter() && c.unicode() < 0x80) {
            // Qt's letter keys follow one another from Key_A, so 'c' and 'C' both give Key_A + 2;
            // the case is carried by the text and the Shift modifier.
            key = Qt::Key_A + (c.toUpper().unicode() - 'A');
        } else if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            // Qt's key codes equal the ASCII codes in this range, so '5' is Key_5. Other
            // characters have no key here and rely on their text alone.
            key = c.unicode();
        } else {
            key = Qt::Key_unknown;
        }
        Qt::KeyboardModifiers mods = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Press, w, static_cast<Qt::Key>(key), produced, mods);
        QTest::sendKeyEvent(QTest::Release, w, static_cast<Qt::Key>(key), produced, mods);
    }
    Settle();
}

void Dialog::clear(int id) {
    QWidget* w = Control(*this, id);
    if (!user::TakesInput(w)) return;
    SetFocus(item(id));
    // Packs 0 and 0xFFFF as the start and end of the selection. It must be in place before the
    // Delete key, which would otherwise remove at most one character.
    SendMessage(item(id), EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    PressKey(w, VK_DELETE, 0);
}

void Dialog::key(int id, UINT virtualKey, BYTE modifiers) {
    // An id of 0 stands for the dialog itself; the focus then stays where it is, and the key goes
    // to the focused control inside.
    HWND target = id ? item(id) : hwnd_;
    QWidget* w = user::WidgetOf(target);
    if (!w) {
        ADD_FAILURE() << "the dialog has no control " << id;
        return;
    }
    if (id) SetFocus(target);
    // The focus change can itself cause messages that move the focus, so they run before the focus
    // is read.
    Settle();
    QWidget* focus = QApplication::focusWidget();
    PressKey(focus && (focus == w || w->isAncestorOf(focus)) ? focus : w, virtualKey, modifiers);
}

void Dialog::close() {
    // Goes through Qt's close event, which the window may refuse, so the dialog can still be open
    // afterwards; isOpen tells.
    if (QWidget* w = user::WidgetOf(hwnd_)) w->close();
    Settle();
}

}  // namespace testdriver
