// DOS paths onto host paths and back.
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "platform/kernel.h"
#include "tests/kernel/kernel_fixture.h"

using Paths = KernelTest;

TEST_F(Paths, ResolvesWithoutRegardToCase) {
    Write("Proj/RCS/Main.c", "");
    Write("Proj/readme.TXT", "");
    Write("file.txt", "");
    struct Case {
        const char* dos;
        const char* host;  // below home; nullptr when it must fail
    } const cases[] = {
        {"C:\\proj\\rcs\\main.C", "/Proj/RCS/Main.c"},
        {"c:/PROJ/Rcs/MAIN.C", "/Proj/RCS/Main.c"},
        {"proj\\new.c", "/Proj/new.c"},            // missing last name kept as written
        {"PROJ\\NewDir\\", "/Proj/NewDir"},
        {"proj\\missing\\x.c", nullptr},           // missing directory on the way
        {"file.txt\\x", nullptr},                  // a file is no directory
        {"C:\\..\\..\\FILE.txt", "/file.txt"},     // the root has no parent
        {"C:proj\\.\\README.txt", "/Proj/readme.TXT"},
        {"C:\\", ""},
        {"c:", ""},
        {"Q:\\x", nullptr},                        // unmapped drive
        {"1:\\x", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dos);
        EXPECT_EQ(DosToHostPath(c.dos), c.host ? home + c.host : "");
    }
}

TEST_F(Paths, RelativePathsUseTheCurrentDirectoryOfTheirDrive) {
    Write("Proj/RCS/Main.c", "");
    MakeDir("../d/Src");
    DosMapDrive('D', root + "/d");
    ASSERT_EQ(DosChangeDir("proj"), 0);
    ASSERT_EQ(DosChangeDir("D:src"), 0);
    EXPECT_EQ(DosToHostPath("rcs\\main.c"), home + "/Proj/RCS/Main.c");
    EXPECT_EQ(DosToHostPath("..\\proj"), home + "/Proj");
    EXPECT_EQ(DosToHostPath("d:x.c"), root + "/d/Src/x.c");
    EXPECT_EQ(DosToHostPath("D:\\x.c"), root + "/d/x.c");
    EXPECT_EQ(DosFullPath("sub\\f.c"), "C:\\Proj\\sub\\f.c");
    EXPECT_EQ(DosFullPath("\\a\\..\\B"), "C:\\B");
    EXPECT_EQ(DosFullPath("d:x/y/"), "D:\\Src\\x\\y");
    EXPECT_EQ(DosFullPath("e:x"), "E:\\x");  // parsing needs no mapped drive
}

TEST_F(Paths, HostPathsShowUnderTheLongestRoot) {
    MakeDir("Proj/RCS");
    DosMapDrive('D', home + "/Proj/RCS");
    std::string outside = "Z:" + home + "x";
    for (char& c : outside)
        if (c == '/') c = '\\';
    const std::pair<std::string, std::string> cases[] = {
        {home, "C:\\"},
        {home + "/Proj", "C:\\Proj"},
        {home + "/Proj/RCS/Main.c", "D:\\Main.c"},
        {home + "/x/../Proj/./RCS", "D:\\"},
        {"/etc/passwd", "Z:\\etc\\passwd"},
        {"/", "Z:\\"},
        {home + "x", outside},  // a longer name is no prefix
    };
    for (const auto& [host, dos] : cases) {
        SCOPED_TRACE(host);
        EXPECT_EQ(HostToDosPath(host), dos);
    }
}

TEST_F(Paths, SplitPath) {
    struct Case {
        const char *path, *drive, *dir, *fname, *ext;
    } const cases[] = {
        {"C:\\proj\\main.c", "C:", "\\proj\\", "main", ".c"},
        {"team.ini", "", "", "team", ".ini"},
        {"sub/team", "", "sub/", "team", ""},
        {"old.ini.bak", "", "", "old.ini", ".bak"},
        {"c:x", "c:", "", "x", ""},
        {"\\dir\\", "", "\\dir\\", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string drive, dir, fname, ext;
        DosSplitPath(c.path, &drive, &dir, &fname, &ext);
        EXPECT_EQ(drive, c.drive);
        EXPECT_EQ(dir, c.dir);
        EXPECT_EQ(fname, c.fname);
        EXPECT_EQ(ext, c.ext);
    }
}

// Changes made behind the layer's back, at once and so within the file
// system's time-stamp granularity, must not be answered from an old scan.
TEST_F(Paths, CachedScansNeverAnswerStale) {
    Write("Alpha.c", "");
    ASSERT_EQ(DosToHostPath("ALPHA.C"), home + "/Alpha.c");
    std::rename(Host("Alpha.c").c_str(), Host("aLPHA.c").c_str());
    EXPECT_EQ(DosToHostPath("ALPHA.C"), home + "/aLPHA.c");
    Write("Beta.c", "");
    EXPECT_EQ(DosToHostPath("BETA.C"), home + "/Beta.c");
    std::filesystem::remove(Host("Beta.c"));
    EXPECT_EQ(DosToHostPath("BETA.C"), home + "/BETA.C");  // gone: kept as written
    EXPECT_FALSE(DosFileExists("beta.c"));
}

// A directory whose stamp a further change could keep (here a stamp ahead of
// the clock, fine or in whole seconds): once it is seen to change, missing
// names read it once per change, not once per look-up, and a change that
// keeps the stamp is still seen.
TEST_F(Paths, MissesReadAChangingDirectoryOncePerChange) {
    for (long nanoseconds : {500000000L, 0L}) {
        SCOPED_TRACE(nanoseconds ? "fine stamp" : "whole seconds");
        const std::string dir = "Dir" + std::to_string(nanoseconds);
        Write(dir + "/Old.c", "");
        const timespec stamp[2] = {{0, UTIME_OMIT}, {time(nullptr) + 10, nanoseconds}};
        // A change behind the layer's back, the stamp put back as it was.
        auto change = [&](const std::function<void()>& what) {
            what();
            ASSERT_EQ(utimensat(AT_FDCWD, Host(dir).c_str(), stamp, 0), 0);
        };
        int round = 0;
        auto scansForMisses = [&] {
            const unsigned long long before = DosDirectoryScanCount();
            ++round;
            for (int i = 0; i < 20; ++i)
                EXPECT_FALSE(DosFileExists(dir + "\\gone" + std::to_string(round * 100 + i) + ".c"));
            return DosDirectoryScanCount() - before;
        };
        change([] {});
        EXPECT_LE(scansForMisses(), 2u);  // read, read again: a changing directory
        change([&] { Write(dir + "/New.c", ""); });
        EXPECT_EQ(DosToHostPath(dir + "\\NEW.C"), Host(dir + "/New.c"));
        EXPECT_EQ(scansForMisses(), 0u);
        change([&] { std::filesystem::rename(Host(dir + "/Old.c"), Host(dir + "/Moved.c")); });
        EXPECT_EQ(scansForMisses(), 1u);
        EXPECT_EQ(DosToHostPath(dir + "\\MOVED.C"), Host(dir + "/Moved.c"));
        EXPECT_EQ(DosToHostPath(dir + "\\OLD.C"), Host(dir + "/OLD.C"));  // gone: kept as written
        EXPECT_EQ(scansForMisses(), 0u);
    }
}

TEST_F(Paths, NamesDifferingOnlyInCaseResolveTheSameWayEveryTime) {
    Write("Dup.c", "1");
    Write("DUP.C", "2");
    EXPECT_EQ(DosToHostPath("dup.c"), home + "/DUP.C");
    EXPECT_EQ(DosToHostPath("Dup.c"), home + "/Dup.c");  // an exact name wins
}
