#include "operations/history.h"

#include "operations/chosen_file.h"
#include "operations/job_run.h"
#include "operations/report_files.h"
#include "runner/runner.h"
#include "settings/settings_file.h"
#include "viewer/text_viewer.h"

namespace {

const int HistoryBoxes[] = {LongFormatBox, 0};

void Initialise(HWND dialog) { CheckDlgButton(dialog, LongFormatBox, Settings.DefLongList ? 1 : 0); }

void Ok(HWND dialog) {
    std::string name = SelectedFileName(dialog);
    if (!ChosenNameFitsPath(dialog, name)) return;
    std::string commandLine =
        HistoryCommandLine(IsDlgButtonChecked(dialog, LongFormatBox) != 0, CurrentRcsDir, CurrentRcsName(name));
    std::string title = "RCS log of [" + name + "]";
    EnterDirectory(CurrentWorkDir);
    const Scratch scratch = EnterScratchDirectory(dialog);
    if (scratch == Scratch::Refused) return;
    if (scratch == Scratch::Blocked) {
        // Run in the working directory, rlog would write over a file of the
        // user's there; the viewer says that there is no log.
        OpenTextViewer(dialog, std::string(ScratchDirectory) + "\\" + HistoryReport, title, "History");
        EndDialog(dialog, 1);
        return;
    }
    if (!ReportNameFree(dialog, HistoryOutput)) {
        LeaveScratchDirectory();
        return;
    }
    RunOperationCommand(dialog, commandLine);
    std::string written = EntryOnDisk(HistoryOutput);
    // A log the viewer has to cut is offered whole as well.
    OpenTextViewer(dialog, HistoryReport, title, "History", true);
    DeleteEntryOnDisk(written);
    LeaveScratchDirectory();
    EndDialog(dialog, 1);
}

const OperationHooks HistoryHooks = {
    .operation = HistoryOperation,
    .checkBoxes = HistoryBoxes,
    .initialise = Initialise,
    .ok = Ok,
};

}  // namespace

BOOL HISTORYDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(HistoryHooks, dialog, message, wParam, lParam);
}

// With C:\RCS and a.c,v the short form ends in rlog -t and C:\RCS\a.c,v as one argument;
// longFormat drops the -t.
std::string HistoryCommandLine(bool longFormat, const std::string& rcsDir,
                               const std::string& fileName) {
    // The path is the user's text: it stays one word.
    return std::string("harbel.pif ") + HistoryOutput + " con: rlog " + (longFormat ? "" : "-t ") +
           QuoteArgument(rcsDir + "\\" + fileName);
}
