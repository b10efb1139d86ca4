#include "operations/copy_move.h"

#include <memory>
#include <vector>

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
    Copied,    // written into the batch (the source goes with it for a move)
    InPlace,   // the target is the source itself: nothing to do
    Declined,  // the user said No, or another file stands in the way
    Stop,      // Cancel, or a copy that failed
};

// The wait cursor for the whole pass, set aside while a box asks or tells.
class PassCursor {
public:
    PassCursor() : previous_(SetCursor(LoadCursor(0, IDC_WAIT))) {}
    ~PassCursor() { SetCursor(previous_); }
    template <typename Box>
    int aside(Box box) {
        HCURSOR wait = SetCursor(previous_);
        const int answer = box();
        SetCursor(wait);
        return answer;
    }

private:
    HCURSOR previous_;
};

// One pass of OK over the selected files. Every copy goes into one batch,
// which is committed at the end (or as soon as a step would find what an
// earlier one of the batch changes), so the directories are read once and
// the whole batch reaches the disk in one go; what the user sees and what
// is copied are as if each file were done in turn.
class CopyPass {
public:
    CopyPass(HWND dialog, bool move)
        : dialog_(dialog), move_(move), sourceRcsDir_(FindProjectRcsDir(SourceProject)),
          sourceWorkDir_(FindProjectWorkDir(SourceProject)), targetRcsDir_(FindProjectRcsDir(TargetProject)),
          targetWorkDir_(FindProjectWorkDir(TargetProject)) {
        Look();
    }

    // The RCS file of a selected item, then its working file. False once
    // everything stops.
    bool CopyItem(const std::string& item, bool withWorkingFiles) {
        // The RCS file that stands for the item, by its name on disk; its
        // working file is the one named exactly like the working file it
        // stands for.
        DosFileInfo rcs;
        bool found = sourceRcs_->find(item, false, &rcs);
        if (found && batch_.touches(rcs.id)) {
            if (!Commit()) return false;
            found = sourceRcs_->find(item, false, &rcs);
        }
        const std::string name = found ? rcs.name : item;
        const std::string working = WorkingNameOf(name);
        Step step = CopyOne("Overwrite RCS file", "Error copying %s!", sourceRcsDir_, name, found ? &rcs : nullptr,
                            targetRcsDir_, TargetRcsName(working), targetRcsEntries_);
        if (step == Step::Stop) return false;
        // A declined RCS file takes its working file with it.
        if (step == Step::Declined || !withWorkingFiles) return true;
        DosFileInfo workingFile;
        if (!sourceWorkEntries_->findEntry(working, true, &workingFile)) return true;
        if (batch_.touches(workingFile.id)) {
            if (!Commit()) return false;
            if (!sourceWorkEntries_->findEntry(working, true, &workingFile)) return true;
        }
        // One directory for both: the RCS file is its own working file.
        if (found && workingFile.id == rcs.id) return true;
        step = CopyOne("Overwrite working file", "Error copying/moving %s!", sourceWorkDir_, working,
                       &workingFile, targetWorkDir_, working, targetWorkEntries_);
        return step != Step::Stop;
    }

    // Commits what the batch still holds and says what the file system kept.
    bool Commit() {
        const std::size_t first = told_, failed = batch_.commit();
        told_ = batch_.size();
        for (std::size_t i = first; i < failed; ++i)
            if (batch_.sourceKept(i)) Tell(MB_ICONHAND, "Cannot delete %s.", copies_[i].source);
        if (failed < batch_.size()) Tell(MB_ICONHAND, copies_[failed].errorFormat, copies_[failed].source);
        // What the directories hold now is read again.
        Look();
        return failed == batch_.size();
    }

private:
    struct Planned {
        std::string source;
        MessageFormat<std::string> errorFormat;
    };

    void Look() {
        sourceRcs_ = std::make_unique<RcsFiles>(sourceRcsDir_, sourceWorkDir_);
        targetRcs_ = std::make_unique<RcsFiles>(targetRcsDir_, targetWorkDir_);
        targetRcsEntries_ = std::make_unique<DosDirectoryFiles>(targetRcsDir_);
        sourceWorkEntries_ = std::make_unique<DosDirectoryFiles>(sourceWorkDir_);
        targetWorkEntries_ = std::make_unique<DosDirectoryFiles>(targetWorkDir_);
    }

    void Tell(UINT type, MessageFormat<std::string> format, const std::string& path) {
        cursor_.aside([&] {
            ShowMessage(dialog_, type, format, path);
            return 0;
        });
    }

    // The target's RCS file for the working file: the one that stands for
    // it there keeps its form; a new one takes the form of the target
    // directory. A file for the working name in another letter case keeps
    // its own name, which CopyOne refuses to replace.
    std::string TargetRcsName(const std::string& working) {
        DosFileInfo found;
        if (targetRcs_->find(working, false, &found)) return RcsNameOf(working, NamingOf(found.name));
        return RcsNameOf(working, targetRcs_->newFileNaming());
    }

    // Copies (or moves) the file of exactly this name from one directory to
    // the other under the target name, asking before an existing target is
    // replaced. A target that is the source itself (projects sharing a
    // directory, a link) is never deleted: the file is left as it is.
    Step CopyOne(const char* overwriteCaption, MessageFormat<std::string> errorFormat, const std::string& sourceDir,
                 const std::string& name, const DosFileInfo* sourceFile, const std::string& targetDir,
                 const std::string& targetName, std::unique_ptr<DosDirectoryFiles>& targetEntries) {
        const std::string source = sourceDir + "\\" + name;
        DosFileInfo existing;
        bool replace = targetEntries->findEntry(targetName, false, &existing);
        // What stands at the target's name, or will: an earlier copy of the
        // batch decides it.
        if ((replace && batch_.touches(existing.id)) || (!replace && batch_.takesName(targetDir, targetName))) {
            if (!Commit()) return Step::Stop;
            replace = targetEntries->findEntry(targetName, false, &existing);
        }
        if (replace && sourceFile && existing.id == sourceFile->id) {
            Tell(MB_ICONEXCLAMATION, "%s is the same file in both projects; it is left as it is.", source);
            return Step::InPlace;
        }
        if (replace) {
            // Only a file of exactly this name is the one to replace; one that
            // differs from it in case alone is another file.
            if (existing.name != targetName) {
                Tell(MB_ICONEXCLAMATION,
                     "%s is not copied: the target directory holds a file whose name "
                     "differs from it only in letter case.",
                     source);
                return Step::Declined;
            }
            // The old target goes only when the whole copy takes its place: a
            // copy that fails halfway (a full disk) must not cost it.
            const int answer = cursor_.aside(
                [&] { return ConfirmFileAction(dialog_, overwriteCaption, Settings.ConfirmDel, targetName); });
            if (answer == IDCANCEL) return Step::Stop;
            if (answer == IDNO) return Step::Declined;
        }
        if (CopyFileKeepingStamp(batch_, targetDir, targetName, sourceDir, name, replace, move_)) {
            // The files before it stay copied or moved; this one is not.
            if (Commit()) Tell(MB_ICONHAND, errorFormat, source);
            return Step::Stop;
        }
        copies_.push_back({source, errorFormat});
        return Step::Copied;
    }

    HWND dialog_;
    bool move_;
    const std::string sourceRcsDir_, sourceWorkDir_, targetRcsDir_, targetWorkDir_;
    PassCursor cursor_;
    std::unique_ptr<RcsFiles> sourceRcs_, targetRcs_;
    std::unique_ptr<DosDirectoryFiles> targetRcsEntries_, sourceWorkEntries_, targetWorkEntries_;
    DosCopyBatch batch_;
    std::vector<Planned> copies_;  // one per copy of the batch
    std::size_t told_ = 0;         // copies committed and told of
};

void Ok(HWND dialog) {
    if (!ListedNamesFitPaths(dialog, CopyMoveLists.selected)) return;
    const bool move = IsDlgButtonChecked(dialog, MoveRadio) != 0;
    const bool withWorkingFiles = IsDlgButtonChecked(dialog, CopyWorkingFilesBox) != 0;
    // Copies a killed run left on their way into the target go first.
    RecoverLeftovers(dialog, FindProjectRcsDir(TargetProject));
    RecoverLeftovers(dialog, FindProjectWorkDir(TargetProject));
    {
        CopyPass pass(dialog, move);
        const int count = ListItemCount(CopyMoveLists.selected);
        bool going = true;
        for (int i = 0; i < count && going; ++i)
            going = pass.CopyItem(ListItemText(CopyMoveLists.selected, i), withWorkingFiles);
        // Cancel keeps what was done before it, as a failed copy does.
        pass.Commit();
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
