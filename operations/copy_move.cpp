#include "operations/copy_move.h"

#include "operations/chosen_file.h"
#include "operations/working_copies.h"
#include "runner/file_operations.h"
#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "services/controls.h"
#include "services/dialog_services.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"

namespace {

SelectionLists CopyMoveLists;
// The names are taken when the dialog opens and when a target is picked.
std::string SourceProject;
std::string TargetProject;

const int CopyMoveBoxes[] = {CopyWorkingFilesBox, 0};

void TakeTarget(HWND combo) {
    LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
    TargetProject = index == CB_ERR ? "" : ComboBoxText(combo, index);
}

void Initialise(HWND dialog) {
    HWND combo = GetDlgItem(dialog, TargetProjectCombo);
    FillProjectCombo(combo);
    if (SendMessage(combo, CB_GETCOUNT, 0, 0) < 2) {
        ShowMessage(dialog, MB_ICONEXCLAMATION, "This operation requires at least two projects.");
        EndDialog(dialog, 1);
        return;
    }
    SourceProject = CurrentProject;
    LRESULT own = SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(SourceProject.c_str()));
    if (own != CB_ERR) SendMessage(combo, CB_DELETESTRING, static_cast<WPARAM>(own), 0);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    TakeTarget(combo);
    CheckRadioButton(dialog, CopyRadio, MoveRadio, CopyRadio);
    CheckDlgButton(dialog, CopyWorkingFilesBox, 1);
}

BOOL Command(HWND dialog, int id, WORD notification, HWND control) {
    if (id != TargetProjectCombo) return FALSE;
    if (notification == CBN_SELCHANGE || notification == CBN_DBLCLK)
        TakeTarget(GetDlgItem(dialog, TargetProjectCombo));
    return TRUE;  // the combo box's other notifications are swallowed
}

enum class Step {
    Copied,    // copied (and the source deleted for a move)
    InPlace,   // the target is the source itself: nothing to do
    Declined,  // the user said No, or another file stands in the way
    Stop,      // Cancel, or a copy that failed
};

// Copies (or moves) the file of exactly this name from one directory to
// the other under the target name, asking before an existing target is
// replaced. A target that is the source itself (projects sharing a
// directory, a link) is never deleted: the file is left as it is.
Step CopyOne(HWND dialog, const char* overwriteCaption, MessageFormat<std::string> errorFormat,
             const std::string& sourceDir, const std::string& name, const std::string& targetDir,
             const std::string& targetName, bool move) {
    const std::string source = sourceDir + "\\" + name;
    const std::string target = targetDir + "\\" + targetName;
    if (SameFile(source, target)) {
        ShowMessage(dialog, MB_ICONEXCLAMATION,
                    "%s is the same file in both projects; it is left as it is.", source);
        return Step::InPlace;
    }
    std::string existing = HostEntryName(target);
    const bool replace = !existing.empty();
    if (replace) {
        // Only a file of exactly this name is the one to replace; one that
        // differs from it in case alone is another file.
        if (existing != targetName) {
            ShowMessage(dialog, MB_ICONEXCLAMATION,
                        "%s is not copied: the target directory holds a file whose name "
                        "differs from it only in letter case.",
                        source);
            return Step::Declined;
        }
        // The old target goes only when the whole copy takes its place: a
        // copy that fails halfway (a full disk) must not cost it.
        int answer = ConfirmFileAction(dialog, overwriteCaption, Settings.ConfirmDel, targetName);
        if (answer == IDCANCEL) return Step::Stop;
        if (answer == IDNO) return Step::Declined;
    }
    HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
    int failed = replace ? ReplaceFileKeepingStamp(target, source) : CopyFileKeepingStamp(target, source);
    SetCursor(previous);
    if (failed) {
        ShowMessage(dialog, MB_ICONHAND, errorFormat, source);
        return Step::Stop;
    }
    // Only a complete copy, flushed and closed, lets the source go. One
    // that the file system keeps is said, so that the move is not taken
    // for done.
    if (move) {
        DeleteFileForced(source);
        if (HasExactEntry(sourceDir, name))
            ShowMessage(dialog, MB_ICONHAND, "Cannot delete %s.", source);
    }
    return Step::Copied;
}

// The target's RCS file for the working file: the one that stands for it
// there keeps its form; a new one takes the form of the target directory.
// A file for the working name in another letter case keeps its own name,
// which CopyOne refuses to replace.
std::string TargetRcsName(RcsFiles& target, const std::string& working) {
    DosFileInfo found;
    if (target.find(working, true, &found)) return found.name;
    if (target.find(working, false, &found)) return RcsNameOf(working, NamingOf(found.name));
    return RcsNameOf(working, target.newFileNaming());
}

void Ok(HWND dialog) {
    if (!ListedNamesFitPaths(dialog, CopyMoveLists.selected)) return;
    const bool move = IsDlgButtonChecked(dialog, MoveRadio) != 0;
    const bool withWorkingFiles = IsDlgButtonChecked(dialog, CopyWorkingFilesBox) != 0;
    const std::string sourceRcsDir = FindProjectRcsDir(SourceProject);
    const std::string sourceWorkDir = FindProjectWorkDir(SourceProject);
    const std::string targetRcsDir = FindProjectRcsDir(TargetProject);
    const std::string targetWorkDir = FindProjectWorkDir(TargetProject);
    // Copies a killed run left on their way into the target go first.
    RecoverLeftovers(dialog, targetRcsDir);
    RecoverLeftovers(dialog, targetWorkDir);
    RcsFiles sourceFiles(sourceRcsDir, sourceWorkDir);
    RcsFiles targetFiles(targetRcsDir, targetWorkDir);
    const int count = ListItemCount(CopyMoveLists.selected);
    for (int i = 0; i < count; ++i) {
        const std::string item = ListItemText(CopyMoveLists.selected, i);
        // The RCS file that stands for the item, by its name on disk; its
        // working file is the one named exactly like the working file it
        // stands for.
        DosFileInfo rcs;
        const std::string name = sourceFiles.find(item, false, &rcs) ? rcs.name : item;
        const std::string working = WorkingNameOf(name);
        Step step = CopyOne(dialog, "Overwrite RCS file", "Error copying %s!", sourceRcsDir, name,
                            targetRcsDir, TargetRcsName(targetFiles, working), move);
        if (step == Step::Stop) break;
        // A declined RCS file takes its working file with it.
        if (step == Step::Declined) continue;
        if (!withWorkingFiles || !HasExactEntry(sourceWorkDir, working)) continue;
        // One directory for both: the RCS file is its own working file.
        if (SameFile(sourceRcsDir + "\\" + name, sourceWorkDir + "\\" + working)) continue;
        step = CopyOne(dialog, "Overwrite working file", "Error copying/moving %s!", sourceWorkDir,
                       working, targetWorkDir, working, move);
        if (step == Step::Stop) break;
    }
    EndDialog(dialog, 1);
}

const OperationHooks CopyMoveHooks = {
    .operation = CopyMoveOperation,
    .lists = &CopyMoveLists,
    .checkBoxes = CopyMoveBoxes,
    .radioFirst = CopyRadio,
    .radioLast = MoveRadio,
    .initialise = Initialise,
    .command = Command,
    .ok = Ok,
};

}  // namespace

BOOL COPYMOVEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(CopyMoveHooks, dialog, message, wParam, lParam);
}
