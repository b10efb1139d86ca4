#include "operations/contents.h"

#include "operations/chosen_file.h"
#include "operations/job_run.h"
#include "operations/report_files.h"
#include "runner/binary_files.h"
#include "runner/runner.h"
#include "runner/shared/rcs_names.h"
#include "services/dialog_services.h"
#include "settings/settings_file.h"
#include "viewer/text_viewer.h"

namespace {

void Initialise(HWND dialog) {
    SendDlgItemMessage(dialog, RevisionField, EM_LIMITTEXT, RevisionFieldLimit, 0);
}

void Ok(HWND dialog) {
    std::string item = SelectedFileName(dialog);
    if (!ChosenNameFitsPath(dialog, item)) return;
    std::string name = CurrentRcsName(item);
    std::string revision = RevisionFieldText(dialog, RevisionField);
    std::string commandLine = ContentsCommandLine(revision, CurrentRcsDir, name);
    std::string title = ContentsTitle(CurrentRcsDir, name, revision);
    std::string copy = RevisionCopyName(CurrentRcsDir, name);
    EnterDirectory(CurrentWorkDir);
    const Scratch scratch = EnterScratchDirectory(dialog);
    if (scratch == Scratch::Refused) return;
    if (scratch == Scratch::Blocked) {
        // Run in the working directory, co would write over the working
        // file; the viewer says that there is no copy.
        OpenTextViewer(dialog, std::string(ScratchDirectory) + "\\" + copy, title, "Contents");
        EndDialog(dialog, 1);
        return;
    }
    // co writes the copy under the RCS file's own name.
    if (!ReportNameFree(dialog, copy, true)) {
        LeaveScratchDirectory();
        return;
    }
    std::string latest;
    const bool binary = IsBinaryRcsFile(CurrentRcsDir + "\\" + name, &latest);
    RunOperationCommand(dialog, commandLine);
    DosFileInfo written;
    if (binary && DosStatEntry(DosGetCwd(), copy, &written) == 0) {
        // Its bytes would make no text to read.
        ShowMessage(dialog, 0, "%s revision %s is a binary file of %s bytes.", item,
                    revision.empty() ? latest : revision, std::to_string(written.size));
    } else {
        OpenTextViewer(dialog, copy, title, "Contents");
    }
    // The copy co left is read-only; only that very file goes.
    DeleteEntryOnDisk(copy);
    LeaveScratchDirectory();
    EndDialog(dialog, 1);
}

const OperationHooks ContentsHooks = {
    .operation = ContentsOperation,
    .initialise = Initialise,
    .ok = Ok,
    .selectionChange = ProposeHeadRevision,
};

}  // namespace

BOOL CONTENTSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(ContentsHooks, dialog, message, wParam, lParam);
}

std::string ContentsCommandLine(const std::string& revision, const std::string& rcsDir,
                                const std::string& fileName) {
    // The revision and the path are the user's texts: each stays one word.
    std::string line = "harbel.pif con: con: co ";
    if (!revision.empty()) line += QuoteArgument("-r" + revision) + " ";
    return line + QuoteArgument(rcsDir + "\\" + fileName);
}

std::string ContentsTitle(const std::string& rcsDir, const std::string& fileName,
                          const std::string& revision) {
    return "Contents of [" + rcsDir + "\\" + fileName + " - revision " + revision + "]";
}

std::string RevisionCopyName(const std::string& rcsDir, const std::string& fileName) {
    DosFileInfo info;
    if (DosStat(rcsDir + "\\" + fileName, &info) != 0 || info.name.empty()) return WorkingNameOf(fileName);
    return WorkingNameOf(info.name);
}
