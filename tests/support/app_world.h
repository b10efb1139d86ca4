// A fresh program per test: temporary drives, the program's state as at
// process start, a settings file of the test's own, and start-up run up to
// the message loop with the About box answered.
#pragma once

#include <string>

#include "platform/testdriver.h"
#include "platform/windows.h"

class AppWorld {
public:
    AppWorld();
    // Closes a main window left open and takes the quit message it posts.
    ~AppWorld();

    // Writes the settings file "test.ini": the section line, then the lines.
    void settings(const std::string& lines);
    // A key of the settings file as it stands; "<none>" when it is missing.
    std::string key(const char* name) const;
    // A project line for Project<n>, its directories made below C:.
    std::string project(const std::string& name);

    // Start-up with the About box closed by OK; fails the test when the
    // program would not go on to its loop.
    void start(testdriver::Ui& ui, const std::string& commandLine = "test.ini");
    // Start-up whose dialogs and messages the test has scripted itself.
    bool startScripted(const std::string& commandLine, int* exitCode);
    // Takes the quit message after the main window went; gives its code.
    int finish();

    testdriver::TempDrives drives;

private:
    // The program's copy, held from start-up to the world's end.
    InstanceLock instance_;
    bool started_ = false;
};

bool MenuGrayed(HMENU menu, UINT command);
