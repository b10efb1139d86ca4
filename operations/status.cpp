/*
 * Lists a project's files with their states and runs commands on the chosen ones. Fill is the
 * centre: it reads the files into Rows, joins to each the Marks kept under its name, and rebuilds
 * the list, the counts and the buttons. Each command turns the selection into rows, runs a dialog
 * or a tool, stores what that found in Marks and calls Fill again with the same files chosen. Row
 * numbers hold only until the next Fill, so whatever must outlast it is kept by item name.
 */
#include "operations/status.h"

#include <array>
#include <ctime>
#include <map>
#include <set>
#include <unordered_map>

#include "operations/checkin.h"
#include "operations/checkout.h"
#include "operations/file_checks.h"
#include "operations/file_times.h"
#include "operations/lock.h"
#include "operations/operation_dialog.h"
#include "operations/project_status.h"
#include "preferences/project_dialog.h"
#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "services/controls.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "viewer/find.h"

namespace {

// The list's tab stops in dialog units from the start of an item: the
// template's column titles stand over them.
const int ColumnStops[] = {80, 182, 212, 252, 328};

// Item k of the list is Rows[k]; Marks keep what the tools found while the
// window is open, whatever the list reads again.
std::vector<FileStatus> Rows;
// Keyed by item name, which means something only within one project; emptied when the window
// opens, when the project dialog is accepted and when the window goes.
std::map<std::string, FileMarks> Marks;
std::string User;

enum class Action { CheckIn, CheckOut, Lock, Compare, Verify };

// localtime_r: localtime would look at the system's time zone file again
// for every file.
std::string TimeText(std::time_t time) {
    // The 19 characters of the format and the closing zero fit in 32; a time that cannot be
    // converted gives an empty text, and so an empty column.
    char text[32] = "";
    std::tm local;
    if (localtime_r(&time, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// A name shows every byte as the lists show it, and a tab in it never
// passes for the next column.
std::string RowText(const FileStatus& file) {
    // Six columns parted by five tabs, one for each entry of ColumnStops. A part the file lacks
    // leaves its column empty but keeps its tab, so the later columns stay under their titles.
    return VisibleFileName(file.item) + "\t" + StateText(file, User) + "\t" +
           (file.headerRead ? file.header.defaultRevision : "") + "\t" + VisibleFileName(LockersText(file)) + "\t" +
           (file.hasWork ? TimeText(file.work.writeTime) : "") + "\t" + (file.hasRcs ? TimeText(file.rcs.writeTime) : "");
}

// "12 files: 7 up to date; 2 changed; 3 new", each state a file is in.
std::string CountsText() {
    // A file in two states is counted under both, so the numbers after the colon can add up to
    // more than the number of files. The states come in the order of the FileState values, and
    // those with no file are left out.
    std::array<std::size_t, static_cast<std::size_t>(FileState::Count)> counts{};
    for (const FileStatus& file : Rows)
        for (FileState state : StatesOf(file, User)) ++counts[static_cast<std::size_t>(state)];
    std::string text = std::to_string(Rows.size()) + (Rows.size() == 1 ? " file" : " files");
    const char* separator = ": ";
    for (std::size_t state = 0; state < counts.size(); ++state) {
        if (counts[state] == 0) continue;
        text += separator + std::to_string(counts[state]) + " " + StateName(static_cast<FileState>(state));
        separator = "; ";
    }
    return text;
}

// A lock file is never acted on, nor is a row where either of its two files is a device. The
// attributes are looked at only for a file that exists.
bool IsActedOn(const FileStatus& file) {
    return !file.lockFile && !((file.hasRcs && (file.rcs.attributes & DOS_A_DEVICE)) ||
                               (file.hasWork && (file.work.attributes & DOS_A_DEVICE)));
}

// Only the first state decides, so this leans on StatesOf giving at least one state for every
// file, and on Changed or TouchedNotChanged coming first where they apply.
bool IsChanged(const FileStatus& file) {
    const std::vector<FileState> states = StatesOf(file, User);
    return IsActedOn(file) && file.hasRcs && file.hasWork &&
           (states.front() == FileState::Changed || states.front() == FileState::TouchedNotChanged);
}

std::vector<std::size_t> ChosenRows(HWND dialog) {
    HWND list = GetDlgItem(dialog, StatusList);
    LRESULT count = SendMessage(list, LB_GETSELCOUNT, 0, 0);
    // Covers an empty selection as well as LB_ERR, which is negative and must not become the size
    // of the vector.
    if (count <= 0) return {};
    std::vector<int> indexes(static_cast<std::size_t>(count));
    // count is now the number of indexes the list really filled in; an error makes it negative and
    // the loop below does not run. Indexes outside Rows are dropped, so callers may use every
    // result on Rows unchecked.
    count = SendMessage(list, LB_GETSELITEMS, indexes.size(), reinterpret_cast<LPARAM>(indexes.data()));
    std::vector<std::size_t> rows;
    for (LRESULT i = 0; i < count; ++i)
        if (indexes[static_cast<std::size_t>(i)] >= 0 && static_cast<std::size_t>(indexes[static_cast<std::size_t>(i)]) < Rows.size())
            rows.push_back(static_cast<std::size_t>(indexes[static_cast<std::size_t>(i)]));
    return rows;
}

// Whether the action takes every chosen file (Check in: all new or none,
// each with its working file), or for Compare and Verify, any.
bool ActionAllowed(Action action, const std::vector<std::size_t>& chosen) {
    // Without this, an empty choice would pass the test taken == chosen.size() below as 0 == 0.
    if (chosen.empty()) return false;
    std::size_t fresh = 0, taken = 0;
    for (std::size_t row : chosen) {
        const FileStatus& file = Rows[row];
        bool takes = false;
        switch (action) {
        case Action::CheckIn: takes = IsActedOn(file) && file.hasWork; break;
        case Action::CheckOut:
        case Action::Lock:
        case Action::Verify: takes = IsActedOn(file) && file.hasRcs; break;
        case Action::Compare: takes = IsChanged(file); break;
        }
        taken += takes ? 1 : 0;
        // fresh counts the files without an RCS file. With three files chosen for Check in, all
        // with working files and one of them new, taken is 3 but fresh is 1, neither 0 nor 3, so
        // the action is refused.
        fresh += file.hasRcs ? 0 : 1;
    }
    if (action == Action::Compare || action == Action::Verify) return taken > 0;
    if (taken != chosen.size()) return false;
    return action != Action::CheckIn || fresh == 0 || fresh == chosen.size();
}

// Has to be called after each change of the selection made by the program itself, since the list
// box sends LBN_SELCHANGE only for the user's own.
void UpdateButtons(HWND dialog) {
    const std::vector<std::size_t> chosen = ChosenRows(dialog);
    const std::pair<int, Action> buttons[] = {
        {StatusCheckInButton, Action::CheckIn}, {StatusCheckOutButton, Action::CheckOut},
        {StatusLockButton, Action::Lock},       {StatusCompareButton, Action::Compare},
        {StatusVerifyButton, Action::Verify},
    };
    for (const auto& [id, action] : buttons) {
        HWND button = GetDlgItem(dialog, id);
        const bool allowed = ActionAllowed(action, chosen);
        if ((IsWindowEnabled(button) != FALSE) != allowed) EnableWindow(button, allowed ? TRUE : FALSE);
    }
    EnableWindow(GetDlgItem(dialog, SelectAllButton), Rows.empty() ? FALSE : TRUE);
}

// Reads the project's files again and shows them, the files named in keep
// chosen again.
void Fill(HWND dialog, const std::set<std::string>& keep) {
    HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
    EnterDirectory(CurrentWorkDir);
    // Replaces the contents of Rows: row numbers and pointers into it taken earlier no longer
    // count.
    ReadProjectStatus(CurrentRcsDir, CurrentWorkDir, FindProjectMode(CurrentProject),
                      FindProjectFileSpecs(CurrentProject), &Rows);
    SetDlgItemText(dialog, StatusWorkDir, LowerCase(CurrentWorkDir).c_str());
    SetDlgItemText(dialog, StatusRcsDir, LowerCase(CurrentRcsDir).c_str());
    HWND list = GetDlgItem(dialog, StatusList);
    // Drawing is off while the list is rebuilt, so the rows do not flicker in one by one; it must
    // be turned on again and the list invalidated, or the new rows would not show.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (std::size_t k = 0; k < Rows.size(); ++k) {
        FileStatus& file = Rows[k];
        auto marks = Marks.find(file.item);
        // Joined before RowText and CountsText look at the file, so that both work from the row
        // with its marks.
        if (marks != Marks.end()) file.marks = marks->second;
        AppendListItem(list, RowText(file));
        // k is the right index only because items are appended in the order of Rows; a list that
        // sorted them would select other files.
        if (keep.count(file.item)) SendMessage(list, LB_SETSEL, TRUE, static_cast<LPARAM>(k));
    }
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    SetDlgItemText(dialog, StatusCounts, CountsText().c_str());
    UpdateButtons(dialog);
    SetCursor(previous);
}

// Turns row numbers into names, which survive a new reading. As an argument of Fill it is worked
// out before Fill replaces Rows.
std::set<std::string> ItemsOf(const std::vector<std::size_t>& rows) {
    std::set<std::string> items;
    for (std::size_t row : rows) items.insert(Rows[row].item);
    return items;
}

// After a command on the files: GNU RCS's refusal of a damaged file marks
// it, and a file the tool did marks it no more.
void KeepDamage(const std::vector<CheckedFile>& files, const std::vector<FileCheck>& checks) {
    // checks[i] belongs to files[i], so both must have the same length and order. A file that is
    // neither known nor reported damaged keeps the mark it had.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (checks[i].known) Marks[files[i].item].damage.clear();
        else if (!checks[i].damage.empty()) Marks[files[i].item].damage = checks[i].damage;
    }
}

// Keeps the order of the rows and leaves out those that takes refuses, so the result may be
// shorter than the choice. Being a plain function pointer, takes accepts a lambda only if it
// captures nothing.
std::vector<CheckedFile> CheckedFiles(const std::vector<std::size_t>& rows, bool (*takes)(const FileStatus&)) {
    std::vector<CheckedFile> files;
    for (std::size_t row : rows)
        if (takes(Rows[row])) files.push_back({Rows[row].item, Rows[row].rcs.name});
    return files;
}

// Opens Check in, Check out or Lock with exactly the chosen files in Selected.
void OpenForChosen(HWND dialog, Action action) {
    const std::vector<std::size_t> chosen = ChosenRows(dialog);
    // Tested again here and not left to the button's state, so a command that arrives by another
    // way obeys the same rule.
    if (!ActionAllowed(action, chosen)) return;
    std::vector<std::string> items;
    bool fresh = true;
    for (std::size_t row : chosen) {
        items.push_back(Rows[row].item);
        fresh = fresh && !Rows[row].hasRcs;
    }
    std::vector<CheckedFile> files;
    for (std::size_t row : chosen) files.push_back({Rows[row].item, Rows[row].rcs.name});
    int result = 0;
    {
        // The choice exists only within this block, around the modal dialog. Its second argument
        // is true only for Check in with no chosen file having an RCS file; ActionAllowed has
        // already turned down a mixed choice.
        OpeningChoice choice(items, action == Action::CheckIn && fresh);
        switch (action) {
        case Action::CheckIn: result = ModalDialog(GetAppInstance(), "Checkin", dialog, CHECKINDLGPROC); break;
        case Action::CheckOut: result = ModalDialog(GetAppInstance(), "Checkout", dialog, CHECKOUTDLGPROC); break;
        default: result = ModalDialog(GetAppInstance(), "Lock", dialog, LOCKSDLGPROC); break;
        }
    }
    int code = 0;
    // What the runner said of the files it was given.
    if (result == 1 && LastRunnerExitCode(&code)) KeepDamage(files, ChecksOfLastRun(files));
    // Done however the dialog ended, so the list shows the files as they now are, even after a
    // cancel.
    Fill(dialog, ItemsOf(chosen));
}

// Compares the chosen files that IsChanged accepts and passes over the rest. If none is left or
// the comparison reports failure, neither the marks nor the list change.
void Compare(HWND dialog) {
    const std::vector<std::size_t> chosen = ChosenRows(dialog);
    const std::vector<CheckedFile> files = CheckedFiles(chosen, IsChanged);
    std::vector<FileCheck> checks;
    if (files.empty() || !CompareWithLatestRevisions(dialog, files, &checks)) return;
    std::unordered_map<std::string, const FileStatus*> byItem;
    // These pointers lead into Rows and are used up before Fill below replaces it.
    for (std::size_t row : chosen) byItem.emplace(Rows[row].item, &Rows[row]);
    std::size_t equal = 0, differ = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        FileMarks& marks = Marks[files[i].item];
        if (checks[i].text == TextVerdict::NotCompared) continue;
        const FileStatus& file = *byItem[files[i].item];
        marks.textEqual = checks[i].text == TextVerdict::Equal;
        // The verdict is stored with the write times of both files. They are the times the list
        // read before the comparison, so they must be taken before Fill reads new ones.
        marks.equalWorkTime = file.work.writeTime;
        marks.equalRcsTime = file.rcs.writeTime;
        (marks.textEqual ? equal : differ) += 1;
    }
    KeepDamage(files, checks);
    Fill(dialog, ItemsOf(chosen));
    std::string text = "Of the " + std::to_string(files.size()) + (files.size() == 1 ? " file" : " files") +
                       " compared, " + std::to_string(differ) + " changed and " + std::to_string(equal) +
                       " only touched: " + (equal == 1 ? "its text is" : "their texts are") + " the latest revision's.";
    // Files that gave no verdict were counted in neither group: of 5 compared, 2 differing and 2
    // equal leave 1 for this sentence.
    if (const std::size_t left = files.size() - equal - differ)
        text += " " + std::to_string(left) + (left == 1 ? " file" : " files") + " could not be compared; the RCS window said why.";
    ShowMessage(dialog, MB_ICONASTERISK, "%s", text);
}

// Takes the chosen files that have an RCS file and are acted on, stores any damage in Marks and
// fills the list before the message appears, so the list behind it already shows the result.
void Verify(HWND dialog) {
    const std::vector<std::size_t> chosen = ChosenRows(dialog);
    const std::vector<CheckedFile> files =
        CheckedFiles(chosen, [](const FileStatus& file) { return IsActedOn(file) && file.hasRcs; });
    std::vector<FileCheck> checks;
    if (files.empty() || !VerifyRcsFiles(dialog, files, &checks)) return;
    KeepDamage(files, checks);
    Fill(dialog, ItemsOf(chosen));
    std::size_t read = 0, damaged = 0;
    for (const FileCheck& check : checks) {
        read += check.known ? 1 : 0;
        damaged += check.damage.empty() ? 0 : 1;
    }
    const std::string checked = std::to_string(files.size()) + (files.size() == 1 ? " RCS file" : " RCS files");
    // Only when every file was read is the short message enough: "the RCS file" for one, "all 3
    // RCS files" for three.
    if (read == files.size()) {
        ShowMessage(dialog, MB_ICONASTERISK, "GNU RCS reads %s.",
                    files.size() == 1 ? std::string("the RCS file") : "all " + checked);
        return;
    }
    std::string text = "Of the " + checked + " checked, " + std::to_string(damaged) +
                       (damaged == 1 ? " is damaged" : " are damaged") + "; the list says what GNU RCS found.";
    // Neither read nor found damaged: with 5 files, 3 read and 1 damaged, 1 is left. The
    // subtraction counts each file in one of the two numbers at most.
    if (const std::size_t left = files.size() - read - damaged)
        text += " " + std::to_string(left) + " could not be checked; the RCS window said why.";
    ShowMessage(dialog, MB_ICONEXCLAMATION, "%s", text);
}

void Initialise(HWND dialog) {
    static const HACCEL keys = LoadAccelerators(GetAppInstance(), "Status");
    SetDialogAccelerators(dialog, keys);
    // User and Marks are set before the first Fill, which builds the states and row texts from
    // them.
    User = LockingUser();
    Marks.clear();
    SendDlgItemMessage(dialog, StatusList, LB_SETTABSTOPS, sizeof ColumnStops / sizeof ColumnStops[0],
                       reinterpret_cast<LPARAM>(ColumnStops));
    CheckDlgButton(dialog, SuggestChangedTextBox, Settings.SuggestChangedText ? 1 : 0);
    Fill(dialog, {});
}

BOOL Command(HWND dialog, int id, WORD notification, HWND control) {
    switch (id) {
    case IDOK:
    case IDCANCEL:
        EndDialog(dialog, id == IDOK ? 1 : 0);
        return TRUE;
    case StatusList:
        if (notification == LBN_SELCHANGE) UpdateButtons(dialog);
        return TRUE;
    case StatusCheckInButton: OpenForChosen(dialog, Action::CheckIn); return TRUE;
    case StatusCheckOutButton: OpenForChosen(dialog, Action::CheckOut); return TRUE;
    case StatusLockButton: OpenForChosen(dialog, Action::Lock); return TRUE;
    case StatusCompareButton: Compare(dialog); return TRUE;
    case StatusVerifyButton: Verify(dialog); return TRUE;
    case FindCommand: FindInWindow(dialog, GetDlgItem(dialog, StatusList)); return TRUE;
    case FindNextCommand: FindNextInWindow(dialog, GetDlgItem(dialog, StatusList)); return TRUE;
    case SelectAllButton:
        // Index -1 means every item of a multiple-selection list.
        SendDlgItemMessage(dialog, StatusList, LB_SETSEL, TRUE, -1);
        UpdateButtons(dialog);
        return TRUE;
    case ProjectButton:
        if (ModalDialog(GetAppInstance(), "PrefProject", dialog, PREFPROJECTDLGPROC) > 0) {
            // Another project may have files of the same names, and they would otherwise take over
            // the marks of these; for the same reason nothing is chosen again.
            Marks.clear();
            Fill(dialog, {});
        }
        return TRUE;
    case SuggestChangedTextBox:
        // The box does not switch itself: it is toggled here and then read back, so the new state
        // is what gets saved. control is 0 when the command does not come from the box, as with an
        // accelerator key, and the box is then looked up by its id.
        ToggleCheckBox(control ? control : GetDlgItem(dialog, id));
        SetSuggestChangedText(SettingsFileName, IsDlgButtonChecked(dialog, SuggestChangedTextBox) != 0);
        return TRUE;
    case IDHELP:
        WinHelp(dialog, HelpFileName, HELP_KEY, reinterpret_cast<std::uintptr_t>("Status"));
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

BOOL STATUSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        Initialise(dialog);
        return TRUE;
    case WM_COMMAND:
        // As WM_COMMAND is packed here, the low word of lParam is the control and the high word
        // its notification code.
        return Command(dialog, LOWORD(wParam), HIWORD(static_cast<std::uintptr_t>(lParam)),
                       LOWORD(static_cast<std::uintptr_t>(lParam)));
    // Swapping with an empty vector also gives the memory back, where clear() would keep the
    // capacity.
    case WM_DESTROY:
        // Nothing of the window outlives it.
        std::vector<FileStatus>().swap(Rows);
        Marks.clear();
        return FALSE;
    default:
        return FALSE;
    }
}
