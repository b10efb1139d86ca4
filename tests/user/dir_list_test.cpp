// DlgDirList and DlgDirSelect on real directories of a temporary drive.
#include <filesystem>

#include <sys/stat.h>

#include "tests/user/layer_fixture.h"

namespace layertest {
namespace {

class DirListTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadTemplates();
        seen() = Seen{};
        drives.write("proj/Main.C", "int main;\n");
        drives.write("proj/readme.txt", "read me\n");
        drives.write("proj/.hidden", "x\n");
        drives.write("proj/RCS/main.c,v", "head 1.1;\n");
        drives.write("proj/Tools/x.c", "\n");
        chmod((drives.home() + "/proj/RCS/main.c,v").c_str(), 0444);
        dialog = CreateDialog(GetAppInstance(), "LayerTest", 0, LayerDialogProc);
        ASSERT_NE(dialog, 0u);
        SendDlgItemMessage(dialog, Available, LB_RESETCONTENT, 0, 0);
    }
    void TearDown() override { DestroyWindow(dialog); }
    Items list() const { return Dialog(dialog).items(Available); }
    testdriver::TempDrives drives;
    HWND dialog = 0;
};

TEST_F(DirListTest, FilesOnlyInLowerCaseAndTheDirectoryBecomesCurrent) {
    std::string wildcardPath = "C:\\PROJ\\*.*";
    EXPECT_TRUE(DlgDirList(dialog, wildcardPath, Available, PathStatic, DDL_READWRITE));
    EXPECT_EQ(list(), (Items{"main.c", "readme.txt"}));
    EXPECT_EQ(GetDlgItemString(dialog, PathStatic), "c:\\proj");
    EXPECT_EQ(DosGetCwd(), "C:\\proj");
    EXPECT_EQ(wildcardPath, "*.*");
    // Read-only files are listed too, as DOS finds them.
    wildcardPath = "c:\\proj\\rcs\\*.*";
    EXPECT_TRUE(DlgDirList(dialog, wildcardPath, Available, PathStatic, 0));
    EXPECT_EQ(list(), Items{"main.c,v"});
    // A pattern, relative to the current directory.
    wildcardPath = "..\\*.TXT";
    EXPECT_TRUE(DlgDirList(dialog, wildcardPath, Available, PathStatic, 0));
    EXPECT_EQ(list(), Items{"readme.txt"});
}

TEST_F(DirListTest, DirectoriesAndDrivesInBracketsAndNoParentAtARoot) {
    std::string wildcardPath = "c:\\proj\\*.*";
    UINT browse = DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY;
    EXPECT_TRUE(DlgDirList(dialog, wildcardPath, Available, PathStatic, browse));
    EXPECT_EQ(list(), (Items{"[-c-]", "[-z-]", "[..]", "[rcs]", "[tools]"}));
    SendDlgItemMessage(dialog, Available, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("[rcs"));
    std::string chosen;
    EXPECT_TRUE(DlgDirSelect(dialog, chosen, Available));
    EXPECT_EQ(chosen, "rcs\\");
    SendDlgItemMessage(dialog, Available, LB_SETCURSEL, 1, 0);
    EXPECT_TRUE(DlgDirSelect(dialog, chosen, Available));
    EXPECT_EQ(chosen, "z:");

    wildcardPath = "c:\\*.*";
    EXPECT_TRUE(DlgDirList(dialog, wildcardPath, Available, PathStatic, browse));
    EXPECT_EQ(list(), (Items{"[-c-]", "[-z-]", "[proj]"}));
    EXPECT_EQ(GetDlgItemString(dialog, PathStatic), "c:\\");

    wildcardPath = "c:\\proj\\*.*";
    DlgDirList(dialog, wildcardPath, Available, PathStatic, DDL_DIRECTORY);
    SendDlgItemMessage(dialog, Available, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("main"));
    EXPECT_FALSE(DlgDirSelect(dialog, chosen, Available));
    EXPECT_EQ(chosen, "main.c");
}

TEST_F(DirListTest, ADirectoryThatCannotBeListedGivesNothingAndZero) {
    std::string wildcardPath = "c:\\proj\\*.*";
    DlgDirList(dialog, wildcardPath, Available, PathStatic, 0);
    wildcardPath = "c:\\gone\\*.*";
    EXPECT_FALSE(DlgDirList(dialog, wildcardPath, Available, PathStatic, 0));
    EXPECT_EQ(list(), Items{});
    EXPECT_EQ(DosGetCwd(), "C:\\proj");
    // ... on another drive as well.
    drives.mapDrive('D');
    wildcardPath = "d:\\gone\\*.*";
    EXPECT_FALSE(DlgDirList(dialog, wildcardPath, Available, PathStatic, 0));
    EXPECT_EQ(DosGetCwd(), "C:\\proj");
    EXPECT_EQ(wildcardPath, "d:\\gone\\*.*");
}

}  // namespace
}  // namespace layertest
