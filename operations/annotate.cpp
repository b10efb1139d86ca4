#include "operations/annotate.h"

#include "operations/chosen_file.h"
#include "operations/job_run.h"
#include "operations/report_files.h"
#include "runner/runner.h"
#include "runner/shared/annotate_job.h"
#include "services/dialog_services.h"
#include "settings/settings_file.h"
#include "viewer/report_window.h"
#include "viewer/text_viewer.h"

namespace {

void Initialise(HWND dialog) {
    SendDlgItemMessage(dialog, RevisionField, EM_LIMITTEXT, RevisionFieldLimit, 0);
}

// What the run gave: the annotation shown, or why there is none. Where
// the runner has said why the file was not done (a binary revision, one
// that does not exist, a tool missing), that is all that is said.
void ShowAnnotation(HWND dialog, const std::string& rcsPath, const std::string& title, bool ended, int exitCode,
                    bool read, const std::string& report) {
    if (ended && exitCode == 0 && read) {
        if (report.empty())
            ShowMessage(dialog, MB_ICONASTERISK, "The revision of %s has no lines to annotate.", rcsPath);
        else
            OpenReportWindow(dialog, ReportText(report.data(), report.size()), title, "Annotate");
    } else if (ended && LastRunNotDone().empty()) {
        ShowMessage(dialog, MB_ICONHAND, "Cannot annotate %s.", rcsPath);
    }
}

void Ok(HWND dialog) {
    const std::string item = SelectedFileName(dialog);
    if (!ChosenNameFitsPath(dialog, item)) return;
    const std::string revision = RevisionFieldText(dialog, RevisionField);
    const std::string rcsPath = CurrentRcsDir + "\\" + CurrentRcsName(item);
    EnterDirectory(CurrentWorkDir);
    const Scratch scratch = EnterScratchDirectory(dialog);
    if (scratch == Scratch::Refused) return;
    if (scratch == Scratch::Blocked) {
        ShowMessage(dialog, MB_ICONHAND, "Cannot make the annotation in %s: it is not a directory that can be entered.",
                    DosGetCwd() + "\\" + ScratchDirectory);
        return;
    }
    if (!ReportNameFree(dialog, AnnotateReport)) {
        LeaveScratchDirectory();
        return;
    }
    RunOperationCommand(dialog, AnnotateCommandLine(revision, rcsPath));
    int exitCode = -1;
    const bool ended = LastRunnerExitCode(&exitCode);
    // The report is read whole and goes at once: the window keeps the text.
    const std::string written = EntryOnDisk(AnnotateReport);
    std::string report;
    const bool read = !written.empty() && ReadWholeFile(written, &report);
    DeleteEntryOnDisk(written);
    LeaveScratchDirectory();
    ShowAnnotation(dialog, rcsPath, AnnotateTitle(item, revision), ended, exitCode, read, report);
    EndDialog(dialog, 1);
}

const OperationHooks AnnotateHooks = {
    .operation = AnnotateOperation,
    .initialise = Initialise,
    .ok = Ok,
    .selectionChange = ProposeHeadRevision,
};

}  // namespace

BOOL ANNOTATEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(AnnotateHooks, dialog, message, wParam, lParam);
}

std::string AnnotateCommandLine(const std::string& revision, const std::string& rcsPath) {
    // The revision and the path are the user's texts: each stays one word.
    std::string line = std::string("harbel.pif ") + AnnotateReport + " con: " + AnnotateWord + " ";
    if (!revision.empty()) line += QuoteArgument("-r" + revision) + " ";
    return line + QuoteArgument(rcsPath);
}

std::string AnnotateTitle(const std::string& fileName, const std::string& revision) {
    return "Annotation of [" + fileName + " - " + (revision.empty() ? "latest revision" : "revision " + revision) + "]";
}
