// A fresh world for one operation-dialog test: temporary drives, a settings
// file, projects with a working and an RCS directory on C:, files with
// chosen last-write times.
#pragma once

#include <ctime>
#include <string>

#include "platform/testdriver.h"
#include "platform/windows.h"

using testdriver::Dialog;
using testdriver::Items;
using testdriver::Ui;

// An even time, so that one DOS time step is two seconds from it.
constexpr std::time_t BaseTime = 1700000000;

class World {
public:
    World();
    // Adds a project with C:\<name>\work and C:\<name>\rcs (both created),
    // makes it current and writes the settings file.
    World& project(const std::string& name, unsigned mode = 154, const std::string& specs = "");
    // A file in the current project's RCS or working directory.
    World& rcsFile(const std::string& name, std::time_t time = BaseTime,
                   const std::string& text = "rcs\n");
    World& workFile(const std::string& name, std::time_t time = BaseTime,
                    const std::string& text = "work\n");
    // Both, with equal times: nothing to check in or out.
    World& inStep(const std::string& name);
    // Host paths of the current project's files.
    std::string workPath(const std::string& name) const;
    std::string rcsPath(const std::string& name) const;
    std::string read(const std::string& hostPath) const;
    bool exists(const std::string& hostPath) const;

    testdriver::TempDrives drives;
    std::string current;
    // Held by the program once StartTheProgram has run.
    InstanceLock instance;
};

// Opens the dialog as the main window does, after whatever the script
// already expects (a message box at opening comes before the dialog's step).
int OpenCheckIn(Ui& ui, std::function<void(Dialog&)> handler);
int OpenCheckOut(Ui& ui, std::function<void(Dialog&)> handler);

// Waits up to ten seconds for a child process and gives its status; kills
// it when it takes longer (-1).
int WaitForChild(int child);

// Starts the program as a user "tester" does, the About box closed with OK;
// false when StartUp fails.
bool StartTheProgram(World& world, Ui& ui);
