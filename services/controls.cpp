/*
 * Turns window messages to list boxes, combo boxes and check boxes into plain calls. The text
 * readers ask for the length first, then fetch into a buffer of that size.
 */
#include "services/controls.h"

std::string ListItemText(HWND list, int index) {
    LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR || length < 0) return "";
    // One character more than the length, for the terminator the list box writes; the resize below
    // drops it again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

int ListItemCount(HWND list) {
    if (!list) return 0;
    LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    return count == LB_ERR ? 0 : static_cast<int>(count);
}

void AddListItem(HWND list, const std::string& text) {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void AppendListItem(HWND list, const std::string& text) {
    // Index -1 means the end, and LB_INSERTSTRING does not sort even in a sorted list box.
    SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
}

std::string ComboBoxText(HWND combo, LRESULT index) {
    LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return "";
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(text.find('\0'));
    return text;
}

void ToggleCheckBox(HWND checkBox) {
    LRESULT state = SendMessage(checkBox, BM_GETCHECK, 0, 0);
    // Any state but 0 is cleared, the indeterminate one included.
    SendMessage(checkBox, BM_SETCHECK, state == 0 ? 1 : 0, 0);
}
