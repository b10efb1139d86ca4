// The settings file on a real disk that fills up or turns read-only, and
// replaced by what is no file: no save ever leaves half a file, a failed
// one can be made again once there is room, and nothing blocks start-up.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/kernel/blocking_guard.h"
#include "tests/support/mounts.h"
#include "tests/support/settings_world.h"

namespace {

class SettingsFaults : public SettingsWorld {
protected:
    std::vector<std::string> ProfileEntries() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(ProfileDirectory()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

const char* const Before =
    "[Quillmark]\nWinPos=1,1\nCurrProject=a\n"
    "Project1=a,c:\\a,c:\\a\\rcs,152,*.c\nProject2=b,c:\\b,c:\\b\\rcs,154,^\n";

TEST_F(SettingsFaults, ASaveOnAFullOrReadOnlyDiskLeavesTheOldFileWhole) {
    REQUIRE_PRIVATE_MOUNTS();
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "disk full" : "read-only file system");
        SetUp();
        SmallDisk disk(ProfileDirectory(), 256 * 1024);
        ASSERT_TRUE(disk.ok());
        WriteSettings(Before);
        LoadAll();
        AddProjectRecord("c", "c:\\" + std::string(100, 'c'), "c:\\c\\rcs", SpecIgnored, "");
        Settings.FontName = "Terminal";
        PreferencesDirty = true;
        if (full) {
            disk.fill();
            ASSERT_EQ(disk.room(), 0u);
        }
        const std::vector<std::string> entries = ProfileEntries();
        {
            std::unique_ptr<ReadOnlyMount> readOnly;
            if (!full) {
                readOnly = std::make_unique<ReadOnlyMount>(ProfileDirectory());
                ASSERT_TRUE(readOnly->ok());
            }
            EXPECT_FALSE(SaveSettings(file, ProjectTable));
        }
        EXPECT_EQ(ReadSettings(), Before);
        EXPECT_EQ(ProfileEntries(), entries) << "a temporary file was left";
        EXPECT_TRUE(PreferencesDirty);
        // Room made again, the same save goes through.
        std::filesystem::remove(ProfileDirectory() + "/.filler");
        EXPECT_TRUE(SaveSettings(file, ProjectTable));
        EXPECT_NE(ReadSettings().find("Project3=c,"), std::string::npos);
    }
}

// A directory, a FIFO or a file that cannot be read where the settings
// file should be: start-up takes the defaults at once, and a save refuses
// to write over it, leaving it as it is.
TEST_F(SettingsFaults, WhatIsNoReadableFileInTheSettingsFilesPlaceIsLeftAlone) {
    enum Kind { Directory, Fifo, Unreadable };
    for (Kind kind : {Directory, Fifo, Unreadable}) {
        SCOPED_TRACE(kind);
        SetUp();
        WriteSettings(Before);
        const std::string path = ProfileFilePath(file);
        std::filesystem::remove(path);
        if (kind == Directory) std::filesystem::create_directory(path);
        if (kind == Fifo) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        }
        if (kind == Unreadable) {
            WriteSettings(Before);
            ASSERT_EQ(chmod(path.c_str(), 0), 0);
        }
        struct stat before;
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        const std::vector<std::string> entries = ProfileEntries();
        {
            WithoutAccessOverride asAnyUser;
            if (kind == Unreadable) {
                ASSERT_LT(open(path.c_str(), O_RDONLY | O_CLOEXEC), 0) << "still readable";
            }
            BlockingGuard guard;
            LoadAll();
            EXPECT_EQ(ProjectCount(), 0);
            EXPECT_EQ(Settings.WinPos, "10,10");
            AddProjectRecord("new", "c:\\new", "c:\\new\\rcs", SpecIgnored, "");
            EXPECT_FALSE(SaveSettings(file, ProjectTable));
            EXPECT_FALSE(guard.fired()) << "something blocked";
        }
        struct stat after;
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(ProfileEntries(), entries);
        if (kind == Unreadable) {
            chmod(path.c_str(), 0644);
            EXPECT_EQ(ReadSettings(), Before);
        }
        std::filesystem::remove(path);
    }
}

}  // namespace
