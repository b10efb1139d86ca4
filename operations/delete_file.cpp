#include "operations/delete_file.h"

#include "operations/chosen_file.h"
#include "runner/file_operations.h"
#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "services/controls.h"
#include "services/dialog_services.h"
#include "settings/settings_file.h"

namespace {

SelectionLists DeleteFileLists;

const int DeleteFileBoxes[] = {DeleteWorkingFilesBox, 0};

void Initialise(HWND dialog) { CheckDlgButton(dialog, DeleteWorkingFilesBox, 0); }

// Kept: not there, or the user said No; Failed: the file system kept it.
enum class Outcome { Deleted, Kept, Failed, Cancelled };

// Asks about and deletes directory\name, a file of exactly that name.
Outcome DeleteOne(HWND dialog, const char* caption, const std::string& directory,
                  const std::string& name) {
    if (!HasExactEntry(directory, name)) return Outcome::Kept;
    int answer = ConfirmAndDeleteFile(dialog, caption, Settings.ConfirmDel, directory, name);
    if (answer == IDCANCEL) return Outcome::Cancelled;
    if (answer != IDYES) return Outcome::Kept;
    return HasExactEntry(directory, name) ? Outcome::Failed : Outcome::Deleted;
}

void Ok(HWND dialog) {
    if (!ListedNamesFitPaths(dialog, DeleteFileLists.selected)) return;
    EnterDirectory(CurrentWorkDir);
    bool withWorkingFiles = IsDlgButtonChecked(dialog, DeleteWorkingFilesBox) != 0;
    RcsFiles rcsFiles(CurrentRcsDir, CurrentWorkDir);
    for (int i = ListItemCount(DeleteFileLists.selected) - 1; i >= 0; --i) {
        std::string item = ListItemText(DeleteFileLists.selected, i);
        // The RCS file that stands for the item, by its name on disk ("a.c,v"
        // before "a.c"); its working file is the one named exactly like the
        // working file it stands for.
        DosFileInfo rcs;
        std::string name = rcsFiles.find(item, false, &rcs) ? rcs.name : item;
        std::string working = WorkingNameOf(name);
        Outcome deleted = DeleteOne(dialog, "Delete RCS file", CurrentRcsDir, name);
        if (deleted == Outcome::Cancelled) break;
        // An RCS file the file system keeps (a write-protected directory)
        // keeps its working file too: the pair stays whole, and uncommitted
        // edits are not lost.
        if (deleted == Outcome::Failed) {
            const std::string rcsPath = CurrentRcsDir + "\\" + name;
            const std::string workPath = CurrentWorkDir + "\\" + working;
            if (withWorkingFiles && HasExactEntry(CurrentWorkDir, working) && !SameFile(rcsPath, workPath))
                ShowMessage(dialog, MB_ICONHAND, "Cannot delete %s. Its working file %s is kept as well.",
                            rcsPath, workPath);
            else
                ShowMessage(dialog, MB_ICONHAND, "Cannot delete %s.", rcsPath);
            continue;
        }
        // A second RCS file for the same working file is not this one: it
        // stays, and the user learns why the name is still listed.
        std::string hidden = deleted == Outcome::Deleted ? rcsFiles.hiddenBehind(name) : "";
        if (!hidden.empty())
            ShowMessage(dialog, MB_ICONASTERISK,
                        "%s\\%s is deleted. The RCS directory also holds %s, another RCS file for %s; "
                        "it is left as it is, and is listed in its place.",
                        CurrentRcsDir, name, hidden, working);
        if (!withWorkingFiles) continue;
        // Kept when asked: one directory for both is no working file to delete.
        if (SameFile(CurrentRcsDir + "\\" + name, CurrentWorkDir + "\\" + working)) continue;
        Outcome workDeleted = DeleteOne(dialog, "Delete working file", CurrentWorkDir, working);
        if (workDeleted == Outcome::Cancelled) break;
        if (workDeleted == Outcome::Failed)
            ShowMessage(dialog, MB_ICONHAND, "Cannot delete %s.", CurrentWorkDir + "\\" + working);
    }
    EndDialog(dialog, 1);
}

const OperationHooks DeleteFileHooks = {
    .operation = DeleteFileOperation,
    .lists = &DeleteFileLists,
    .checkBoxes = DeleteFileBoxes,
    .initialise = Initialise,
    .ok = Ok,
};

}  // namespace

BOOL DELETEFILEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(DeleteFileHooks, dialog, message, wParam, lParam);
}
