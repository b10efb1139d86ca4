#include "operations/checkout.h"

#include <memory>
#include <new>

#include "operations/chosen_file.h"
#include "operations/file_times.h"
#include "operations/job_run.h"
#include "operations/shown_entries.h"
#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "services/controls.h"
#include "services/dialog_services.h"
#include "settings/settings_file.h"

namespace {

SelectionLists CheckOutLists;

// The hook table passes no length with this array; the 0 marks its end.
const int CheckOutBoxes[] = {LockBox, ForceCheckOutBox, 0};

void Initialise(HWND dialog) {
    // Copies a killed Force check out set aside come back before the pass.
    RecoverLeftovers(dialog, CurrentWorkDir);
    CheckDlgButton(dialog, LockBox, Settings.DefLockCheckout ? 1 : 0);
    CheckDlgButton(dialog, ForceCheckOutBox, 0);
    SendDlgItemMessage(dialog, RevisionField, EM_LIMITTEXT, RevisionFieldLimit, 0);
    // Opened for chosen files, it suggests nothing.
    if (OpeningChoiceOfDialog()) return;
    SendMessage(dialog, WM_COMMAND, SuggestButton,
                MAKELPARAM(GetDlgItem(dialog, SuggestButton), BN_CLICKED));
}

BOOL Command(HWND dialog, int id, WORD notification, HWND control) {
    if (id != SuggestButton) return FALSE;
    // At opening the frame's listing is there, and serves the pass.
    const std::vector<DlgDirEntry>* listed = CheckOutLists.listed.empty() ? nullptr : &CheckOutLists.listed;
    CheckOutSuggest(dialog, CurrentRcsDir, CurrentWorkDir, CheckOutLists.available,
                    CheckOutLists.selected, listed);
    if (ListItemCount(CheckOutLists.selected) == 0 && Settings.ConfirmEmptySuggest)
        ShowMessage(dialog, 0, "No files need to be checked out.");
    return TRUE;
}

void Ok(HWND dialog) {
    std::string revision = RevisionFieldText(dialog, RevisionField);
    JobRun job(dialog);
    if (!job.writeList(CheckOutLists.selected, CoListFile)) return;
    std::string commandLine =
        CheckOutCommandLine(IsDlgButtonChecked(dialog, LockBox) != 0, revision);
    SetAsideCopies setAside;
    if (IsDlgButtonChecked(dialog, ForceCheckOutBox))
        setAside = DeleteWorkingCopies(CheckOutLists.selected, CurrentWorkDir, CurrentRcsDir);
    job.run(commandLine);
    RestoreWorkingCopies(dialog, setAside);
    job.close();
}

const OperationHooks CheckOutHooks = {
    .operation = CheckOutOperation,
    .lists = &CheckOutLists,
    .checkBoxes = CheckOutBoxes,
    .initialise = Initialise,
    .command = Command,
    .ok = Ok,
};

}  // namespace

BOOL CHECKOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(CheckOutHooks, dialog, message, wParam, lParam);
}

void CheckOutSuggest(HWND dialog, const std::string& rcsDir, const std::string& workDir,
                     HWND available, HWND selected, const std::vector<DlgDirEntry>* listed) {
    EnterDirectory(workDir);
    MoveAllItems(available, selected);
    int count = ListItemCount(available);
    if (count == 0) return;
    std::unique_ptr<bool[]> moved(new (std::nothrow) bool[static_cast<std::size_t>(count)]());
    if (!moved) {
        ShowMessage(dialog, MB_ICONHAND, "Out of memory.");
        return;
    }
    HCURSOR previous = BeginListPass(available, selected);
    // The RCS file behind each item: the listing that has just filled the
    // list, else a fresh one of the names listed earlier (null: gone since).
    std::vector<DlgDirEntry> fresh;
    std::vector<const DlgDirEntry*> rcsFiles(static_cast<std::size_t>(count), nullptr);
    if (listed && listed->size() == static_cast<std::size_t>(count)) {
        for (int i = 0; i < count; ++i) rcsFiles[i] = &(*listed)[static_cast<std::size_t>(i)];
    } else {
        ReadRcsListing(rcsDir, workDir, &fresh);
        auto byItem = EntriesByItem(fresh);
        for (int i = 0; i < count; ++i) {
            auto found = byItem.find(ListItemText(available, i));
            if (found != byItem.end()) rcsFiles[i] = found->second;
        }
    }
    std::vector<std::string> items(static_cast<std::size_t>(count)), looked;
    for (int i = 0; i < count; ++i) {
        items[i] = rcsFiles[i] ? rcsFiles[i]->item : ListItemText(available, i);
        if (!IsShownOnly(available, items[i])) looked.push_back(items[i]);
    }
    DosDirectoryFiles workFiles(workDir);
    workFiles.prefetch(looked);
    for (int i = 0; i < count; ++i) {
        const DlgDirEntry* rcs = rcsFiles[i];
        const std::string& item = items[static_cast<std::size_t>(i)];
        // A lock file or a FIFO is shown, never checked out.
        if (IsShownOnly(available, item)) continue;
        DosFileInfo working;
        bool missing = !FindCounterpart(workFiles, item, rcs && rcs->caseTwin, &working);
        // An RCS file gone since the listing has nothing to check out.
        bool older = !missing && rcs && working.writeTime < rcs->info.writeTime;
        if (missing || older) {
            AppendListItem(selected, item);  // in the list's order, into an empty list
            moved[i] = true;
        }
    }
    DeleteMarkedItems(available, moved.get(), count);
    EndListPass(available, selected, previous);
}

std::string CheckOutCommandLine(bool lock, const std::string& revision) {
    std::string line = std::string("harbel.pif con: con: co -F") + CoListFile;
    if (lock) line += " -l";
    // The revision is the user's text: quoted so that it stays one word.
    if (!revision.empty()) line += " " + QuoteArgument("-r" + revision);
    return line;
}
