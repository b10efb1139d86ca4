#include "operations/checkout.h"

#include <memory>
#include <new>

#include "app/dialog_services.h"
#include "operations/file_times.h"
#include "runner/runner.h"
#include "settings/settings_file.h"

namespace {

SelectionLists CheckOutLists;

const int CheckOutBoxes[] = {LockBox, ForceCheckOutBox, 0};

void Initialise(HWND dialog) {
    CheckDlgButton(dialog, LockBox, Settings.DefLockCheckout ? 1 : 0);
    CheckDlgButton(dialog, ForceCheckOutBox, 0);
    SendDlgItemMessage(dialog, RevisionField, EM_LIMITTEXT, ShortFieldLimit, 0);
    SendMessage(dialog, WM_COMMAND, SuggestButton,
                MAKELPARAM(GetDlgItem(dialog, SuggestButton), BN_CLICKED));
}

BOOL Command(HWND dialog, int id, WORD notification, HWND control) {
    if (id != SuggestButton) return FALSE;
    CheckOutSuggest(dialog, CurrentRcsDir, CurrentWorkDir, CheckOutLists.available,
                    CheckOutLists.selected);
    if (ListItemCount(CheckOutLists.selected) == 0 && Settings.ConfirmEmptySuggest)
        ShowMessage(dialog, 0, "No files need to be checked out.");
    return TRUE;
}

void Ok(HWND dialog) {
    std::string revision = GetDlgItemString(dialog, RevisionField, ShortFieldLimit);
    FirstWord(revision);
    EnterDirectory(CurrentWorkDir);
    if (!WriteFileList(dialog, CheckOutLists.selected, CurrentRcsDir, "co.fil")) return;
    std::string commandLine =
        CheckOutCommandLine(IsDlgButtonChecked(dialog, LockBox) != 0, revision);
    std::vector<SetAsideCopy> setAside;
    if (IsDlgButtonChecked(dialog, ForceCheckOutBox))
        setAside = DeleteWorkingCopies(CheckOutLists.selected, CurrentWorkDir, CurrentRcsDir);
    RunRcsCommand(dialog, commandLine, Settings.RunDosAsIcon, Settings.PauseAfterRCS);
    RestoreWorkingCopies(setAside);
    DosUnlink("co.fil");
    EndDialog(dialog, 1);
}

const OperationHooks CheckOutHooks = {
    CheckOutOperation, &CheckOutLists, true, CheckOutBoxes, 0, 0,
    Initialise,        Command,        Ok,   nullptr,       nullptr,
};

}  // namespace

BOOL CHECKOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(CheckOutHooks, dialog, message, wParam, lParam);
}

void CheckOutSuggest(HWND dialog, const std::string& rcsDir, const std::string& workDir,
                     HWND available, HWND selected) {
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
    DirectoryTimes workFiles = ScanDirectoryTimes(workDir);
    DirectoryTimes rcsFiles = ScanDirectoryTimes(rcsDir);
    for (int i = 0; i < count; ++i) {
        std::string name = ListItemText(available, i);
        std::time_t workTime = 0, rcsTime = 0;
        bool missing = !FindWriteTime(workFiles, name, &workTime);
        // An RCS file gone since the listing has nothing to check out.
        bool older = !missing && FindWriteTime(rcsFiles, name, &rcsTime) && workTime < rcsTime;
        if (missing || older) {
            AddListItem(selected, name);
            moved[i] = true;
        }
    }
    DeleteMarkedItems(available, moved.get(), count);
    EndListPass(available, selected, previous);
}

std::vector<SetAsideCopy> DeleteWorkingCopies(HWND list, const std::string& workDir,
                                              const std::string& rcsDir) {
    std::vector<SetAsideCopy> setAside;
    DirectoryTimes rcsFiles;
    if (!rcsDir.empty()) rcsFiles = ScanDirectoryTimes(rcsDir);
    int count = ListItemCount(list);
    std::time_t unused;
    for (int i = 0; i < count; ++i) {
        std::string name = ListItemText(list, i);
        // Without its RCS file the check-out cannot replace the copy: keep it.
        if (!rcsDir.empty() && !FindWriteTime(rcsFiles, name, &unused)) continue;
        std::string working = workDir + "\\" + name;
        // A project whose two directories are one: the "copy" is the RCS file.
        if (!rcsDir.empty() && DosToHostPath(working) == DosToHostPath(rcsDir + "\\" + name))
            continue;
        DosFileInfo info;
        if (DosStat(working, &info) != 0 || (info.attributes & DOS_A_SUBDIR)) continue;
        working = workDir + "\\" + info.name;  // it comes back with its own spelling
        // A hidden name beside it, never one that exists already.
        bool moved = false;
        for (int n = 0; n < 100 && !moved; ++n) {
            std::string aside = workDir + "\\." + name + ".forced" + (n ? std::to_string(n) : "");
            if (!DosFileExists(aside) && DosRename(working, aside) == 0) {
                setAside.push_back({working, aside});
                moved = true;
            }
        }
        if (!moved) DeleteFileForced(working);
    }
    return setAside;
}

void RestoreWorkingCopies(const std::vector<SetAsideCopy>& copies) {
    for (const SetAsideCopy& copy : copies) {
        if (DosFileExists(copy.working)) DeleteFileForced(copy.aside);
        else DosRename(copy.aside, copy.working);
    }
}

std::string CheckOutCommandLine(bool lock, const std::string& revision) {
    std::string line = "harbel.pif con: con: co -Fco.fil";
    if (lock) line += " -l";
    // The revision is the user's text: quoted so that it stays one word.
    if (!revision.empty()) line += " " + QuoteArgument("-r" + revision);
    return line;
}
