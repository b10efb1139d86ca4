// What SaveSettings leaves in the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/user.h"
#include "tests/support/settings_world.h"

namespace {

class SaveSettingsTest : public SettingsWorld {};

// Project<from> to Project<to> with empty values.
std::string EmptyProjectKeys(int from, int to, const char* lineEnd = "\n") {
    std::string text;
    for (int n = from; n <= to; ++n)
        text += "Project" + std::to_string(n) + "=" + lineEnd;
    return text;
}

const char* const DefaultPreferenceKeys =
    "WinPos=10,10\n"
    "CurrProject=\n"
    "TabStop=8\n"
    "ConfirmDel=1\n"
    "ConfirmExit=1\n"
    "DefLockCheckin=1\n"
    "DefLockCheckout=1\n"
    "DefLongList=1\n"
    "AnimatedIcon=1\n"
    "RunDosAsIcon=0\n"
    "PauseAfterRCS=0\n"
    "ConfirmEmptySuggest=1\n"
    "FontName=Courier\n";

TEST_F(SaveSettingsTest, WritesEveryKeyInOrderAndAllSixtyFourProjectKeys) {
    AddProjectRecord("tools", "c:\\tools", "c:\\tools\\rcs", SpecInclude, "*.c,*.h");
    AddProjectRecord("Alpha", "d:\\a", "d:\\a\\rcs", SpecExclude, "");
    AddProjectRecord("zeta", "c:\\z", "c:\\z\\rcs", SpecIgnored, "*.txt");
    Settings.WinPos = "300,-20";
    CurrentProject = "tools";
    Settings.TabStop = "4";
    Settings.ConfirmDel = 0;
    Settings.ConfirmExit = 7;  // written back as held
    Settings.DefLockCheckin = -1;
    Settings.RunDosAsIcon = 1;
    Settings.FontName = "Terminal";
    Settings.Iconic = 1;  // not written here
    PreferencesDirty = true;

    EXPECT_TRUE(SaveSettings(file, ProjectTable));

    EXPECT_EQ(ReadSettings(),
              "[Quillmark]\n"
              "WinPos=300,-20\n"
              "CurrProject=tools\n"
              "TabStop=4\n"
              "ConfirmDel=0\n"
              "ConfirmExit=7\n"
              "DefLockCheckin=-1\n"
              "DefLockCheckout=1\n"
              "DefLongList=1\n"
              "AnimatedIcon=1\n"
              "RunDosAsIcon=1\n"
              "PauseAfterRCS=0\n"
              "ConfirmEmptySuggest=1\n"
              "FontName=Terminal\n"
              "Project1=Alpha,d:\\a,d:\\a\\rcs,152,^\n"
              "Project2=tools,c:\\tools,c:\\tools\\rcs,153,*.c,*.h\n"
              "Project3=zeta,c:\\z,c:\\z\\rcs,154,*.txt\n" +
                  EmptyProjectKeys(4, 64));
    EXPECT_FALSE(PreferencesDirty);
}

TEST_F(SaveSettingsTest, SavedProjectsReadBackAsTheyWere) {
    AddProjectRecord("tools", "c:\\tools", "c:\\tools\\rcs", SpecInclude, "*.c,*.h");
    AddProjectRecord("none", "c:\\n", "c:\\n\\rcs", SpecExclude, "");
    AddProjectRecord("spaces", "c:\\my dir", "c:\\my dir\\rcs", SpecIgnored, "*.c, *.h");
    Names before = TableRows(ProjectTable);
    SaveSettings(file, ProjectTable);
    ClearProjectTable(ProjectTable);
    LoadSettings(file, ProjectTable, ProjectsMode);
    EXPECT_EQ(TableRows(ProjectTable), before);
}

// A hand-edited line without its last fields cannot be written with empty
// ones (a run of commas is one separator, so the mode would come back as the
// RCS directory): it is written as short as it was read.
TEST_F(SaveSettingsTest, ProjectLinesWithoutTheirLastFieldsSaveAsTheyRead) {
    WriteSettings("[Quillmark]\nProject1=tools,c:\\tools\nProject2=name only\n");
    LoadAll();
    const Names loaded = TableRows(ProjectTable);
    ASSERT_EQ(loaded, (Names{"name only|||154|", "tools|c:\\tools||154|"}));
    ASSERT_TRUE(SaveSettings(file, ProjectTable));
    const std::string saved = ReadSettings();
    EXPECT_EQ(saved.rfind("[Quillmark]\nProject1=name only\nProject2=tools,c:\\tools\n", 0), 0u) << saved;
    ClearProjectTable(ProjectTable);
    LoadAll();
    EXPECT_EQ(TableRows(ProjectTable), loaded);
    ASSERT_TRUE(SaveSettings(file, ProjectTable));
    EXPECT_EQ(ReadSettings(), saved);
}

TEST_F(SaveSettingsTest, ProjectsCloseUpAndTheFreedKeysAreEmptied) {
    WriteSettings(
        "[Quillmark]\n"
        "Project1=zeta,c:\\z,c:\\z\\rcs,154,^\n"
        "Project2=\n"
        "Project3=Alpha,c:\\a,c:\\a\\rcs,152,*.obj\n");
    LoadAll();
    SaveSettings(file, ProjectTable);
    EXPECT_EQ(ReadSettings(),
              std::string("[Quillmark]\n"
                          "Project1=Alpha,c:\\a,c:\\a\\rcs,152,*.obj\n"
                          "Project2=zeta,c:\\z,c:\\z\\rcs,154,^\n"
                          "Project3=\n") +
                  DefaultPreferenceKeys + EmptyProjectKeys(4, 64));
}

TEST_F(SaveSettingsTest, ADeletedProjectLeavesNoLineBehind) {
    WriteSettings("[Quillmark]\nProject1=a,c:\\a,c:\\a,152,^\nProject2=b,c:\\b,c:\\b,152,^\n");
    LoadAll();
    DeleteProjectRecord("a");
    SaveSettings(file, ProjectTable);
    ClearProjectTable(ProjectTable);
    LoadSettings(file, ProjectTable, ProjectsMode);
    EXPECT_EQ(TableNames(ProjectTable), (Names{"b"}));
}

TEST_F(SaveSettingsTest, KeepsOtherContentByteForByte) {
    // Other programs' sections, comments, CR LF line ends, keys in other
    // letter cases, blanks around "=", Iconic and no newline at the end.
    const std::string head =
        "; shared by several programs\r\n"
        "[Other]\r\n"
        "WinPos=99,99\r\n"
        "Project1=not ours\r\n"
        "\r\n"
        "[quillmark]\r\n"
        "confirmdel = 0\r\n"
        "Iconic=1\r\n"
        "Unknown=kept\r\n"
        "PROJECT1=a,c:\\a,c:\\a\\rcs,152,^\r\n";
    const std::string tail =
        "\r\n"
        "[Last]\r\n"
        "x = 1";
    WriteSettings(head + tail);
    LoadAll();
    SaveSettings(file, ProjectTable);
    // The keys that were there keep their places and spelling; the missing
    // ones follow the section's last key, in the file's own line ends.
    EXPECT_EQ(ReadSettings(), head +
                                  "WinPos=10,10\r\n"
                                  "CurrProject=\r\n"
                                  "TabStop=8\r\n"
                                  "ConfirmExit=1\r\n"
                                  "DefLockCheckin=1\r\n"
                                  "DefLockCheckout=1\r\n"
                                  "DefLongList=1\r\n"
                                  "AnimatedIcon=1\r\n"
                                  "RunDosAsIcon=0\r\n"
                                  "PauseAfterRCS=0\r\n"
                                  "ConfirmEmptySuggest=1\r\n"
                                  "FontName=Courier\r\n" +
                                  EmptyProjectKeys(2, 64, "\r\n") + tail);
    // Saving what was just saved changes nothing.
    const std::string once = ReadSettings();
    SaveSettings(file, ProjectTable);
    EXPECT_EQ(ReadSettings(), once);
}

// What a hand-edited file holds that no save could write (a lone CR) is
// left out on loading, so the save keeps every project, once.
TEST_F(SaveSettingsTest, ALineBreakInAValueSavesAsItLoaded) {
    WriteSettings(
        "[Quillmark]\n"
        "FontName=Terminal\rjunk\n"
        "Project1=bee,c:\\b,c:\\b\\rcs,152,^\n"
        "Project2=ant,c:\\a\rx,c:\\a\\rcs,153,*.c\n");
    LoadAll();
    ASSERT_TRUE(SaveSettings(file, ProjectTable));
    const std::string once = ReadSettings();
    ClearProjectTable(ProjectTable);
    LoadAll();
    EXPECT_EQ(TableRows(ProjectTable), (Names{"ant|c:\\a|c:\\a\\rcs|153|*.c", "bee|c:\\b|c:\\b\\rcs|152|"}));
    EXPECT_EQ(Settings.FontName, "Terminal");
    ASSERT_TRUE(SaveSettings(file, ProjectTable));
    EXPECT_EQ(ReadSettings(), once);
}

// A save that cannot be written (a read-only file, a file-size limit met
// half way) leaves the old file whole, no temporary file, and the
// preferences marked as changed.
TEST_F(SaveSettingsTest, AFailedSaveChangesNothing) {
    const std::string before = "[Quillmark]\nWinPos=1,1\nProject1=a,c:\\a,c:\\a,152,^\n";
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "size limit");
        WriteSettings(before);
        chmod(ProfileFilePath(file).c_str(), 0644);
        LoadAll();
        AddProjectRecord("b", "c:\\b", "c:\\b", SpecIgnored, "");
        Settings.FontName = "Terminal";
        PreferencesDirty = true;
        rlimit previous;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        if (readOnly) {
            ASSERT_EQ(chmod(ProfileFilePath(file).c_str(), 0444), 0);
        } else {
            rlimit limited = previous;
            limited.rlim_cur = before.size() + 40;  // room for a few keys, not for all
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        const BOOL saved = SaveSettings(file, ProjectTable);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadSettings(), before);
        EXPECT_TRUE(PreferencesDirty);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(ProfileDirectory()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{file});
    }
}

TEST_F(SaveSettingsTest, PutsBackTheCursorItReplaced) {
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    SetCursor(arrow);
    SaveSettings(file, ProjectTable);
    EXPECT_EQ(SetCursor(arrow), arrow);
}

}  // namespace
