// A world for the project dialogs: temporary drives, a settings file with
// projects on real directories, and a stand-in main window for the title.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/testdriver.h"
#include "platform/windows.h"
#include "preferences/add_project_dialog.h"
#include "preferences/project_dialog.h"

using testdriver::Dialog;
using testdriver::Items;
using testdriver::Ui;

using namespace PrefProjectControls;
using namespace AddProjectControls;

constexpr int ShownWorkDir = WorkDirText;
constexpr int ShownRcsDir = RcsDirText;
constexpr int ExcludeButton = SpecExclude;
constexpr int IncludeButton = SpecInclude;
constexpr int IgnoreButton = SpecIgnored;

class ProjectsWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a directory below C: ("alpha/rcs") and gives its DOS path as the
    // listing shows it ("c:\alpha\rcs").
    std::string MakeDir(const std::string& relative);
    std::string HostPath(const std::string& relative) const;
    // Writes Project1.. with these lines and CurrProject, then loads the
    // settings as start-up does (which enters the current working directory).
    void Define(const std::vector<std::string>& lines, const std::string& current);
    // The value of a key of the settings file.
    std::string Key(const std::string& key) const;
    std::string Title() const;
    // The current directory in lower case, as the dialogs show directories.
    static std::string Cwd();

    int OpenProjects(std::function<void(Dialog&)> handler);
    int OpenAddProject(std::function<void(Dialog&)> handler);

    // The line of a project whose two directories exist: name, "c:\name",
    // "c:\name\rcs", then the mode and list given.
    std::string Project(const std::string& name, const std::string& tail = "154,^");

    testdriver::TempDrives drives_;
};
