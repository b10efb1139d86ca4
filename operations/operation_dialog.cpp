/*
 * Runs the dialog procedure shared by the operation dialogs, steered by a table row and the hooks
 * each operation passes in. OperationDialogProc sends WM_INITDIALOG to InitialiseFrame, which
 * lists the files, runs the operation's hook and applies a pending choice, and it sends WM_COMMAND
 * to FrameCommand, which handles the common controls before offering the rest to the operation.
 * OkAllowed is the single judge of the OK button and is asked again when OK is carried out. Files
 * travel between the two list boxes by their item text, and ListRcsFiles or ListDirectoryFiles
 * refills a list from disk. Two file-level pointers carry an OpeningChoice from its maker into the
 * next dialog that opens.
 */
#include "operations/operation_dialog.h"

#include "operations/revision_picker.h"

#include <cctype>
#include <unordered_set>
#include <utility>

#include "operations/chosen_file.h"
#include "operations/shown_entries.h"
#include "preferences/project_dialog.h"
#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "services/controls.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "settings/settings_file.h"

// Template, caption, lists, OK rule, double-click in list 21, help key.
const OperationDialog OperationTable[OperationCount] = {
    {"Checkin", "Check in RCS files", 2, OkRule::SelectedAndComment,
     DoubleClickAction::MoveToSelected, "Check in"},
    {"Checkout", "Check out RCS files", 2, OkRule::SelectedNotEmpty,
     DoubleClickAction::MoveToSelected, "Check out"},
    {"Lock", "Lock or unlock RCS files", 2, OkRule::SelectedNotEmpty,
     DoubleClickAction::MoveToSelected, "Locks"},
    {"LockList", "Display user locks", 2, OkRule::SelectedNotEmpty,
     DoubleClickAction::MoveToSelected, "Lock list"},
    {"DeleteFile", "Delete RCS files", 2, OkRule::SelectedNotEmpty,
     DoubleClickAction::MoveToSelected, "Delete file"},
    {"CopyMove", "Copy/Move RCS files", 2, OkRule::SelectedNotEmpty,
     DoubleClickAction::MoveToSelected, "Copy"},
    {"History", "Display history of an RCS file", 1, OkRule::FileSelected,
     DoubleClickAction::Ok, "History"},
    {"Diff", "Diff an RCS file's revisions", 1, OkRule::FileSelected, DoubleClickAction::Ok,
     "Diff"},
    {"Contents", "Display contents of an RCS file", 1, OkRule::FileSelected,
     DoubleClickAction::SelectionChangeThenOk, "Contents"},
    {"DeleteRevision", "Delete an RCS revision", 1, OkRule::FileAndRevision,
     DoubleClickAction::SelectionChangeThenOk, "Delete revision"},
    {"Rename", "Rename an RCS file", 1, OkRule::FileAndAcceptableName,
     DoubleClickAction::Nothing, "Rename"},
    {"Annotate", "Annotate an RCS file", 1, OkRule::FileSelected,
     DoubleClickAction::SelectionChangeThenOk, "Annotate"},
};

namespace {

int ItemCount(HWND dialog, int listId) { return ListItemCount(GetDlgItem(dialog, listId)); }

// Gives an empty string when there is no list or no selection, so LB_ERR never goes on as an item
// index.
std::string CurrentItem(HWND list) {
    LRESULT index = list ? SendMessage(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    return index == LB_ERR ? "" : ListItemText(list, static_cast<int>(index));
}

// A file is chosen in the list: an item that stands for one to act on.
bool HasCurrentItem(HWND dialog, int listId) {
    HWND list = GetDlgItem(dialog, listId);
    return list && SendMessage(list, LB_GETCURSEL, 0, 0) != LB_ERR && !IsShownOnly(list, CurrentItem(list));
}

// Select All: every file that may be acted on.
void MoveOfferedItems(HWND target, HWND source) {
    SendMessage(source, WM_SETREDRAW, FALSE, 0);
    SendMessage(target, WM_SETREDRAW, FALSE, 0);
    // The index moves on only past an item that stays: deleting item i brings the next one to i.
    // With a, b, c where b is shown only, a goes at 0, b is passed at 0, c goes at 1, and the loop
    // ends with b alone. The count is asked anew on each round because it shrinks.
    for (int i = 0; i < ListItemCount(source);) {
        std::string text = ListItemText(source, i);
        if (IsShownOnly(source, text)) {
            ++i;
            continue;
        }
        SendMessage(source, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
        AddListItem(target, text);
    }
    SendMessage(source, WM_SETREDRAW, TRUE, 0);
    SendMessage(target, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(source, nullptr, TRUE);
    InvalidateRect(target, nullptr, TRUE);
}


// OK follows the rule before every message; only a change touches the button.
void ApplyOkRule(const OperationHooks& operation, HWND dialog) {
    // Judging the rule and enabling the button can send messages that come back to the dialog
    // procedure, which starts by calling this function. The flag makes such a nested call return
    // at once. It is static, so it is shared by every dialog that uses the frame.
    static bool applying = false;
    if (applying) return;
    HWND ok = GetDlgItem(dialog, IDOK);
    if (!ok) return;
    applying = true;
    bool allowed = OkAllowed(operation, dialog);
    // IsWindowEnabled may give any nonzero value, so it is reduced to a bool before the
    // comparison.
    if ((IsWindowEnabled(ok) != FALSE) != allowed) EnableWindow(ok, allowed ? TRUE : FALSE);
    applying = false;
}

// Acts as a click on the button. SendMessage returns only after the command has been handled,
// which ChooseProject relies on. After IDOK the dialog may already have ended, so a caller should
// do nothing more with it.
void SendCommand(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id),
                MAKELPARAM(GetDlgItem(dialog, id), BN_CLICKED));
}

bool IsCheckBox(const OperationHooks& operation, int id) {
    if (!operation.checkBoxes) return false;
    for (const int* box = operation.checkBoxes; *box; ++box)
        if (*box == id) return true;
    return false;
}

// The choice made for the next dialog, and the one a dialog is opening with.
const OpeningChoice* PendingChoice = nullptr;
const OpeningChoice* ChoiceOpening = nullptr;

// Selected holds exactly the chosen files the Available list offers.
void SelectChosenFiles(HWND dialog, const OpeningChoice& choice) {
    HWND available = GetDlgItem(dialog, AvailableList);
    HWND selected = GetDlgItem(dialog, SelectedList);
    if (!available || !selected) return;
    // Whatever the initialise hook put into Selected goes back first. Without this step Selected
    // could hold files beyond the choice.
    MoveAllItems(available, selected);
    // The set makes each lookup cheap and folds duplicates in the choice. Names must match the
    // item text exactly, case included; a chosen name that is not listed is passed over without a
    // message.
    const std::unordered_set<std::string> chosen(choice.items().begin(), choice.items().end());
    SendMessage(available, WM_SETREDRAW, FALSE, 0);
    SendMessage(selected, WM_SETREDRAW, FALSE, 0);
    // Running from the last item down keeps the indexes still to be visited valid after a
    // deletion.
    for (int i = ListItemCount(available) - 1; i >= 0; --i) {
        std::string item = ListItemText(available, i);
        if (!chosen.count(item) || IsShownOnly(available, item)) continue;
        SendMessage(available, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
        AddListItem(selected, item);
    }
    SendMessage(available, WM_SETREDRAW, TRUE, 0);
    SendMessage(selected, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(available, nullptr, TRUE);
    InvalidateRect(selected, nullptr, TRUE);
}

// Runs at the opening and again after a project change, so everything set here must bear being set
// twice. The order matters: the list is filled and the handles are stored before the initialise
// hook, which may use both, and the chosen files are selected after it, so that the hook cannot
// disturb them.
void InitialiseFrame(const OperationHooks& operation, HWND dialog) {
    const OperationDialog& row = OperationTable[operation.operation];
    EnterDirectory(CurrentWorkDir);
    std::vector<DlgDirEntry> listed;
    if (operation.listAtInit)
        ListRcsFiles(dialog, AvailableList, CurrentRcsDir, CurrentWorkDir, "*.*",
                     operation.lists ? &listed : nullptr);
    if (operation.lists) {
        // The handles are stored even when listAtInit is false; in that case listed is empty and
        // the operation fills the list itself.
        operation.lists->available = GetDlgItem(dialog, AvailableList);
        operation.lists->selected = row.lists == 2 ? GetDlgItem(dialog, SelectedList) : 0;
        operation.lists->listed = std::move(listed);
    }
    SetWindowText(dialog, row.caption);
    // Only the first opening takes the choice: the Project button starts over.
    ChoiceOpening = std::exchange(PendingChoice, nullptr);
    // ChoiceOpening is set by now, so the hook can ask OpeningChoiceOfDialog whether the dialog
    // opens for chosen files.
    if (operation.initialise) operation.initialise(dialog);
    if (ChoiceOpening && row.lists == 2) SelectChosenFiles(dialog, *ChoiceOpening);
    ChoiceOpening = nullptr;
    // The listing serves the opening's pass only: the lists change from now on.
    if (operation.lists) std::vector<DlgDirEntry>().swap(operation.lists->listed);
}

// The Project button: a confirmed project starts the dialog over.
void ChooseProject(HWND dialog) {
    int result = ModalDialog(GetAppInstance(), "PrefProject", dialog, PREFPROJECTDLGPROC);
    // Zero or a negative result leaves the dialog and its selection as they are.
    if (result <= 0) return;
    // Reset must come before the new listing. In a two-list dialog it moves the Selected files
    // back to Available, whose content the listing then replaces; otherwise files of the former
    // project would stay selected. A one-list dialog has no Reset in the frame, so there the
    // command goes on to the operation's hook.
    SendCommand(dialog, ResetButton);
    SendMessage(dialog, WM_INITDIALOG, 0, 0);
}

// Handles both lists' notifications. Selected is dealt with first and returns, so the code below
// concerns Available alone. There the shown-only test comes before the others, which keeps such an
// item from reaching the selection hook, a move or OK.
void ListCommand(const OperationHooks& operation, HWND dialog, int id, WORD notification) {
    const OperationDialog& row = OperationTable[operation.operation];
    HWND available = GetDlgItem(dialog, AvailableList);
    HWND selected = row.lists == 2 ? GetDlgItem(dialog, SelectedList) : 0;
    if (id == SelectedList) {
        // The target comes first: a double-click in Selected moves the file back to Available,
        // whatever the row's doubleClick says.
        if (notification == LBN_DBLCLK && selected) MoveCurrentItem(available, selected);
        return;
    }
    // An entry shown for what it is: no head revision, no move, no OK; a
    // lock file may be removed.
    const std::string current = CurrentItem(available);
    if (IsShownOnly(available, current)) {
        if (notification == LBN_DBLCLK) ExplainShownOnly(dialog, available, current);
        return;
    }
    if (notification == LBN_SELCHANGE) {
        if (operation.selectionChange) operation.selectionChange(dialog);
        return;
    }
    if (notification != LBN_DBLCLK) return;
    switch (row.doubleClick) {
    case DoubleClickAction::MoveToSelected:
        if (selected) MoveCurrentItem(selected, available);
        break;
    case DoubleClickAction::SelectionChangeThenOk:
        // The hook runs before OK because the rule may need what it fills in: with
        // FileAndRevision, OK is refused while the revision field is empty.
        if (operation.selectionChange) operation.selectionChange(dialog);
        SendCommand(dialog, IDOK);
        break;
    case DoubleClickAction::Ok:
        // OK goes through FrameCommand like a real click, so a double-click cannot get round the
        // OK rule.
        SendCommand(dialog, IDOK);
        break;
    case DoubleClickAction::Nothing:
        break;
    }
}

// Tries the frame's own ids first, then the two-list buttons, the check boxes and the radio range,
// and last the operation's command hook. An id caught earlier never reaches the hook, so a new
// control of an operation must not reuse one of the frame's ids.
BOOL FrameCommand(const OperationHooks& operation, HWND dialog, WPARAM wParam, LPARAM lParam) {
    const OperationDialog& row = OperationTable[operation.operation];
    int id = LOWORD(wParam);
    // lParam packs the notification in its high word and the control's handle in its low word. For
    // 0x00020154 the notification is 2, LBN_DBLCLK, and the control is 0x0154. SendCommand packs
    // its message the same way.
    WORD notification = HIWORD(static_cast<std::uintptr_t>(lParam));
    HWND control = LOWORD(static_cast<std::uintptr_t>(lParam));
    switch (id) {
    case IDOK:
        // Enter reaches OK even while the button is disabled.
        if (OkAllowed(operation, dialog) && operation.ok) operation.ok(dialog);
        // TRUE is returned even when the rule refused: the command counts as handled and the
        // dialog stays open.
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    case AvailableList:
    case SelectedList:
        ListCommand(operation, dialog, id, notification);
        return TRUE;
    case ProjectButton:
        ChooseProject(dialog);
        return TRUE;
    case IDHELP:
        WinHelp(dialog, HelpFileName, HELP_KEY, reinterpret_cast<std::uintptr_t>(row.helpKey));
        return TRUE;
    case PickRevisionButton:
    case PickRevisionTwoButton:
        PickRevisionForField(dialog, row.lists == 2, FieldOfPickButton(id));
        return TRUE;
    default:
        break;
    }
    // In a one-list dialog these two ids fall through to the steps below, so an operation may use
    // them itself.
    if (row.lists == 2 && (id == SelectAllButton || id == ResetButton)) {
        HWND available = GetDlgItem(dialog, AvailableList);
        HWND selected = GetDlgItem(dialog, SelectedList);
        // Select All leaves shown-only items behind, while Reset brings everything back without a
        // test.
        if (id == SelectAllButton) MoveOfferedItems(selected, available);
        else MoveAllItems(available, selected);
        return TRUE;
    }
    if (IsCheckBox(operation, id)) {
        // A command sent without a control handle still finds its box through the id.
        ToggleCheckBox(control ? control : GetDlgItem(dialog, id));
        return TRUE;
    }
    // A radioFirst of 0 switches this step off; both ends of the range belong to the group.
    if (operation.radioFirst && id >= operation.radioFirst && id <= operation.radioLast) {
        CheckRadioButton(dialog, operation.radioFirst, operation.radioLast, id);
        return TRUE;
    }
    // The hook's own result is passed on, so FALSE tells the dialog manager that nobody handled
    // the command.
    if (operation.command) return operation.command(dialog, id, notification, control);
    return FALSE;
}

}  // namespace

OpeningChoice::OpeningChoice(std::vector<std::string> items, bool newFiles)
    : items_(std::move(items)), newFiles_(newFiles) {
    // Keeps a pointer to this object, not a copy, so the object must live until the dialog has
    // finished its WM_INITDIALOG. A later choice replaces one that is still pending.
    PendingChoice = this;
}

OpeningChoice::~OpeningChoice() {
    // Clears the pointer only when it is still this object's: a dialog may have taken it already,
    // or a newer choice may have replaced it, and that one must stay.
    if (PendingChoice == this) PendingChoice = nullptr;
}

// Null again before InitialiseFrame returns, so a hook that needs the choice later has to keep
// what it needs.
const OpeningChoice* OpeningChoiceOfDialog() { return ChoiceOpening; }

void MoveCurrentItem(HWND target, HWND source) {
    LRESULT index = SendMessage(source, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return;
    // The text is fetched before the deletion, since afterwards the index belongs to the next item
    // or to none.
    std::string text = ListItemText(source, static_cast<int>(index));
    SendMessage(source, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    AddListItem(target, text);
}

void MoveAllItems(HWND target, HWND source) {
    SendMessage(source, WM_SETREDRAW, FALSE, 0);
    SendMessage(target, WM_SETREDRAW, FALSE, 0);
    // The count is taken once, and each round removes item 0, so exactly the items present at the
    // start are moved. Shown-only items are not held back here; MoveOfferedItems does that.
    LRESULT count = SendMessage(source, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::string text = ListItemText(source, 0);
        SendMessage(source, LB_DELETESTRING, 0, 0);
        AddListItem(target, text);
    }
    SendMessage(source, WM_SETREDRAW, TRUE, 0);
    SendMessage(target, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(source, nullptr, TRUE);
    InvalidateRect(target, nullptr, TRUE);
}

// Must be paired with EndListPass on the same two lists, with the returned cursor handed over.
// Without the second call the lists would stay unpainted and the wait cursor would not be put
// back.
HCURSOR BeginListPass(HWND first, HWND second) {
    HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
    SendMessage(first, WM_SETREDRAW, FALSE, 0);
    SendMessage(second, WM_SETREDRAW, FALSE, 0);
    return previous;
}

void EndListPass(HWND first, HWND second, HCURSOR previous) {
    SendMessage(first, WM_SETREDRAW, TRUE, 0);
    SendMessage(second, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(first, nullptr, TRUE);
    InvalidateRect(second, nullptr, TRUE);
    SetCursor(previous);
}

// marks needs at least count entries, numbered as the items stood before any deletion. With items
// 0 and 2 of three marked, 2 goes first and 0 still means the same item; going upwards, removing 0
// would have shifted item 2 to 1.
void DeleteMarkedItems(HWND list, const bool* marks, int count) {
    for (int i = count - 1; i >= 0; --i)
        if (marks[i]) SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
}

namespace {

// A directory that is gone (an RCS directory removed after the project was
// defined) shows an empty list under its own name: nothing stale of an
// earlier listing stays, and the user sees which directory it was.
void ShowUnlisted(HWND dialog, int listId, const std::string& directory) {
    SendDlgItemMessage(dialog, listId, LB_RESETCONTENT, 0, 0);
    std::string shown = directory;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // letters beyond ASCII can have in a signed char. Only the shown copy is lowered.
    for (char& c : shown) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    SetDlgItemText(dialog, PathText, shown.c_str());
}

std::string ListingPath(const std::string& directory, const std::string& pattern) {
    std::string path = directory;
    // "C:\\RCS" gains a backslash and "C:\\" keeps the one it has. An empty directory yields the
    // bare pattern, and the callers test for that case before they list anything.
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + pattern;
}

}  // namespace

namespace {

// Fills the list in the entries' order (the list's own: no item needs a
// search for its place), those that are no files to act on shown for what
// they are, each entry staying behind its item.
void FillListing(HWND list, const std::string& directory, std::vector<DlgDirEntry>* entries,
                 std::vector<RcsLockFile> locks) {
    // Redrawing stays off until the lock files are in as well, so the list is painted once. Items
    // are appended in the order of the entries, which keeps entry k behind item k.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    MarkShownOnly(list, directory, entries);
    for (const DlgDirEntry& entry : *entries) AppendListItem(list, entry.item);
    AddLockFiles(list, directory, entries, std::move(locks));
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

}  // namespace

void ListDirectoryFiles(HWND dialog, int listId, const std::string& directory,
                        const std::string& pattern, std::vector<DlgDirEntry>* listed) {
    // Cleared before anything can fail, so a caller never mistakes an earlier listing for this
    // one.
    if (listed) listed->clear();
    std::vector<DlgDirEntry> entries;
    // Without a project there is no directory: "\\*.*" would list the root.
    std::string path = ListingPath(directory, pattern);
    if (directory.empty() || DlgDirList(dialog, path, 0, PathText, DDL_READWRITE, &entries) == 0) {
        ShowUnlisted(dialog, listId, directory);
        // This path does not go through FillListing, so the marks kept for the list's former
        // content have to be dropped here.
        ForgetShownOnly(GetDlgItem(dialog, listId));
        return;
    }
    FillListing(GetDlgItem(dialog, listId), directory, &entries, {});
    // Handed over only now, because FillListing still works on the entries.
    if (listed) *listed = std::move(entries);
}

void ListRcsFiles(HWND dialog, int listId, const std::string& rcsDir, const std::string& workDir,
                  const std::string& pattern, std::vector<DlgDirEntry>* listed) {
    if (listed) listed->clear();
    std::vector<DlgDirEntry> entries;
    std::string path = ListingPath(rcsDir, pattern);
    if (rcsDir.empty() || DlgDirList(dialog, path, 0, PathText, DDL_READWRITE, &entries) == 0) {
        ShowUnlisted(dialog, listId, rcsDir);
        ForgetShownOnly(GetDlgItem(dialog, listId));
        return;
    }
    const bool beside = SameDirectory(rcsDir, workDir);
    // The lock files are taken before the entries are arranged into working-file items, and
    // FillListing adds them after the ordinary items.
    std::vector<RcsLockFile> locks = TakeRcsLockFiles(&entries, beside);
    ArrangeRcsListing(&entries, beside);
    FillListing(GetDlgItem(dialog, listId), rcsDir, &entries, std::move(locks));
    if (listed) *listed = std::move(entries);
}

// Asks with the project directories as they are at this moment, so a caller should not keep the
// name across a change of project.
std::string CurrentRcsName(const std::string& item) {
    return RcsFiles(CurrentRcsDir, CurrentWorkDir).nameFor(item);
}

// Only looks at the controls and changes nothing itself, because it runs before every message. An
// okCondition hook should be just as quick and free of side effects.
bool OkAllowed(const OperationHooks& operation, HWND dialog) {
    switch (OperationTable[operation.operation].okRule) {
    case OkRule::SelectedNotEmpty:
        return ItemCount(dialog, SelectedList) > 0;
    case OkRule::SelectedAndComment:
        return ItemCount(dialog, SelectedList) > 0 &&
               GetWindowTextLength(GetDlgItem(dialog, CommentField)) > 0;
    case OkRule::FileSelected:
        return HasCurrentItem(dialog, AvailableList);
    case OkRule::FileAndRevision: {
        if (!HasCurrentItem(dialog, AvailableList)) return false;
        return !RevisionFieldText(dialog, RevisionField).empty();
    }
    case OkRule::FileAndAcceptableName:
        // An operation with this rule but no okCondition hook never gets OK.
        return HasCurrentItem(dialog, AvailableList) && operation.okCondition &&
               operation.okCondition(dialog);
    }
    return false;
}

BOOL OperationDialogProc(const OperationHooks& operation, HWND dialog, UINT message,
                         WPARAM wParam, LPARAM lParam) {
    ApplyOkRule(operation, dialog);
    switch (message) {
    case WM_INITDIALOG:
        InitialiseFrame(operation, dialog);
        // Judged again because the call at the top saw the lists before they were filled.
        ApplyOkRule(operation, dialog);
        return TRUE;
    case WM_DESTROY:
        // The list box still exists here, since a parent gets WM_DESTROY before its children are
        // destroyed, so its handle can still be looked up. FALSE leaves the message to the default
        // handling.
        ForgetShownOnly(GetDlgItem(dialog, AvailableList));
        return FALSE;
    case WM_COMMAND: {
        BOOL handled = FrameCommand(operation, dialog, wParam, lParam);
        // The command may have ended and destroyed the dialog, so the window is tested before its
        // controls are touched.
        if (IsWindow(dialog)) ApplyOkRule(operation, dialog);
        return handled;
    }
    default:
        return FALSE;
    }
}
