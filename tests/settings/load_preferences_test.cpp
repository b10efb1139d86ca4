// The preferences and the current project, read at start-up.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "tests/kernel/blocking_guard.h"
#include "tests/support/settings_world.h"

namespace {

// Checks what loading leaves in Settings, the current project's globals and the DOS drive and
// directory. Most tests write a settings file, load it and compare that shared state. LoadAll is
// used where the directory matters as well, while LoadSettings in PreferencesMode is called alone
// to show what a single read does to values already in memory. Tests of the final directory first
// move away from the root of C, so that ending there has to be the work of the load.
class LoadPreferences : public SettingsWorld {
protected:
    // Somewhere else than where loading should leave us.
    void StartElsewhere() {
        MakeDir("elsewhere");
        ASSERT_EQ(DosChangeDir("C:\\elsewhere"), 0);
    }
};

TEST_F(LoadPreferences, WithoutASettingsFileEverythingHasItsDefault) {
    StartElsewhere();
    LoadAll();
    EXPECT_EQ(ProjectCount(), 0);
    EXPECT_EQ(CurrentProject, "");
    EXPECT_EQ(CurrentWorkDir, "");
    EXPECT_EQ(CurrentRcsDir, "");
    EXPECT_EQ(DosGetDrive(), 3);
    EXPECT_EQ(DosGetCwd(), "C:\\");
    EXPECT_EQ(Settings.WinPos, "10,10");
    EXPECT_EQ(Settings.Iconic, 0);
    EXPECT_EQ(Settings.TabStop, "8");
    EXPECT_EQ(Settings.FontName, "Courier");
    const std::int16_t numbers[] = {Settings.ConfirmDel,      Settings.ConfirmExit,
                                    Settings.DefLockCheckin,  Settings.DefLockCheckout,
                                    Settings.DefLongList,     Settings.AnimatedIcon,
                                    Settings.RunDosAsIcon,    Settings.PauseAfterRCS,
                                    Settings.ConfirmEmptySuggest};
    // Same order as the list above; only RunDosAsIcon and PauseAfterRCS start at 0.
    const std::int16_t defaults[] = {1, 1, 1, 1, 1, 1, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(numbers[i], defaults[i]) << "number " << i;
    EXPECT_FALSE(PreferencesDirty);
    EXPECT_FALSE(SettingsExist());  // reading never creates the file
}

// Start-up must not wait for a FIFO where the settings file should be.
TEST_F(LoadPreferences, AFifoInPlaceOfTheSettingsFileGivesTheDefaultsAtOnce) {
    // mkfifo fails if the name is already taken, so the plain file is written and then removed
    // before the FIFO goes in at the same path.
    WriteSettings("");
    std::filesystem::remove(ProfileFilePath(file));
    ASSERT_EQ(mkfifo(ProfileFilePath(file).c_str(), 0644), 0);
    // The guard must exist before the load starts, since it is the load that could block on
    // opening the FIFO.
    BlockingGuard guard;
    LoadAll();
    EXPECT_FALSE(guard.fired());
    EXPECT_EQ(ProjectCount(), 0);
    EXPECT_EQ(Settings.WinPos, "10,10");
    EXPECT_EQ(DosGetCwd(), "C:\\");
}

struct CurrentCase {
    const char* label;
    const char* lines;    // the [Quillmark] section's keys
    const char* cwd;      // where loading leaves the program
    const char* workDir;  // CurrentWorkDir afterwards
    const char* rcsDir;   // CurrentRcsDir afterwards
    const char* project;  // CurrentProject afterwards
};

const CurrentCase currentCases[] = {
    {"restored", "CurrProject=tools\nProject1=tools,c:\\tools,c:\\tools\\rcs,154,^\n",
     "C:\\tools", "c:\\tools", "c:\\tools\\rcs", "tools"},
    {"name in other letters", "CurrProject=TOOLS\nProject1=tools,c:\\tools,c:\\tools\\rcs,154,^\n",
     "C:\\tools", "c:\\tools", "c:\\tools\\rcs", "TOOLS"},
    {"directory in other letters", "CurrProject=tools\nProject1=tools,C:\\TOOLS,C:\\TOOLS\\RCS,154,^\n",
     "C:\\tools", "C:\\TOOLS", "C:\\TOOLS\\RCS", "tools"},
    {"a deeper directory", "CurrProject=deep\nProject1=deep,c:\\proj\\deep,c:\\proj\\rcs,154,^\n",
     "C:\\proj\\deep", "c:\\proj\\deep", "c:\\proj\\rcs", "deep"},
    {"another drive", "CurrProject=src\nProject1=src,d:\\src,d:\\src\\rcs,152,*.c\n", "D:\\src",
     "d:\\src", "d:\\src\\rcs", "src"},
    {"directory gone", "CurrProject=gone\nProject1=gone,c:\\gone,c:\\gone\\rcs,154,^\n", "C:\\",
     "c:\\gone", "c:\\gone\\rcs", "gone"},
    {"trailing backslash", "CurrProject=tools\nProject1=tools,c:\\tools\\,c:\\tools\\rcs,154,^\n",
     "C:\\", "c:\\tools\\", "c:\\tools\\rcs", "tools"},
    {"no drive", "CurrProject=tools\nProject1=tools,\\tools,\\tools\\rcs,154,^\n", "C:\\", "\\tools",
     "\\tools\\rcs", "tools"},
    {"unmapped drive", "CurrProject=far\nProject1=far,q:\\src,q:\\src\\rcs,154,^\n", "C:\\",
     "q:\\src", "q:\\src\\rcs", "far"},
    {"project not in the table", "CurrProject=other\nProject1=tools,c:\\tools,c:\\tools\\rcs,154,^\n",
     "C:\\", "", "", "other"},
    {"no current project", "Project1=tools,c:\\tools,c:\\tools\\rcs,154,^\n", "C:\\", "", "", ""},
    {"a file, not a directory", "CurrProject=f\nProject1=f,c:\\plain.txt,c:\\rcs,154,^\n", "C:\\",
     "c:\\plain.txt", "c:\\rcs", "f"},
};

TEST_F(LoadPreferences, MakesTheCurrentProjectsWorkingDirectoryCurrentOrFallsBackToTheRootOfC) {
    MakeDir('D', "src/rcs");
    MakeDir("tools/rcs");
    MakeDir("proj/deep");
    // The last row names this file as its working directory: the path exists, but it cannot be
    // entered.
    drives.write("plain.txt", "not a directory\n");
    for (const CurrentCase& c : currentCases) {
        SCOPED_TRACE(c.label);
        // Set-up runs again for every row because a key missing from the file leaves the value in
        // memory alone. The row without CurrProject expects an empty name, which the "other" of
        // the row before would otherwise spoil. The directories made above still have to be there
        // afterwards.
        SetUp();
        StartElsewhere();
        WriteSettings(std::string("[Quillmark]\n") + c.lines);
        LoadAll();
        EXPECT_EQ(DosGetCwd(), c.cwd);
        // The drive number comes from the letter of the expected path: 'D' - 'A' + 1 is 4.
        EXPECT_EQ(DosGetDrive(), c.cwd[0] - 'A' + 1);
        EXPECT_EQ(CurrentWorkDir, c.workDir);
        EXPECT_EQ(CurrentRcsDir, c.rcsDir);
        EXPECT_EQ(CurrentProject, c.project);
    }
}

TEST_F(LoadPreferences, ReadsKeysInAnyLetterCaseAndCutsTextsToTheirWidths) {
    // The sections before and after hold decoys: ConfirmDel=7, FontName=Wrong and TabStop=1 must
    // not reach Settings. The long texts overrun their widths, so 18 digits of WinPos are cut to
    // 15, 60 letters of the project to 50, 9 digits of TabStop to 7 and 45 letters of the font to
    // 40.
    WriteSettings(
        "[other]\r\nConfirmDel=7\r\nFontName=Wrong\r\n\r\n"
        "[quillmark]\r\n"
        "winpos=123456789012345678\r\n"
        "ICONIC=1\r\n"
        "currproject=" + std::string(60, 'p') + "\r\n"
        "TabStop=123456789\r\n"
        "confirmdel=0\r\n"
        "ConfirmExit=abc\r\n"       // junk reads as 0
        "DefLockCheckin=-3\r\n"
        "DefLockCheckout=70000\r\n"  // beyond 16 bits stays on
        "DefLongList=5x\r\n"
        "AnimatedIcon=\r\n"
        "RunDosAsIcon = 2 \r\n"
        "PauseAfterRCS=1\r\n"
        "ConfirmEmptySuggest=0\r\n"
        "fontname=" + std::string(45, 'f') +
        "\r\n[after]\r\nTabStop=1");
    LoadAll();
    EXPECT_EQ(Settings.WinPos, "123456789012345");
    EXPECT_EQ(Settings.Iconic, 1);
    EXPECT_EQ(CurrentProject, std::string(50, 'p'));
    EXPECT_EQ(Settings.TabStop, "1234567");
    EXPECT_EQ(Settings.ConfirmDel, 0);
    EXPECT_EQ(Settings.ConfirmExit, 0);
    EXPECT_EQ(Settings.DefLockCheckin, -3);
    // The value is held at the 16-bit maximum; wrapping round would have given 70000 - 65536 =
    // 4464.
    EXPECT_EQ(Settings.DefLockCheckout, 32767);
    EXPECT_EQ(Settings.DefLongList, 5);
    // An empty number reads as 0, not as the default of 1.
    EXPECT_EQ(Settings.AnimatedIcon, 0);
    EXPECT_EQ(Settings.RunDosAsIcon, 2);
    EXPECT_EQ(Settings.PauseAfterRCS, 1);
    EXPECT_EQ(Settings.ConfirmEmptySuggest, 0);
    EXPECT_EQ(Settings.FontName, std::string(40, 'f'));
    // The 50 letters name no project in this file, so there is no working directory to enter.
    EXPECT_EQ(DosGetCwd(), "C:\\");
}

TEST_F(LoadPreferences, AMissingKeyKeepsTheValueInMemoryButTabStopFallsBackToEight) {
    // Each value set here differs from its start-up default, so a load that put defaults back for
    // missing keys would be noticed.
    Settings.WinPos = "5,6";
    Settings.Iconic = 1;
    Settings.TabStop = "4";
    Settings.ConfirmDel = 0;
    Settings.RunDosAsIcon = 1;
    Settings.FontName = "Terminal";
    CurrentProject = "kept";
    // PauseAfterRCS starts at 0, so finding 1 afterwards proves that the section was read and the
    // other values were kept, not skipped with it.
    WriteSettings("[Quillmark]\nPauseAfterRCS=1\n");
    LoadSettings(file, ProjectTable, PreferencesMode);
    EXPECT_EQ(Settings.WinPos, "5,6");
    EXPECT_EQ(Settings.Iconic, 1);
    EXPECT_EQ(Settings.TabStop, "8");
    EXPECT_EQ(Settings.ConfirmDel, 0);
    EXPECT_EQ(Settings.RunDosAsIcon, 1);
    EXPECT_EQ(Settings.PauseAfterRCS, 1);
    EXPECT_EQ(Settings.FontName, "Terminal");
    EXPECT_EQ(CurrentProject, "kept");
}

TEST_F(LoadPreferences, AnEmptyValueIsAValueNotAMissingKey) {
    // A name in memory beforehand tells an empty value, which clears it, from a missing key, which
    // would keep it.
    CurrentProject = "before";
    WriteSettings("[Quillmark]\nWinPos=\nCurrProject=\nFontName=\n");
    LoadSettings(file, ProjectTable, PreferencesMode);
    EXPECT_EQ(Settings.WinPos, "");
    EXPECT_EQ(CurrentProject, "");
    EXPECT_EQ(Settings.FontName, "");
}

}  // namespace
