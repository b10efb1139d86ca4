// A world for the project dialogs: temporary drives, a settings file with
// projects on real directories, and a stand-in main window for the title.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/testdriver.h"
#include "platform/windows.h"

using testdriver::Dialog;
using testdriver::Items;
using testdriver::Ui;

constexpr int ProjectCombo = 117;
constexpr int AddButton = 127;
constexpr int DeleteButton = 128;
constexpr int ModifyButton = 129;
constexpr int ShownWorkDir = 114;
constexpr int ShownRcsDir = 109;

constexpr int NameEdit = 120;
constexpr int BrowseText = 114;
constexpr int BrowseList = 115;
constexpr int CreateButton = 116;
constexpr int WorkDirButton = 118;
constexpr int RcsDirButton = 119;
constexpr int SpecsEdit = 155;
constexpr int ExcludeButton = 152;
constexpr int IncludeButton = 153;
constexpr int IgnoreButton = 154;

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
