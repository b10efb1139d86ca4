#include "operations/rename.h"

#include <cerrno>

#include "operations/chosen_file.h"
#include "runner/file_operations.h"
#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "services/dialog_services.h"
#include "services/program.h"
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

// What stood in the way of a rename, for its message.
std::string Hindrance(int error) {
    if (error == EEXIST) return ": a file of that name exists";
    if (error == EACCES || error == EPERM || error == EROFS) return ": its directory cannot be changed";
    return "";
}

// True when an entry that the new name finds (in any case, as a DOS rename
// finds it) is another than the file to rename.
bool NameTaken(const std::string& directory, const std::string& oldName, const std::string& newName) {
    const std::string path = directory + "\\" + newName;
    return DosEntryExists(path) && HostEntryName(path) != HostEntryName(directory + "\\" + oldName);
}

void RefuseTakenName(HWND dialog, const std::string& directory, const std::string& oldName,
                     const std::string& newName) {
    ShowMessage(dialog, MB_ICONHAND, "Cannot rename %s\\%s to %s%s.", directory, oldName, newName,
                Hindrance(EEXIST));
}

// A rename never replaces a file; 0, or the error that stopped it.
int RenameInPlace(const std::string& directory, const std::string& oldName, const std::string& newName) {
    errno = 0;
    if (DosRename(directory + "\\" + oldName, directory + "\\" + newName) == 0) return 0;
    return errno != 0 ? errno : EIO;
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
    const std::string oldWorking = WorkingNameOf(oldName);
    const bool withWorkingFile =
        IsDlgButtonChecked(dialog, RenameWorkingFileBox) && HasExactEntry(CurrentWorkDir, oldWorking);
    const std::string rcsPath = CurrentRcsDir + "\\" + oldName;
    const std::string workPath = CurrentWorkDir + "\\" + oldWorking;

    // Both new names must be free before either file moves: a history
    // renamed onto an unrelated working file would make it the next
    // revision. Nothing has changed yet, so the user may pick another name.
    if (NameTaken(CurrentRcsDir, oldName, newRcsName)) {
        RefuseTakenName(dialog, CurrentRcsDir, oldName, newRcsName);
        return;
    }
    if (withWorkingFile && NameTaken(CurrentWorkDir, oldWorking, newName)) {
        RefuseTakenName(dialog, CurrentWorkDir, oldWorking, newName);
        return;
    }

    if (int error = RenameInPlace(CurrentRcsDir, oldName, newRcsName)) {
        std::string text = "Cannot rename " + rcsPath + " to " + newRcsName + Hindrance(error) + ".";
        if (withWorkingFile) text += " Its working file " + workPath + " keeps its name as well.";
        ShowMessage(dialog, MB_ICONHAND, "%s", text);
        EndDialog(dialog, 1);
        return;
    }
    EnterDirectory(CurrentWorkDir);
    // The host keeps a file's read-only state through a rename. One that
    // fails takes the RCS file's rename back, so the pair keeps one name.
    if (int error = withWorkingFile ? RenameInPlace(CurrentWorkDir, oldWorking, newName) : 0) {
        std::string text = "Cannot rename " + workPath + " to " + newName + Hindrance(error) + ".";
        if (RenameInPlace(CurrentRcsDir, newRcsName, oldName) == 0)
            text += " Its RCS file " + rcsPath + " keeps its name as well.";
        else
            text += " Its RCS file is now " + CurrentRcsDir + "\\" + newRcsName +
                    " and cannot get its name back: rename one of the two so that their names match.";
        ShowMessage(dialog, MB_ICONHAND, "%s", text);
        EndDialog(dialog, 1);
        return;
    }
    // An RCS file is read-only under its new name, whatever it was before;
    // a link keeps the attributes of the file it points to.
    const std::string renamed = CurrentRcsDir + "\\" + newRcsName;
    if (!IsLink(renamed)) DosSetFileAttr(renamed, DOS_A_RDONLY);
    // A second RCS file for the same working file is not this one.
    if (!hidden.empty())
        ShowMessage(dialog, MB_ICONASTERISK,
                    "%s is now %s. The RCS directory also holds %s, another RCS file for %s; it keeps its "
                    "name, and is listed in its place.",
                    rcsPath, newRcsName, hidden, oldWorking);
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
