// A fresh world for a settings test: temporary drives, the program-wide
// settings state back at its start-up values, and the settings file as bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel.h"
#include "platform/testdriver.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "tests/support/table_helpers.h"

class SettingsWorld : public ::testing::Test {
protected:
    const std::string file = "verdex.ini";

    void SetUp() override {
        Settings = SettingsRecord();
        CurrentProject.clear();
        CurrentWorkDir.clear();
        CurrentRcsDir.clear();
        PreferencesDirty = false;
        ClearProjectTable(ProjectTable);
    }

    // The settings file's bytes, written as they stand.
    void WriteSettings(const std::string& text) {
        std::filesystem::path path = ProfileFilePath(file);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        DosFlushDirectoryCache();
    }
    std::string ReadSettings() {
        std::ifstream in(ProfileFilePath(file), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool SettingsExist() { return std::filesystem::exists(ProfileFilePath(file)); }

    // A directory below the root of a drive (C: unless named), made on the
    // host behind the kernel's back.
    void MakeDir(const std::string& relative) { MakeDir('C', relative); }
    void MakeDir(char drive, const std::string& relative) {
        std::string root = DosDriveRoot(drive);
        if (root.empty())
            root = drives.mapDrive(drive);
        std::filesystem::create_directories(root + "/" + relative);
        DosFlushDirectoryCache();
    }

    // Start-up's loading: the projects, then the preferences.
    void LoadAll() {
        LoadSettings(file, ProjectTable, ProjectsMode);
        LoadSettings(file, ProjectTable, PreferencesMode);
        ExpectTableInvariants(ProjectTable);
    }

    testdriver::TempDrives drives;
};
