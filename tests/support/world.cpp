/*
 * Sets up projects and files for the operation dialogs, then opens those dialogs or the whole
 * program under a script. The constructor resets settings that are global to the process, and
 * project() fills them; the file helpers build their paths from the current project, so project()
 * comes first. A second project() call redirects later helpers and leaves earlier files where they
 * are.
 */
#include "tests/support/world.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "app/startup.h"
#include "operations/checkin.h"
#include "operations/checkout.h"
#include "services/dialog_services.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"

World::World() {
    ClearProjectTable(ProjectTable);
    Settings = SettingsRecord{};
    CurrentProject.clear();
    CurrentWorkDir.clear();
    CurrentRcsDir.clear();
    SettingsFileName = "operations.ini";
}

World& World::project(const std::string& name, unsigned mode, const std::string& specs) {
    // Writing a placeholder file is what creates each directory.
    drives.write(name + "/work/.keep", "");
    drives.write(name + "/rcs/.keep", "");
    std::string work = "C:\\" + name + "\\work";
    std::string rcs = "C:\\" + name + "\\rcs";
    AddProjectRecord(name, work, rcs, static_cast<WORD>(mode), specs);
    CurrentProject = name;
    CurrentWorkDir = work;
    CurrentRcsDir = rcs;
    current = name;
    SaveSettings(SettingsFileName, ProjectTable);
    DosFlushDirectoryCache();
    return *this;
}

namespace {

// The time is set last because writing the text would change it. The flush comes between them
// since the file was written through the host and is then addressed by its DOS path.
void Place(World& world, const std::string& relative, std::time_t time, const std::string& text) {
    world.drives.write(relative, text);
    DosFlushDirectoryCache();
    DosSetWriteTime(HostToDosPath(world.drives.home() + "/" + relative), time);
}

}  // namespace

World& World::rcsFile(const std::string& name, std::time_t time, const std::string& text) {
    Place(*this, current + "/rcs/" + name, time, text);
    return *this;
}

World& World::workFile(const std::string& name, std::time_t time, const std::string& text) {
    Place(*this, current + "/work/" + name, time, text);
    return *this;
}

// Only the times match: the default texts differ, "rcs" against "work".
World& World::inStep(const std::string& name) { return rcsFile(name).workFile(name); }

std::string World::workPath(const std::string& name) const {
    return drives.home() + "/" + current + "/work/" + name;
}

std::string World::rcsPath(const std::string& name) const {
    return drives.home() + "/" + current + "/rcs/" + name;
}

std::string World::read(const std::string& hostPath) const {
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool World::exists(const std::string& hostPath) const {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0;
}

int OpenCheckIn(Ui& ui, std::function<void(Dialog&)> handler) {
    ui.onDialog("Checkin", std::move(handler));
    return ModalDialog(GetAppInstance(), "Checkin", 0, CHECKINDLGPROC);
}

int OpenCheckOut(Ui& ui, std::function<void(Dialog&)> handler) {
    ui.onDialog("Checkout", std::move(handler));
    return ModalDialog(GetAppInstance(), "Checkout", 0, CHECKOUTDLGPROC);
}

bool StartTheProgram(World& world, Ui& ui) {
    setenv("LOGNAME", "tester", 1);
    setenv("ROOTDIR", "c:\\", 1);
    // Queued before StartUp, which shows the About box while it runs.
    ui.onDialog("About", [](Dialog& about) { about.click(IDOK); });
    int exitCode = 0;
    return StartUp(GetAppInstance(), "operations", world.instance, &exitCode);
}

// Gives the raw wait status, not the exit code: on Linux a child that exits with 3 yields 768, so
// callers need WEXITSTATUS.
int WaitForChild(int child) {
    int status = 0;
    // 1000 polls with 10 ms sleeps make up the ten seconds.
    for (int i = 0; i < 1000; ++i) {
        if (waitpid(child, &status, WNOHANG) == child) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // SIGKILL cannot be caught, so the blocking waitpid that follows can collect the child and
    // leaves no zombie.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}
