// A stand-in operation dialog (a list box and a comment edit) and a project
// under temporary drives, for the program's side of the runner.
#pragma once

#include <string>
#include <vector>

#include "platform/testdriver.h"
#include "platform/windows.h"

constexpr int TestList = 21;
constexpr int TestComment = 19;

class RunnerWorld {
public:
    RunnerWorld();
    ~RunnerWorld();
    HWND dialog() const { return dialog_; }
    HWND list() const { return GetDlgItem(dialog_, TestList); }
    // C:\proj, with its RCS directory C:\proj\RCS; C:\proj is current.
    std::string work() const { return drives.home() + "/proj"; }
    std::string read(const std::string& hostPath) const;
    bool exists(const std::string& hostPath) const;

    // Runs a program in the working directory (no shell); its exit code.
    int runTool(const std::vector<std::string>& words) const;

    testdriver::TempDrives drives;
private:
    HWND dialog_ = 0;
    std::string savedTmpDir_;
    bool hadTmpDir_ = false;
};
