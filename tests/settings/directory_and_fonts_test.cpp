// EnterDirectory and the viewer's font table.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/settings_world.h"

namespace {

// Checks which drive and directory are current after EnterDirectory, and what the font lookups
// answer for known and unknown input. The fixture runs the base set-up first and then adds the
// directories that the paths lead to. EnterDirectory is judged by the current drive, the current
// directory and the directory each drive keeps for itself. The font test needs none of this and
// stands outside the fixture.
class EnterDirectoryTest : public SettingsWorld {
protected:
    void SetUp() override {
        SettingsWorld::SetUp();
        MakeDir('D', "src/sub");
        MakeDir("proj/sub");
    }
};

TEST_F(EnterDirectoryTest, ADriveLetterInAnyCaseSelectsTheDriveThenTheDirectory) {
    for (const char* path : {"d:\\src", "D:\\src"}) {
        SCOPED_TRACE(path);
        // Going back to C first means the second spelling cannot pass on the drive the first one
        // left.
        ASSERT_EQ(DosChangeDrive(3), 0);
        EnterDirectory(path);
        // Drives count from A as 1, so C is 3 and D is 4.
        EXPECT_EQ(DosGetDrive(), 4);
        EXPECT_EQ(DosGetCwd(), "D:\\src");
        EXPECT_EQ(DosGetDriveCwd(3), "C:\\");  // drive C keeps its own directory
    }
}

TEST_F(EnterDirectoryTest, APathWithoutADriveChangesOnlyTheDirectory) {
    EnterDirectory("d:\\src");
    EnterDirectory("sub");
    EXPECT_EQ(DosGetCwd(), "D:\\src\\sub");
    EnterDirectory("\\");
    EXPECT_EQ(DosGetCwd(), "D:\\");
    EXPECT_EQ(DosGetDriveCwd(3), "C:\\");
}

TEST_F(EnterDirectoryTest, FailuresChangeWhatTheyCanAndReportNothing) {
    EnterDirectory("c:\\proj");
    struct Case {
        const char* path;
        int drive;
        const char* cwd;
    };
    const Case cases[] = {
        {"d:\\missing", 4, "D:\\"},  // the drive changes, the directory cannot
        {"q:\\src", 3, "C:\\proj"},  // an unmapped drive: nothing changes
        {"", 3, "C:\\proj"},
        {":", 3, "C:\\proj"},
        {"1:\\x", 3, "C:\\proj"},
        {"c:", 3, "C:\\proj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each row starts again from C:\proj, or the move to D in the first row would still show
        // in the rows that expect no change.
        EnterDirectory("c:\\proj");
        EnterDirectory(c.path);
        EXPECT_EQ(DosGetDrive(), c.drive);
        EXPECT_EQ(DosGetCwd(), c.cwd);
    }
}

TEST(FontTable, NamesByIndexAndStockFontsByName) {
    EXPECT_EQ(FontCount(), 5);
    const char* names[] = {"Courier", "Helvetica", "Terminal", "System", "System Proportional"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FontNameByIndex(i), names[i]);
    // Valid indexes run from 0 to 4; one step outside at either end gives an empty name.
    EXPECT_EQ(FontNameByIndex(5), "");
    EXPECT_EQ(FontNameByIndex(-1), "");

    struct Case {
        const char* name;
        int font;
    };
    // Letter case is ignored but the whole name must match: "Syst" and "System " with its trailing
    // space both fall back to ANSI_FIXED_FONT, the font Courier gives too.
    const Case cases[] = {
        {"Courier", ANSI_FIXED_FONT},   {"courier", ANSI_FIXED_FONT},
        {"Helvetica", ANSI_VAR_FONT},   {"Terminal", OEM_FIXED_FONT},
        {"TERMINAL", OEM_FIXED_FONT},   {"System", SYSTEM_FONT},
        {"system proportional", SYSTEM_FIXED_FONT},
        {"Arial", ANSI_FIXED_FONT},     {"", ANSI_FIXED_FONT},
        {"Syst", ANSI_FIXED_FONT},      {"System ", ANSI_FIXED_FONT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontIdByName(c.name), c.font) << c.name;
}

}  // namespace
