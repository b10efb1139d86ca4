/*
 * Gives each project-dialog test fresh global settings, a settings file on temporary drives and a
 * small window to stand in for the main one. A test builds lines with Project(), which also makes
 * the directories, and passes them to Define(), which writes and loads them. It then opens a
 * dialog and checks the outcome through Key(), Title() and Cwd().
 */
#include "tests/support/projects_fixture.h"

#include <cctype>
#include <filesystem>

#include "app/startup.h"
#include "platform/resources.h"
#include "preferences/add_project_dialog.h"
#include "preferences/project_dialog.h"
#include "settings/settings_file.h"

namespace {

// A captioned top-level window whose caption SetMainTitle can change.
const char* StandInMainWindow = R"(
QMPROJECTSTESTMAIN DIALOG 0, 0, 120, 40
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Quillmark"
BEGIN
END
)";

std::string Lower(std::string text) {
    // The cast to unsigned char matters because tolower() is undefined for negative values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void ProjectsWorld::SetUp() {
    // SetUp() runs for every test, but the script is added once per process. The flag is set only
    // after success, so a failed attempt is repeated by the next test.
    static bool added = false;
    if (!added) {
        ResourceError error;
        ASSERT_TRUE(AddResourceScript(StandInMainWindow, "projects-test", &error)) << error.text();
        added = true;
    }
    // These globals outlive a test, so what the previous one left must be cleared before the
    // window is made.
    ClearProjectTable(ProjectTable);
    Settings = SettingsRecord{};
    CurrentProject.clear();
    CurrentWorkDir.clear();
    CurrentRcsDir.clear();
    PreferencesDirty = false;
    EditedProject = ProjectRecord{};
    SettingsFileName = "projects.ini";
    MainWindow = CreateDialog(GetAppInstance(), "QMPROJECTSTESTMAIN", 0, nullptr);
    ASSERT_NE(MainWindow, HWND(0));
}

void ProjectsWorld::TearDown() {
    DestroyWindow(MainWindow);
    MainWindow = 0;
}

std::string ProjectsWorld::HostPath(const std::string& relative) const {
    return drives_.home() + "/" + relative;
}

std::string ProjectsWorld::MakeDir(const std::string& relative) {
    std::filesystem::create_directories(HostPath(relative));
    DosFlushDirectoryCache();
    std::string dos = "c:\\" + relative;
    for (char& c : dos) if (c == '/') c = '\\';
    // "Alpha/RCS" keeps its case on the host but is returned as "c:\alpha\rcs".
    return Lower(dos);
}

std::string ProjectsWorld::Project(const std::string& name, const std::string& tail) {
    std::string work = MakeDir(name);
    std::string rcs = MakeDir(name + "/rcs");
    // Project("alpha") with the default tail gives "alpha,c:\alpha,c:\alpha\rcs,154,^".
    return name + "," + work + "," + rcs + "," + tail;
}

void ProjectsWorld::Define(const std::vector<std::string>& lines, const std::string& current) {
    const char* file = SettingsFileName.c_str();
    for (size_t n = 0; n < lines.size(); ++n)
        WritePrivateProfileString("Quillmark", ("Project" + std::to_string(n + 1)).c_str(),
                                  lines[n].c_str(), file);
    WritePrivateProfileString("Quillmark", "CurrProject", current.c_str(), file);
    // Both loads read the file just written, so they must follow the writes.
    LoadSettings(SettingsFileName, ProjectTable, ProjectsMode);
    LoadSettings(SettingsFileName, ProjectTable, PreferencesMode);
}

std::string ProjectsWorld::Key(const std::string& key) const {
    return GetPrivateProfileString("Quillmark", key, "(missing)", 511, SettingsFileName);
}

std::string ProjectsWorld::Title() const { return GetWindowString(MainWindow); }

std::string ProjectsWorld::Cwd() { return Lower(DosGetCwd()); }

int ProjectsWorld::OpenProjects(std::function<void(Dialog&)> handler) {
    return testdriver::RunDialog("PrefProject", MainWindow, PREFPROJECTDLGPROC, handler);
}

int ProjectsWorld::OpenAddProject(std::function<void(Dialog&)> handler) {
    return testdriver::RunDialog("AddProject", MainWindow, ADDPROJECTDLGPROC, handler);
}
