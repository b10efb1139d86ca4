// The drive map and the current drive and directories, which the process's
// real working directory must follow.
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/kernel.h"
#include "tests/kernel/kernel_fixture.h"

using Drives = KernelTest;

// SetUp has pointed HOME at a new directory and called DosReset, and no drives.ini exists yet, so
// C and Z are the whole map. Letters are taken in either case, and an unmapped one gives an empty
// root instead of an error.
TEST_F(Drives, HomeIsCAndRootIsZ) {
    EXPECT_EQ(DosDriveLetters(), "CZ");
    EXPECT_EQ(DosDriveRoot('c'), home);
    EXPECT_EQ(DosDriveRoot('Z'), "/");
    EXPECT_EQ(DosDriveRoot('D'), "");
    EXPECT_EQ(ProfileDirectory(), profile);
    // Drive numbers count from 1 for A, so C is 3, D is 4 and E is 5 in the tests below.
    EXPECT_EQ(DosGetDrive(), 3);
    EXPECT_EQ(DosGetCwd(), "C:\\");
    EXPECT_EQ(RealCwd(), home);
}

TEST_F(Drives, ProfileDirectoryFallsBackToDotConfig) {
    unsetenv("XDG_CONFIG_HOME");
    DosReset();
    EXPECT_EQ(ProfileDirectory(), home + "/.config/quillmark");
    // XDG_CONFIG_HOME has to be absolute to count. DosReset follows each change so that the layer
    // starts over with the new value, and the next SetUp sets the variable again.
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // invalid: ignored
    DosReset();
    EXPECT_EQ(ProfileDirectory(), home + "/.config/quillmark");
}

TEST_F(Drives, DrivesFileMapsFurtherLetters) {
    MakeDir("../d");
    MakeDir("../e");
    // F stands in another section and Q has a relative root, so neither is mapped. Spaces around
    // the equals sign, a lower-case letter and a leading tilde are accepted. G is mapped although
    // its directory was not created.
    Write(profile + "/drives.ini",
          "; local drives\r\n[Other]\r\nF=/tmp\r\n[drives]\r\nD = " + root + "/d\r\n"
          "e=" + root + "/e\r\nC=/nonexistent\r\nQ=relative/path\r\nG=~/g\r\n");
    DosReset();
    EXPECT_EQ(DosDriveLetters(), "CDEGZ");
    EXPECT_EQ(DosDriveRoot('d'), root + "/d");
    EXPECT_EQ(DosDriveRoot('E'), root + "/e");
    EXPECT_EQ(DosDriveRoot('C'), home);  // C: is always the home directory
    EXPECT_EQ(DosDriveRoot('G'), home + "/g");
}

TEST_F(Drives, ChangeDirFollowsRealCwd) {
    MakeDir("Proj/RCS");
    Write("file.txt", "");
    struct Step {
        const char* path;
        int result;
        const char* cwd;  // DosGetCwd afterwards
        const char* host; // real cwd below home afterwards
    };
    // The steps build on each other, each starting where the one before ended. Climbing four
    // levels from a depth of two stops at the root, and a failed step leaves both the DOS and the
    // real directory unchanged.
    const Step steps[] = {
        {"proj", 0, "C:\\Proj", "/Proj"},
        {"rcs", 0, "C:\\Proj\\RCS", "/Proj/RCS"},
        {"..\\..\\..\\..", 0, "C:\\", ""},
        {"c:/PROJ/rcs/", 0, "C:\\Proj\\RCS", "/Proj/RCS"},
        {"missing", -1, "C:\\Proj\\RCS", "/Proj/RCS"},
        {"C:\\file.txt", -1, "C:\\Proj\\RCS", "/Proj/RCS"},
        {"", -1, "C:\\Proj\\RCS", "/Proj/RCS"},
        {"Q:\\", -1, "C:\\Proj\\RCS", "/Proj/RCS"},
        {"C:..", 0, "C:\\Proj", "/Proj"},
        {"\\", 0, "C:\\", ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.path);
        EXPECT_EQ(DosChangeDir(s.path), s.result);
        EXPECT_EQ(DosGetCwd(), s.cwd);
        EXPECT_EQ(RealCwd(), home + s.host);
    }
}

TEST_F(Drives, EachDriveKeepsItsOwnDirectory) {
    MakeDir("Proj");
    // Home is root/home, so "../d" lands in root/d, beside drive C: and not inside it.
    MakeDir("../d/Src/Lib");
    DosMapDrive('D', root + "/d");
    ASSERT_EQ(DosChangeDir("proj"), 0);

    // Changing D:'s directory from C: leaves C: and the process where they are.
    ASSERT_EQ(DosChangeDir("d:\\src\\lib"), 0);
    EXPECT_EQ(DosGetCwd(), "C:\\Proj");
    EXPECT_EQ(RealCwd(), home + "/Proj");
    EXPECT_EQ(DosGetDriveCwd(4), "D:\\Src\\Lib");
    // A drive letter without a backslash is relative to that drive's own directory: D:\Src\Lib
    // goes to D:\Src although C: is current.
    ASSERT_EQ(DosChangeDir("D:.."), 0);
    EXPECT_EQ(DosGetDriveCwd(4), "D:\\Src");

    ASSERT_EQ(DosChangeDrive(4), 0);
    EXPECT_EQ(DosGetDrive(), 4);
    EXPECT_EQ(DosGetCwd(), "D:\\Src");
    EXPECT_EQ(RealCwd(), root + "/d/Src");
    // With D: current, a bare name resolves from D:\Src, and the stored spelling "Lib" is
    // returned.
    EXPECT_EQ(DosToHostPath("lib"), root + "/d/Src/Lib");

    ASSERT_EQ(DosChangeDrive(3), 0);
    EXPECT_EQ(DosGetCwd(), "C:\\Proj");
    EXPECT_EQ(RealCwd(), home + "/Proj");

    // 5 is E:, which is unmapped, and 0 and 27 lie outside the letters A to Z. None of them may
    // disturb the current drive.
    EXPECT_EQ(DosChangeDrive(5), -1);
    EXPECT_EQ(DosChangeDrive(0), -1);
    EXPECT_EQ(DosChangeDrive(27), -1);
    EXPECT_EQ(DosGetDrive(), 3);
    EXPECT_EQ(DosGetDriveCwd(5), "");
}

TEST_F(Drives, ReturningToADriveWhoseDirectoryWentLandsAtItsRoot) {
    MakeDir("Gone");
    DosMapDrive('D', root);
    ASSERT_EQ(DosChangeDir("gone"), 0);
    ASSERT_EQ(DosChangeDrive(4), 0);
    // D: is current here, so the process has already left Gone when it is removed. C: still
    // remembers it and must find out on return.
    std::filesystem::remove(Host("Gone"));
    ASSERT_EQ(DosChangeDrive(3), 0);
    EXPECT_EQ(DosGetCwd(), "C:\\");
    EXPECT_EQ(RealCwd(), home);
}

TEST_F(Drives, ResetReturnsEveryDriveToItsRoot) {
    MakeDir("Proj");
    ASSERT_EQ(DosChangeDir("proj"), 0);
    DosReset();
    EXPECT_EQ(DosGetCwd(), "C:\\");
    EXPECT_EQ(RealCwd(), home);
}

// A program started inside a drive (the runner, or the program from a shell)
// begins in that directory. The check runs in a freshly executed copy of this
// test program, so that nothing has touched the layer before.
TEST(DrivesAtStart, FirstUseTakesTheRealWorkingDirectory) {
    // The threadsafe style runs this test again from its start in the new process. The child
    // therefore makes a temporary directory of its own, which the statement removes before
    // exiting, while the last line removes the parent's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string root = (std::filesystem::temp_directory_path() / "qmkernel.XXXXXX").string();
    ASSERT_NE(mkdtemp(root.data()), nullptr);
    // The working directory is reported with symbolic links resolved, so the root must be resolved
    // too or the comparisons could fail where the temporary directory is a link.
    root = std::filesystem::canonical(root).string();
    std::filesystem::create_directories(root + "/home/Proj/RCS");
    EXPECT_EXIT(
        {
            setenv("HOME", (root + "/home").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
            const bool entered = chdir((root + "/home/Proj/RCS").c_str()) == 0;
            const bool seen = entered && DosGetCwd() == "C:\\Proj\\RCS" && DosGetDrive() == 3 &&
                              DosToHostPath("..") == root + "/home/Proj";
            std::filesystem::remove_all(root);
            std::exit(seen ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(root);
}
