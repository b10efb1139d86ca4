#include "operations/rename.h"

#include "app/dialog_services.h"
#include "app/startup.h"
#include "operations/chosen_file.h"
#include "runner/file_operations.h"
#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "settings/settings_file.h"

namespace {

const int RenameBoxes[] = {RenameWorkingFileBox, 0};

// The project's RCS files lie beside its working files, taken at opening.
bool RcsFilesBeside = false;

std::string NewName(HWND dialog) {
    std::string name = GetDlgItemString(dialog, NewNameField, NewNameLimit);
    return FirstWord(name);
}

void Initialise(HWND dialog) {
    CheckDlgButton(dialog, RenameWorkingFileBox, 1);
    SendDlgItemMessage(dialog, NewNameField, EM_LIMITTEXT, NewNameLimit, 0);
    RcsFilesBeside = SameDirectory(CurrentRcsDir, CurrentWorkDir);
}

// A plain file name that no file of the listing carries, in any case.
// Beside the RCS files, a working file named like one ("x,v") would be
// taken for an RCS file.
BOOL NewNameAcceptable(HWND dialog) {
    std::string name = NewName(dialog);
    return IsBareFileName(name) && !ListHasExactName(name, GetDlgItem(dialog, AvailableList)) &&
           !(RcsFilesBeside && IsSuffixedRcsName(name));
}

// Renames the file of exactly this name within its directory. A rename
// never replaces a file: one that the file system refuses (a file of the
// new name exists, a write-protected directory) stays as it was, and is
// reported.
bool RenameOne(HWND dialog, const std::string& directory, const std::string& oldName,
               const std::string& newName) {
    if (DosRename(directory + "\\" + oldName, directory + "\\" + newName) == 0) return true;
    ShowMessage(dialog, MB_ICONHAND,
                ("Cannot rename " + directory + "\\" + oldName + " to " + newName + ".").c_str());
    return false;
}

void Ok(HWND dialog) {
    std::string item = SelectedFileName(dialog);
    if (!ChosenNameFitsPath(dialog, item)) return;
    std::string newName = NewName(dialog);
    EnterDirectory(CurrentRcsDir);
    // The RCS file that stands for the item, by its name on disk; it keeps
    // its form ("b.c,v" for "a.c,v"), and its working file is the one named
    // exactly like the working file it stands for.
    RcsFiles rcsFiles(CurrentRcsDir, CurrentWorkDir);
    DosFileInfo rcs;
    const std::string oldName = rcsFiles.find(item, false, &rcs) ? rcs.name : item;
    const std::string newRcsName = RcsNameOf(newName, NamingOf(oldName));
    const std::string hidden = rcsFiles.hiddenBehind(oldName);
    // An RCS file is read-only under its new name, whatever it was before;
    // a link keeps the attributes of the file it points to.
    if (RenameOne(dialog, CurrentRcsDir, oldName, newRcsName)) {
        if (!IsLink(CurrentRcsDir + "\\" + newRcsName))
            DosSetFileAttr(CurrentRcsDir + "\\" + newRcsName, DOS_A_RDONLY);
        // A second RCS file for the same working file is not this one.
        if (!hidden.empty())
            ShowMessage(dialog, MB_ICONASTERISK,
                        (CurrentRcsDir + "\\" + oldName + " is now " + newRcsName +
                         ". The RCS directory also holds " + hidden + ", another RCS file for " +
                         WorkingNameOf(oldName) + "; it keeps its name, and is listed in its place.")
                            .c_str());
    }
    EnterDirectory(CurrentWorkDir);
    // The host keeps a file's read-only state through a rename.
    const std::string oldWorking = WorkingNameOf(oldName);
    if (IsDlgButtonChecked(dialog, RenameWorkingFileBox) && HasExactEntry(CurrentWorkDir, oldWorking))
        RenameOne(dialog, CurrentWorkDir, oldWorking, newName);
    EndDialog(dialog, 1);
}

const OperationHooks RenameHooks = {
    .operation = RenameOperation,
    .checkBoxes = RenameBoxes,
    .initialise = Initialise,
    .ok = Ok,
    .okCondition = NewNameAcceptable,
};

}  // namespace

BOOL RENAMEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(RenameHooks, dialog, message, wParam, lParam);
}

bool ListHasExactName(const std::string& name, HWND listBox) {
    return SendMessage(listBox, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(name.c_str())) != LB_ERR;
}
