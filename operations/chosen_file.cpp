/*
 * Links a one-list dialog to the RCS file it acts on: the name comes from the list's current item,
 * is refused when a path could not carry it, and otherwise leads to the head revision put into the
 * revision field, which is later read back as one word.
 */
#include "operations/chosen_file.h"

#include "operations/operation_dialog.h"
#include "runner/runner.h"
#include "services/controls.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "settings/settings_file.h"

std::string SelectedFileName(HWND dialog) {
    HWND list = GetDlgItem(dialog, AvailableList);
    LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? "" : ListItemText(list, static_cast<int>(index));
}

namespace {

bool HoldsBackslash(const std::string& name) { return name.find('\\') != std::string::npos; }

}  // namespace

// An empty name holds no backslash and passes, so this check does not stop a dialog with nothing
// chosen.
bool ChosenNameFitsPath(HWND dialog, const std::string& name) {
    if (!HoldsBackslash(name)) return true;
    ShowMessage(dialog, MB_ICONEXCLAMATION,
                "Cannot act on %s: its name holds a backslash, which a path takes for the end of a "
                "directory's name. Rename it with another program to act on it.",
                VisibleFileName(name));
    return false;
}

bool ListedNamesFitPaths(HWND dialog, HWND list) {
    // Ends at the first refused name, so several bad names bring one message; an empty list
    // passes.
    for (int i = 0, count = ListItemCount(list); i < count; ++i)
        if (!ChosenNameFitsPath(dialog, ListItemText(list, i))) return false;
    return true;
}

void ProposeHeadRevision(HWND dialog) {
    std::string name = SelectedFileName(dialog);
    // With no current item the field keeps the text it had.
    if (name.empty()) return;
    if (HoldsBackslash(name)) {
        // directory\name would read another file's head revision.
        SetDlgItemText(dialog, RevisionField, "");
        return;
    }
    std::string revision = ReadHeadRevision(MainWindow, CurrentRcsDir + "\\" + CurrentRcsName(name));
    SetDlgItemText(dialog, RevisionField, revision.c_str());
}

std::string RevisionFieldText(HWND dialog, int fieldId) {
    std::string revision = GetDlgItemString(dialog, fieldId, RevisionFieldLimit);
    // "1.4 old" becomes "1.4".
    return FirstWord(revision);
}
