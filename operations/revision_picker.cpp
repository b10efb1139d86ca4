/*
 * Lets the user pick one revision of an RCS file from a modal list and puts it into a field of the
 * calling dialog. PickRevisionForField settles which file is meant, and PickRevision reads its
 * revisions before the dialog opens, so a file that gives none never shows an empty list. Both
 * sides share one PickerRun: the dialog fills its list from it and leaves the picked revision in
 * it. Only the dialog result 1 carries that revision back to the caller.
 */
#include "operations/revision_picker.h"

#include "operations/chosen_file.h"
#include "operations/operation_dialog.h"
#include "operations/shown_entries.h"
#include "services/controls.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "settings/settings_file.h"

namespace {

// The list's cells, in dialog units: revision, date, author, state, names,
// the log's first line.
const int ColumnStops[] = {56, 134, 180, 210, 262};

// Lives on PickRevision's stack while the dialog holds a pointer to it; that is enough because the
// modal call returns only after the dialog has ended.
struct PickerRun {
    std::string rcsPath, fileName;
    std::vector<RcsRevisionEntry> revisions;
    std::string picked;
};

// A cell's text: a tab or a line end in it would break the row.
std::string Cell(const std::string& text) {
    std::string cell = text;
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and letters
    // beyond ASCII would turn into spaces.
    for (char& c : cell)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = ' ';
    return cell;
}

// An item that is listed but not offered, such as a lock file, counts as no choice at all.
std::string CurrentListItem(HWND list) {
    const LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return "";
    std::string item = ListItemText(list, static_cast<int>(index));
    return IsShownOnly(list, item) ? "" : item;
}

// A single file in the selected list is taken even when it is not highlighted; with several, the
// highlighted one counts, and without one the search goes on to the available list.
std::string ChosenFile(HWND dialog, bool twoLists) {
    if (twoLists) {
        HWND selected = GetDlgItem(dialog, SelectedList);
        if (ListItemCount(selected) == 1) return ListItemText(selected, 0);
        if (std::string item = CurrentListItem(selected); !item.empty()) return item;
    }
    return CurrentListItem(GetDlgItem(dialog, AvailableList));
}

// Gives null until WM_INITDIALOG has stored the pointer, so callers test it.
PickerRun* RunOf(HWND dialog) { return reinterpret_cast<PickerRun*>(GetWindowLongPtr(dialog, DWL_USER)); }

void Fill(HWND dialog, const PickerRun& run) {
    SetWindowText(dialog, ("Revisions of " + run.fileName).c_str());
    SetDlgItemText(dialog, RevisionPickerFile, run.rcsPath.c_str());
    HWND list = GetDlgItem(dialog, RevisionPickerList);
    SendMessage(list, LB_SETTABSTOPS, sizeof ColumnStops / sizeof ColumnStops[0],
                reinterpret_cast<LPARAM>(ColumnStops));
    // Drawing is off while the rows go in, so a long history does not repaint the list for each
    // one.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    // Rows must stay in the order of the revisions: Pick uses the row's index as the index into
    // that vector.
    for (const RcsRevisionEntry& entry : run.revisions) AppendListItem(list, RevisionPickerLine(entry));
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    SetFocus(list);
}

void Pick(HWND dialog) {
    PickerRun* run = RunOf(dialog);
    const LRESULT index = SendDlgItemMessage(dialog, RevisionPickerList, LB_GETCURSEL, 0, 0);
    // With no row selected the dialog simply stays open.
    if (!run || index == LB_ERR || static_cast<std::size_t>(index) >= run->revisions.size()) return;
    run->picked = run->revisions[static_cast<std::size_t>(index)].revision;
    EndDialog(dialog, 1);
}

}  // namespace

int FieldOfPickButton(int buttonId) {
    return buttonId == PickRevisionTwoButton ? IDC_REVISION_TWO_FIELD : IDC_REVISION_FIELD;
}

std::string RevisionPickerLine(const RcsRevisionEntry& entry) {
    std::string names;
    // The separator goes before every name but the first: "A" and "B" give "A, B".
    for (const std::string& name : entry.names) names += (names.empty() ? "" : ", ") + name;
    return Cell(entry.revision) + "\t" + entry.date + "\t" + Cell(entry.author) + "\t" + Cell(entry.state) + "\t" +
           Cell(names) + "\t" + Cell(entry.logLine);
}

void PickRevisionForField(HWND dialog, bool twoLists, int fieldId) {
    const std::string item = ChosenFile(dialog, twoLists);
    if (item.empty()) {
        ShowMessage(dialog, MB_ICONEXCLAMATION,
                    "Choose a file first: the list of revisions is the chosen file's.");
        return;
    }
    if (!ChosenNameFitsPath(dialog, item)) return;
    std::string revision;
    if (!PickRevision(dialog, CurrentRcsDir + "\\" + CurrentRcsName(item), item, &revision)) return;
    SetDlgItemText(dialog, fieldId, revision.c_str());
    SetFocus(GetDlgItem(dialog, fieldId));
}

bool PickRevision(HWND owner, const std::string& rcsPath, const std::string& fileName, std::string* revision) {
    PickerRun run{rcsPath, fileName, {}, {}};
    std::string problem;
    // One read of the whole file, and no tool run.
    if (!ReadRevisionList(rcsPath, &run.revisions, &problem)) {
        ShowMessage(owner, MB_ICONHAND, "Cannot list the revisions of %s: %s.", rcsPath, problem);
        return false;
    }
    if (run.revisions.empty()) {
        ShowMessage(owner, 0, "%s has no revisions yet.", rcsPath);
        return false;
    }
    // Pick ends the dialog with 1 and Cancel with 0, so the caller's string is left alone unless a
    // revision was picked.
    if (ModalDialog(GetAppInstance(), "RevisionPicker", owner, REVISIONPICKERDLGPROC,
                    reinterpret_cast<LPARAM>(&run)) != 1)
        return false;
    *revision = run.picked;
    return true;
}

BOOL REVISIONPICKERDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // Must come before RunOf, which reads the pointer back from this slot.
        SetWindowLongPtr(dialog, DWL_USER, lParam);
        if (PickerRun* run = RunOf(dialog)) Fill(dialog, *run);
        return FALSE;  // the focus is set: on the list
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // The notification code is taken from the high word of lParam, as 16-bit Windows packs it,
        // not from wParam.
        const WORD notification = HIWORD(static_cast<std::uintptr_t>(lParam));
        if (id == RevisionPickerList) {
            if (notification == LBN_DBLCLK) Pick(dialog);
            return TRUE;
        }
        if (id == IDOK) {
            Pick(dialog);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (id == IDHELP) {
            WinHelp(dialog, HelpFileName, HELP_KEY, reinterpret_cast<std::uintptr_t>("Revision list"));
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}
