// What the OK of every operation that runs a command shares: the runner
// started with the two settings that say how, and, for the operations that
// hand the runner job files (Check in, Check out, Lock or unlock), the
// steps around it. Each operation keeps its own steps in its own file and
// calls these for the common part.
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"
#include "runner/runner.h"

// Runs the command line through the runner, in the current directory, with
// the dialog as owner and the settings RunDosAsIcon and PauseAfterRCS.
void RunOperationCommand(HWND dialog, const std::string& commandLine);

// One OK that gives the runner job files, step by step:
//
//     JobRun job(dialog);                        // enter the working directory
//     if (!job.writeList(list, CoListFile)) return;   // the dialog stays open
//     ...                                         // the operation's own steps
//     job.run(commandLine);
//     job.close();                                // remove the job files, end with 1
//
// The job files go with the object on every way out, also when a step has
// failed and the dialog stays open.
class JobRun {
public:
    // Makes the working directory current and finishes there what runs that
    // are over left (a killed program's job files), so that their names are
    // free.
    explicit JobRun(HWND dialog);
    JobRun(const JobRun&) = delete;
    JobRun& operator=(const JobRun&) = delete;
    // The list file of the list's items, naming their RCS files in the RCS
    // directory (WriteFileList); false after its message.
    bool writeList(HWND list, const char* listFileName);
    // The same for the items given.
    bool writeList(const std::vector<std::string>& items, const char* listFileName);
    // The text of the dialog's control as a job file (SaveWindowText); false
    // after its message.
    bool writeText(int controlId, const char* fileName);
    // A job file of the operation's own making; false after "Cannot create
    // file %s.".
    bool writeFile(const char* fileName, const std::string& content);
    void run(const std::string& commandLine);
    // Removes the job files written so far, so that they can be written anew.
    void clear();
    // Removes the job files and ends the dialog with 1.
    void close();

private:
    HWND dialog_;
    JobFiles files_;
};
