/*
 * Runs the check-in dialog, which works in two modes. Normally it suggests the working files that
 * are newer than their RCS files; in New mode it lists the working files that have no RCS file
 * yet. OperationDialogProc reaches the code through CheckInHooks, and button clicks, including
 * those the code sends itself, come back through Command to Suggest or ToggleNewMode. Both modes
 * work on the two list windows in CheckInLists. OK writes the list and the comment as job files,
 * creates the RCS files of new binary files, and only then runs ci.
 */
#include "operations/checkin.h"

#include <memory>
#include <new>

#include "operations/checkin_binary.h"
#include "operations/file_checks.h"
#include "operations/file_times.h"
#include "operations/job_run.h"
#include "operations/kept_comment.h"
#include "operations/shown_entries.h"
#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "services/controls.h"
#include "services/dialog_services.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"

namespace {

SelectionLists CheckInLists;
// On only while WM_INITDIALOG runs the first suggestion: an empty result then
// switches to New mode silently.
bool Initialising = false;

const int CheckInBoxes[] = {LockAfterCheckInBox, ForceCheckInBox, 0};

// With SuggestChangedText on: a suggested file whose text is its latest
// revision's (touched, not changed) goes back to Available; one that could
// not be compared stays suggested.
void KeepChangedTexts(HWND dialog) {
    HWND selected = CheckInLists.selected;
    std::vector<CheckedFile> files;
    RcsFiles rcsFiles(CurrentRcsDir, CurrentWorkDir);
    for (int i = 0; i < ListItemCount(selected); ++i) {
        const std::string item = ListItemText(selected, i);
        files.push_back({item, rcsFiles.nameFor(item)});
    }
    std::vector<FileCheck> checks;
    // With nothing suggested, or when the comparison as a whole fails, the suggestion stays as it
    // is.
    if (files.empty() || !CompareWithLatestRevisions(dialog, files, &checks)) return;
    SendMessage(selected, WM_SETREDRAW, FALSE, 0);
    // Goes from the end so that a deletion never shifts an item still to be checked, and i keeps
    // naming the same file in files, checks and the list box. With items 1 and 3 equal, 3 goes
    // first and 1 is still item 1.
    for (int i = static_cast<int>(files.size()) - 1; i >= 0; --i) {
        if (checks[static_cast<std::size_t>(i)].text != TextVerdict::Equal) continue;
        SendMessage(selected, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
        AddListItem(CheckInLists.available, files[static_cast<std::size_t>(i)].item);
    }
    SendMessage(selected, WM_SETREDRAW, TRUE, 0);
    // Changes made while redrawing was off were not painted, so the whole list is painted again.
    InvalidateRect(selected, nullptr, TRUE);
}

void Suggest(HWND dialog) {
    CheckInSuggest(dialog, CurrentRcsDir, CurrentWorkDir, CheckInLists.available,
                   CheckInLists.selected, "*.*", FindProjectMode(CurrentProject),
                   FindProjectFileSpecs(CurrentProject));
    if (Settings.SuggestChangedText) KeepChangedTexts(dialog);
    // Counted after KeepChangedTexts, so a suggestion that it emptied is treated like one that
    // found nothing.
    if (ListItemCount(CheckInLists.selected) > 0) return;
    if (Initialising) {
        // Initialise has cleared the box, so this click turns New mode on. That branch of
        // ToggleNewMode lists files and does not click Suggest, so the two do not call each other
        // endlessly.
        SendMessage(dialog, WM_COMMAND, NewCheckBox,
                    MAKELPARAM(GetDlgItem(dialog, NewCheckBox), BN_CLICKED));
    } else if (Settings.ConfirmEmptySuggest) {
        ShowMessage(dialog, 0, "No existing RCS files need to be checked in.");
    }
}

// The working files that have no RCS file yet (and pass the filter).
// Beside the working files, the ",v" files there are RCS files, not new ones.
void ListNewFiles(HWND dialog) {
    HWND available = CheckInLists.available;
    std::vector<DlgDirEntry> listed;
    ListDirectoryFiles(dialog, AvailableList, CurrentWorkDir, "*.*", &listed);
    RcsFiles rcsFiles(CurrentRcsDir, CurrentWorkDir);
    unsigned mode = FindProjectMode(CurrentProject);
    std::string fileSpecs = FindProjectFileSpecs(CurrentProject);
    SendMessage(available, WM_SETREDRAW, FALSE, 0);
    DosFileInfo unused;
    // The entries in listed are matched to the list box by index, so the pass runs backwards: a
    // deletion moves only items already dealt with.
    for (int i = static_cast<int>(listed.size()) - 1; i >= 0; --i) {
        const DlgDirEntry& entry = listed[static_cast<std::size_t>(i)];
        // The name test comes first and saves the RCS lookup for a ",v" file; the project filter
        // is asked only about files that have no RCS file.
        if ((rcsFiles.besideWorkingFiles() && IsSuffixedRcsName(entry.info.name)) ||
            rcsFiles.find(entry.item, entry.caseTwin, &unused) || !PassesFileFilter(entry, mode, fileSpecs))
            SendMessage(available, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    }
    SendMessage(available, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(available, nullptr, TRUE);
}

void ToggleNewMode(HWND dialog, HWND checkBox) {
    // The box is switched before anything else because the branch below reads its new state.
    // Without a control handle the box is looked up by its id.
    ToggleCheckBox(checkBox ? checkBox : GetDlgItem(dialog, NewCheckBox));
    HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
    // The files chosen in the mode being left do not fit the other one: one has RCS files, the
    // other has none.
    SendMessage(CheckInLists.selected, LB_RESETCONTENT, 0, 0);
    EnterDirectory(CurrentWorkDir);
    if (IsDlgButtonChecked(dialog, NewCheckBox)) {
        EnableWindow(GetDlgItem(dialog, SuggestButton), FALSE);
        EnableWindow(GetDlgItem(dialog, ForceCheckInBox), FALSE);
        SetDlgItemText(dialog, CommentLabel, "Description:");
        ListNewFiles(dialog);
    } else {
        EnableWindow(GetDlgItem(dialog, SuggestButton), TRUE);
        EnableWindow(GetDlgItem(dialog, ForceCheckInBox), TRUE);
        SetDlgItemText(dialog, CommentLabel, "Comments:");
        // SendMessage returns only when the suggestion is complete, so the wait cursor stays until
        // both lists are filled again.
        SendMessage(dialog, WM_COMMAND, SuggestButton,
                    MAKELPARAM(GetDlgItem(dialog, SuggestButton), BN_CLICKED));
    }
    SetCursor(previous);
}

void Initialise(HWND dialog) {
    CheckDlgButton(dialog, NewCheckBox, 0);
    CheckDlgButton(dialog, LockAfterCheckInBox, Settings.DefLockCheckin ? 1 : 0);
    SetDlgItemText(dialog, CommentLabel, "Comments:");
    EnableWindow(GetDlgItem(dialog, SuggestButton), TRUE);
    EnableWindow(GetDlgItem(dialog, ForceCheckInBox), TRUE);
    SendDlgItemMessage(dialog, SymbolicNameField, EM_LIMITTEXT, ShortFieldLimit, 0);
    // Opened for chosen files: the list they stand in, nothing suggested.
    if (const OpeningChoice* choice = OpeningChoiceOfDialog()) {
        // ToggleNewMode flips the box, so this relies on the box having been cleared above; from a
        // ticked box it would leave New mode.
        if (choice->newFiles())
            ToggleNewMode(dialog, GetDlgItem(dialog, NewCheckBox));
        else
            ListRcsFiles(dialog, AvailableList, CurrentRcsDir, CurrentWorkDir, "*.*");
        return;
    }
    OfferKeptComment(dialog);
    // The flag covers the whole suggestion because SendMessage waits for it. A posted click would
    // be handled after the flag is down again, and an empty result would no longer switch to New
    // mode.
    Initialising = true;
    SendMessage(dialog, WM_COMMAND, SuggestButton,
                MAKELPARAM(GetDlgItem(dialog, SuggestButton), BN_CLICKED));
    Initialising = false;
}

BOOL Command(HWND dialog, int id, WORD notification, HWND control) {
    if (id == SuggestButton) {
        Suggest(dialog);
        return TRUE;
    }
    if (id == NewCheckBox) {
        ToggleNewMode(dialog, control);
        return TRUE;
    }
    return FALSE;
}

void Ok(HWND dialog) {
    JobRun job(dialog);
    if (!job.writeList(CheckInLists.selected, CiListFile)) return;
    std::string symbolicName = GetDlgItemString(dialog, SymbolicNameField, ShortFieldLimit);
    // The name is cut in place, so "REL_1 beta" goes on as "REL_1".
    FirstWord(symbolicName);
    std::string commandLine = CheckInCommandLine(IsDlgButtonChecked(dialog, NewCheckBox) != 0,
                                                 symbolicName,
                                                 IsDlgButtonChecked(dialog, LockAfterCheckInBox) != 0,
                                                 IsDlgButtonChecked(dialog, ForceCheckInBox) != 0);
    // On failure the list written a moment ago goes with the job.
    if (!job.writeText(CommentField, CiTextFile)) return;
    // Has to come after the comment file is written, since rcs -i reads its description from it,
    // and before ci, which would otherwise create these RCS files without -kb.
    if (IsDlgButtonChecked(dialog, NewCheckBox)) {
        const std::vector<std::string> binary = BinaryItems(CheckInLists.selected);
        // False means that nothing is left for ci, so the job is closed without a run.
        if (!binary.empty() && !CreateBinaryRcsFiles(dialog, job, CheckInLists.selected, binary, CommentField)) {
            job.close();
            return;
        }
    }
    job.run(commandLine);
    KeepCommentOfFailedCheckIn(dialog, IsDlgButtonChecked(dialog, NewCheckBox) != 0);
    job.close();
}

// The frame is told not to list at opening because Initialise fills the available list itself in
// each case.
const OperationHooks CheckInHooks = {
    .operation = CheckInOperation,
    .lists = &CheckInLists,
    .listAtInit = false,
    .checkBoxes = CheckInBoxes,
    .initialise = Initialise,
    .command = Command,
    .ok = Ok,
};

}  // namespace

BOOL CHECKINDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(CheckInHooks, dialog, message, wParam, lParam);
}

// Files are only marked during the pass and deleted together at its end, so that index i means the
// same file in listed, drop and the available list throughout.
void CheckInSuggest(HWND dialog, const std::string& rcsDir, const std::string& workDir,
                    HWND available, HWND selected, const std::string& pattern, unsigned mode,
                    const std::string& fileSpecs) {
    std::vector<DlgDirEntry> listed;
    ListRcsFiles(dialog, GetDlgCtrlID(available), rcsDir, workDir, pattern, &listed);
    SendMessage(selected, LB_RESETCONTENT, 0, 0);
    int count = static_cast<int>(listed.size());
    if (count == 0) return;
    // The trailing () clears every mark, so a file that the pass skips stays in the list. If the
    // memory is missing, the full listing stays and nothing is suggested.
    std::unique_ptr<bool[]> drop(new (std::nothrow) bool[static_cast<std::size_t>(count)]());
    if (!drop) {
        ShowMessage(dialog, MB_ICONHAND, "Out of memory.");
        return;
    }
    HCURSOR previous = BeginListPass(available, selected);
    DosDirectoryFiles workFiles(workDir);
    std::vector<std::string> looked;  // the working files the pass looks for
    for (const DlgDirEntry& entry : listed)
        if (!IsShownOnly(available, entry.item) && PassesFileFilter(entry, mode, fileSpecs)) looked.push_back(entry.item);
    // The names are gathered with the same two tests that the loop below applies, so every file it
    // looks up has been asked for here.
    workFiles.prefetch(looked);
    for (int i = 0; i < count; ++i) {
        const DlgDirEntry& entry = listed[static_cast<std::size_t>(i)];
        // A lock file or a FIFO stays in view, never suggested.
        if (IsShownOnly(available, entry.item)) continue;
        DosFileInfo working;
        if (!PassesFileFilter(entry, mode, fileSpecs) || !FindCounterpart(workFiles, entry, &working)) {
            drop[i] = true;
            continue;
        }
        // Only a strictly newer file is suggested. With an RCS file of 10:00, a working file of
        // 10:05 moves to the selected list, while one of 10:00 or earlier stays in the available
        // list.
        if (working.writeTime > entry.info.writeTime) {
            AppendListItem(selected, entry.item);  // in the list's order, into an empty list
            drop[i] = true;
        }
    }
    DeleteMarkedItems(available, drop.get(), count);
    EndListPass(available, selected, previous);
}

// The patterns are matched as they would be against the DOS look, lower
// case, case twins included.
bool PassesFileFilter(const DlgDirEntry& entry, unsigned mode, const std::string& fileSpecs) {
    // Any mode but these two means no filter. For the list "*.c", SpecInclude passes a.c and stops
    // b.h; SpecExclude does the opposite.
    if (mode != SpecExclude && mode != SpecInclude) return true;
    const std::string name = entry.caseTwin ? LowerCase(entry.item) : entry.item;
    return MatchFileSpecList(name, fileSpecs) == (mode == SpecInclude);
}

// A locked and forced check-in without a name gives "harbel.pif con: ci.txt ci -Fci.fil -l -f";
// New mode without a lock gives "harbel.pif con: con: ci -Fci.fil -tci.txt -u".
std::string CheckInCommandLine(bool newMode, const std::string& symbolicName, bool lock,
                               bool force) {
    // For new files the comment is the description; otherwise it is the
    // log message, on ci's standard input.
    std::string line = newMode ? std::string("harbel.pif con: con: ci -F") + CiListFile + " -t" + CiTextFile
                               : std::string("harbel.pif con: ") + CiTextFile + " ci -F" + CiListFile;
    // The name is the user's text: quoted so that it stays one word.
    if (!symbolicName.empty()) line += " " + QuoteArgument("-n" + symbolicName);
    // One of the two is always given, because plain ci removes the working file after the
    // check-in.
    line += lock ? " -l" : " -u";
    if (force) line += " -f";
    return line;
}
