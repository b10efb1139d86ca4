/*
 * Runs the program inside a test: resets its global state, writes its settings file, starts it and
 * takes it down again. A test calls settings() first, then start() or startScripted(), and
 * finish() once the main window has closed. started_ records that a quit message is still to be
 * taken. The destructor does what the test left undone, so nothing runs on into the next test.
 */
#include "tests/support/app_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/about.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"

namespace {
// The same name as start()'s default command line, so start-up reads what settings() wrote.
constexpr const char* TestSettings = "test.ini";
constexpr int PlentyOfTimers = 16;
}  // namespace

AppWorld::AppWorld() {
    Settings = SettingsRecord{};
    ClearProjectTable(ProjectTable);
    CurrentProject.clear();
    CurrentWorkDir.clear();
    CurrentRcsDir.clear();
    PreferencesDirty = false;
    SettingsFileName.clear();
    MainWindow = 0;
    AuthorWindow = 0;
    MainAccelerators = 0;
    IconFrame = 0;
    AboutFrame = 0;
    SetTimerSupply(PlentyOfTimers);
    setenv("LOGNAME", "tester", 1);
    setenv("ROOTDIR", "c:\\", 1);
}

AppWorld::~AppWorld() {
    if (!started_) return;
    // Closing the window here keeps finish() from reporting it as still open.
    if (MainWindow != 0 && IsWindow(MainWindow)) {
        Settings.ConfirmExit = 0;
        PreferencesDirty = false;
        SendMessage(MainWindow, WM_CLOSE, 0, 0);
    }
    finish();
    SetTimerSupply(PlentyOfTimers);
}

void AppWorld::settings(const std::string& lines) {
    std::filesystem::path path = ProfileFilePath(TestSettings);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "[Quillmark]\n" << lines;
}

std::string AppWorld::key(const char* name) const {
    return GetPrivateProfileString(SettingsSection, name, "<none>", 127, TestSettings);
}

std::string AppWorld::project(const std::string& name) {
    // Writing a file creates the directories above it. For "tools" the line is
    // tools,c:\tools,c:\tools\rcs,154,^ without its key.
    drives.write(name + "/rcs/.keep", "");
    return name + ",c:\\" + name + ",c:\\" + name + "\\rcs,154,^";
}

void AppWorld::start(testdriver::Ui& ui, const std::string& commandLine) {
    // The answer must be in place before StartUp runs, since the box appears during it.
    ui.onDialog("About", [](testdriver::Dialog& about) { about.click(IDOK); });
    int exitCode = -1;
    ASSERT_TRUE(startScripted(commandLine, &exitCode));
    ASSERT_NE(MainWindow, 0u);
}

bool AppWorld::startScripted(const std::string& commandLine, int* exitCode) {
    bool goesOn = StartUp(GetAppInstance(), commandLine, instance_, exitCode);
    // A later start that does not go on must not clear the flag of one still running.
    started_ = started_ || goesOn;
    return goesOn;
}

int AppWorld::finish() {
    if (!started_) return -1;
    if (MainWindow != 0) {
        ADD_FAILURE() << "the main window is still open";
        Settings.ConfirmExit = 0;
        PreferencesDirty = false;
        SendMessage(MainWindow, WM_CLOSE, 0, 0);
    }
    started_ = false;
    return RunMessageLoop();
}

bool MenuGrayed(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0;
}
