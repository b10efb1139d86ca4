#include "operations/diff.h"

#include "operations/chosen_file.h"
#include "operations/job_run.h"
#include "operations/report_files.h"
#include "runner/binary_files.h"
#include "runner/runner.h"
#include "services/dialog_services.h"
#include "settings/settings_file.h"
#include "viewer/report_window.h"
#include "viewer/text_viewer.h"

namespace {

// rcsdiff's exit codes: equal texts, differences; anything else is trouble.
constexpr int TextsEqual = 0;
constexpr int TextsDiffer = 1;

void Initialise(HWND dialog) {
    SendDlgItemMessage(dialog, RevisionOneField, EM_LIMITTEXT, RevisionFieldLimit, 0);
    SendDlgItemMessage(dialog, RevisionTwoField, EM_LIMITTEXT, RevisionFieldLimit, 0);
}

void Ok(HWND dialog) {
    std::string name = SelectedFileName(dialog);
    if (!ChosenNameFitsPath(dialog, name)) return;
    std::string revisionOne = RevisionFieldText(dialog, RevisionOneField);
    std::string revisionTwo = RevisionFieldText(dialog, RevisionTwoField);
    EnterDirectory(CurrentWorkDir);
    std::string rcsPath = CurrentRcsDir + "\\" + CurrentRcsName(name);
    DiffCommand command = DiffCommandLine(revisionOne, revisionTwo, rcsPath, name);
    if (!ReportNameFree(dialog, DiffReport) || !ReportNameFree(dialog, DiffHeader)) return;
    // rcsdiff's header lines go to its standard error: the runner keeps
    // them in a file of their own, so the report stays empty for equal texts.
    // A binary file's differences would be columns of its bytes: only
    // whether the two are equal is said.
    const bool binary = IsBinaryRcsFile(rcsPath);
    RunOperationCommand(dialog, WithToolErrors(command.commandLine, DiffHeader));
    int exitCode = -1;
    bool compared = LastRunnerExitCode(&exitCode);
    std::string written = EntryOnDisk(DiffReport);
    std::string header;
    const std::string headerWritten = EntryOnDisk(DiffHeader);
    if (!headerWritten.empty() && !ReadWholeFile(headerWritten, &header)) header.clear();
    DeleteEntryOnDisk(headerWritten);

    OFSTRUCT of;
    HFILE report = OpenFile(DiffReport, &of, OF_READ);
    long length = report == HFILE_ERROR ? -1 : _llseek(report, 0, 2);
    if (report != HFILE_ERROR) _lclose(report);
    // Only rcsdiff's own verdict counts: it writes nothing when it fails
    // (a revision the file does not have), and a report it did not finish,
    // or one left from before by a run in which it never ran, is no result.
    // A runner that gave no verdict and no report (it did not start) leaves
    // the viewer to say that the report is missing.
    const bool result = compared && (exitCode == TextsEqual || exitCode == TextsDiffer);
    if (length == 0 && result && exitCode == TextsEqual) {
        ShowMessage(dialog, 0, "%s", command.equalMessage);
    } else if (binary && result && exitCode == TextsDiffer) {
        ShowMessage(dialog, 0, "%s", command.differMessage);
    } else if ((length > 0 && result) || (report == HFILE_ERROR && !compared)) {
        if (length > 0 && !PutAboveReport(written, header))
            ShowMessage(dialog, MB_ICONEXCLAMATION, "Cannot put rcsdiff's header lines above the differences in %s.",
                        DosGetCwd() + "\\" + written);
        OpenTextViewer(dialog, DiffReport, DiffCaption(name, header), "Diff");
    } else if (LastRunNotDone().empty()) {
        // (Where the runner has said why the file was not compared, that is said.)
        ShowMessage(dialog, MB_ICONHAND, "Cannot compare %s: rcsdiff failed.", rcsPath);
    }
    DeleteEntryOnDisk(written);
    EndDialog(dialog, 1);
}

BOOL Command(HWND dialog, int id, WORD notification, HWND) {
    if (id != SideBySideButton || notification != BN_CLICKED) return FALSE;
    // Enabled as OK is (DIFFDLGPROC), before this message too.
    if (IsWindowEnabled(GetDlgItem(dialog, SideBySideButton))) CompareSideBySide(dialog);
    return TRUE;
}

const OperationHooks DiffHooks = {
    .operation = DiffOperation,
    .initialise = Initialise,
    .command = Command,
    .ok = Ok,
    .selectionChange = ProposeHeadRevision,
};

}  // namespace

BOOL DIFFDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Side by side compares what OK would, when OK could.
    if (message != WM_INITDIALOG && GetDlgItem(dialog, SideBySideButton))
        EnableWindow(GetDlgItem(dialog, SideBySideButton), OkAllowed(DiffHooks, dialog));
    return OperationDialogProc(DiffHooks, dialog, message, wParam, lParam);
}

DiffCommand DiffCommandLine(const std::string& revisionOne, const std::string& revisionTwo,
                            const std::string& rcsPath, const std::string& fileName) {
    // Revisions and the path are the user's texts: each stays one word.
    std::string line = std::string("harbel.pif ") + DiffReport + " con: rcsdiff";
    std::string path = QuoteArgument(rcsPath);
    if (!revisionOne.empty() && !revisionTwo.empty())
        return {line + " " + QuoteArgument("-r" + revisionOne) + " " + QuoteArgument("-r" + revisionTwo) + " " + path,
                "Revision " + revisionOne + " and " + revisionTwo + " of " + rcsPath + " compare equal.",
                "Revision " + revisionOne + " and " + revisionTwo + " of " + rcsPath + " differ."};
    if (!revisionOne.empty() || !revisionTwo.empty()) {
        const std::string& revision = revisionOne.empty() ? revisionTwo : revisionOne;
        return {line + " " + QuoteArgument("-r" + revision) + " " + path,
                "Revision " + revision + " of " + rcsPath + " and " + fileName + " compare equal.",
                "Revision " + revision + " of " + rcsPath + " and " + fileName + " differ."};
    }
    return {line + " " + path, "The latest revision of " + rcsPath + " and " + fileName + " compare equal.",
            "The latest revision of " + rcsPath + " and " + fileName + " differ."};
}

std::vector<std::string> RetrievedRevisions(const std::string& header) {
    const std::string mark = "retrieving revision ";
    std::vector<std::string> revisions;
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find('\n', at);
        if (end == std::string::npos) end = header.size();
        std::string line = header.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, mark.size(), mark) == 0 && line.size() > mark.size()) revisions.push_back(line.substr(mark.size()));
        at = end + 1;
    }
    return revisions;
}

std::string DiffCaption(const std::string& fileName, const std::string& header) {
    const std::vector<std::string> revisions = RetrievedRevisions(header);
    if (revisions.empty()) return "Diff report of [" + fileName + "]";
    const std::string second = revisions.size() > 1 ? revisions[1] : "working file";
    return "Diff report of [" + fileName + " " + revisions[0] + " - " + second + "]";
}
