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

// Names that differ only in case all show, as they are on disk, so that
// each can be chosen; every other name keeps the lower-case look.
TEST_F(DirListTest, CaseTwinsShowAsTheyAreOnDisk) {
    drives.write("twins/File.c", "upper\n");
    drives.write("twins/file.c", "lower\n");
    drives.write("twins/FILE.C", "capitals\n");
    drives.write("twins/Other.c", "\n");
    drives.write("twins/Src/x", "\n");
    drives.write("twins/src/x", "\n");
    std::string wildcardPath = "c:\\twins\\*.*";
    EXPECT_TRUE(DlgDirList(dialog, wildcardPath, Available, PathStatic, DDL_DIRECTORY));
    EXPECT_EQ(list(), (Items{"[..]", "[Src]", "[src]", "FILE.C", "File.c", "file.c", "other.c"}));
    for (int k : {3, 4, 5}) {
        SendDlgItemMessage(dialog, Available, LB_SETCURSEL, k, 0);
        std::string chosen;
        EXPECT_FALSE(DlgDirSelect(dialog, chosen, Available));
        EXPECT_EQ(chosen, list()[k]);
    }
}

// Every byte of a name shows: one that is no part of a UTF-8 letter, or a
// control character, as its code, so that a Latin-1 name, its converted
// twin and a name holding a line break never look alike; the items keep
// the bytes on disk.
TEST_F(DirListTest, NamesThatDifferOnlyInBytesThatAreNoLettersLookDifferent) {
    drives.write("bytes/caf\xe9.c", "latin-1\n");
    drives.write("bytes/caf\xef\xbf\xbd.c", "replacement\n");
    drives.write("bytes/new\nline.c", "\n");
    drives.write("bytes/over\xc0\xaf.c", "\n");
    std::string wildcardPath = "c:\\bytes\\*.*";
    EXPECT_TRUE(DlgDirList(dialog, wildcardPath, Available, PathStatic, 0));
    EXPECT_EQ(list(), (Items{"caf<0xE9>.c", "caf\xef\xbf\xbd.c", "new<LF>line.c", "over<0xC0><0xAF>.c"}));
    SendDlgItemMessage(dialog, Available, LB_SETCURSEL, 0, 0);
    std::string chosen;
    DlgDirSelect(dialog, chosen, Available);
    EXPECT_EQ(chosen, "caf\xe9.c");
}

// The listing gives what it read, item k beside entry k, so that a pass over
// the listed files reads the directory no second time; DlgDirEntries reads
// the same without a list and without entering the directory.
TEST_F(DirListTest, EntriesComeInTheListsOrderWithTimesAndIdentity) {
    drives.write("proj/B.c", "b\n");
    drives.write("proj/b.C", "twin\n");
    DosSetWriteTime("C:\\proj\\readme.txt", 1700000000);
    std::string wildcardPath = "c:\\proj\\*.*";
    std::vector<DlgDirEntry> listed;
    ASSERT_TRUE(DlgDirList(dialog, wildcardPath, Available, PathStatic, DDL_READWRITE, &listed));
    const Items items = list();
    ASSERT_EQ(listed.size(), items.size());
    for (std::size_t k = 0; k < listed.size(); ++k) EXPECT_EQ(listed[k].item, items[k]);
    EXPECT_EQ(items, (Items{"B.c", "b.C", "main.c", "readme.txt"}));
    EXPECT_TRUE(listed[0].caseTwin);
    EXPECT_FALSE(listed[2].caseTwin);
    EXPECT_EQ(listed[2].info.name, "Main.C");
    EXPECT_EQ(listed[3].info.writeTime, 1700000000);
    struct stat st;
    ASSERT_EQ(stat((drives.home() + "/proj/Main.C").c_str(), &st), 0);
    EXPECT_EQ(listed[2].info.id, (DosFileId{st.st_dev, st.st_ino}));

    DosChangeDir("C:\\");
    std::vector<DlgDirEntry> read;
    ASSERT_TRUE(DlgDirEntries("C:\\PROJ", "*.*", DDL_READWRITE, &read));
    EXPECT_EQ(DosGetCwd(), "C:\\");
    ASSERT_EQ(read.size(), listed.size());
    for (std::size_t k = 0; k < read.size(); ++k) EXPECT_EQ(read[k].item, listed[k].item);
    EXPECT_FALSE(DlgDirEntries("C:\\gone", "*.*", DDL_READWRITE, &read));
    EXPECT_TRUE(read.empty());
}

}  // namespace
}  // namespace layertest
