/*
 * The common steps of operations that run a command through the runner. A JobRun enters the
 * working directory when it is made, its write methods collect job files in files_, and run starts
 * the command that reads them. The files must therefore be written before run and removed only
 * after it.
 */
#include "operations/job_run.h"

#include "operations/working_copies.h"
#include "services/dialog_services.h"
#include "settings/settings_file.h"

void RunOperationCommand(HWND dialog, const std::string& commandLine) {
    RunRcsCommand(dialog, commandLine, Settings.RunDosAsIcon, Settings.PauseAfterRCS);
}

JobRun::JobRun(HWND dialog) : dialog_(dialog) {
    // The directory is entered first, so leftovers are cleared before any new job file is written
    // under the same names.
    EnterDirectory(CurrentWorkDir);
    RecoverLeftovers(dialog, CurrentWorkDir);
}

bool JobRun::writeList(HWND list, const char* listFileName) {
    return WriteFileList(dialog_, list, CurrentRcsDir, CurrentWorkDir, listFileName, files_) != 0;
}

bool JobRun::writeList(const std::vector<std::string>& items, const char* listFileName) {
    return WriteFileList(dialog_, items, CurrentRcsDir, CurrentWorkDir, listFileName, files_) != 0;
}

bool JobRun::writeText(int controlId, const char* fileName) {
    return SaveWindowText(dialog_, GetDlgItem(dialog_, controlId), fileName, files_) != 0;
}

// Whatever stopped the write, the user gets the same message; inTheWay is not evaluated.
bool JobRun::writeFile(const char* fileName, const std::string& content) {
    bool inTheWay = false;
    if (files_.write(fileName, content, &inTheWay)) return true;
    ShowMessage(dialog_, MB_ICONHAND, "Cannot create file %s.", std::string(fileName));
    return false;
}

void JobRun::run(const std::string& commandLine) { RunOperationCommand(dialog_, commandLine); }

void JobRun::clear() { files_.remove(); }

// Unlike clear, this also ends the dialog, so it comes last in an operation.
void JobRun::close() {
    files_.remove();
    EndDialog(dialog_, 1);
}
