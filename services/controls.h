// Small helpers on the controls that dialogs of several rooms share: list
// box items, combo box entries and the non-automatic check box.
#pragma once

#include <string>

#include "platform/windows.h"

// A list box item's text ("" when there is no such item), its item count,
// and a sorted insertion.
std::string ListItemText(HWND list, int index);
int ListItemCount(HWND list);
void AddListItem(HWND list, const std::string& text);
// Adds at the end, with no search for the place: for a pass that fills an
// empty list in the list's own order.
void AppendListItem(HWND list, const std::string& text);

// The text of a combo box's list entry; "" where there is no such entry.
std::string ComboBoxText(HWND combo, LRESULT index);

// Sets the opposite of the check box's present state.
void ToggleCheckBox(HWND checkBox);
