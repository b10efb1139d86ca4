// OpenFile: the name parser and the open modes.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "tests/kernel/blocking_guard.h"
#include "tests/kernel/kernel_fixture.h"

using OpenFileTest = KernelTest;

TEST_F(OpenFileTest, ParseQualifiesGoodNamesAndRefusesBadOnes) {
    MakeDir("Proj");
    ASSERT_EQ(DosChangeDir("proj"), 0);
    // Parsing needs neither an existing file nor a mapped drive: "sub" was not created and D: has
    // no root, yet both names are completed. Dots and forward slashes are resolved on the way.
    const std::pair<std::string, std::string> good[] = {
        {"team.ini", "C:\\Proj\\team.ini"},
        {"old.ini.bak", "C:\\Proj\\old.ini.bak"},
        {"sub\\x.c", "C:\\Proj\\sub\\x.c"},
        {"c:/a/B.c", "C:\\a\\B.c"},
        {"..\\my file.c", "C:\\my file.c"},
        {"d:x", "D:\\x"},
        {std::string(255, 'n'), "C:\\Proj\\" + std::string(255, 'n')},  // too long for the result
    };
    for (const auto& [name, full] : good) {
        SCOPED_TRACE(name);
        OFSTRUCT of;
        // The record holds at most 127 characters of path. The name of 255 letters is allowed in
        // itself, but with "C:\Proj\" it comes to 263, so the call fails.
        if (full.size() > 127) {
            EXPECT_EQ(OpenFile(name.c_str(), &of, OF_PARSE), HFILE_ERROR);
            continue;
        }
        EXPECT_EQ(OpenFile(name.c_str(), &of, OF_PARSE), 0);
        EXPECT_STREQ(of.szPathName, full.c_str());
    }
    // Covers wildcards, reserved and control characters, paths without a file name, malformed
    // drives, dot names and parts longer than 255 characters. The string with the control
    // character is joined from two pieces because "\x01b" would be read as a single escape.
    const std::string bad[] = {
        "", "*.ini", "a?.c", "a<b", "a>b", "a|b", "a\"b", std::string("a\x01") + "b", "C:\\dir\\",
        "C:", "ab:c", "1:x", "..", "sub\\.", std::string(256, 'n'),
        "a\\" + std::string(256, 'n') + "\\b",
    };
    for (const std::string& name : bad) {
        SCOPED_TRACE(name);
        OFSTRUCT of;
        EXPECT_EQ(OpenFile(name.c_str(), &of, OF_PARSE), HFILE_ERROR);
        EXPECT_NE(of.nErrCode, 0);
    }
}

// A host directory can be far deeper than a DOS one: a bare name there is
// still a good name, and files there still open.
TEST_F(OpenFileTest, ADeepCurrentDirectoryRefusesNoName) {
    // Three names of 60 letters and two separators make 182 characters, or 185 with "C:\", well
    // over the 127 that fit.
    const std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e') + "/" + std::string(60, 'f');
    MakeDir(deep);
    std::string dosDeep = deep;
    for (char& c : dosDeep)
        if (c == '/') c = '\\';
    ASSERT_EQ(DosChangeDir("C:\\" + dosDeep), 0);
    ASSERT_GT(DosGetCwd().size(), 127u);
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("verdex.ini", &of, OF_PARSE), 0);
    // The full path does not fit, so the record keeps the bare name as given, which still works
    // from the current directory.
    EXPECT_STREQ(of.szPathName, "verdex.ini");
    // The fallback must not let bad characters through.
    EXPECT_EQ(OpenFile("a*.ini", &of, OF_PARSE), HFILE_ERROR);
    EXPECT_EQ(OpenFile("C:\\short.ini", &of, OF_PARSE), 0);
    EXPECT_STREQ(of.szPathName, "C:\\short.ini");

    HFILE file = OpenFile("ci.fil", &of, OF_CREATE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "main.c\n", 7), 7);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(Read(Host(deep + "/ci.fil")), "main.c\n");
    // This path has 192 characters. Opening it succeeds all the same, because the limit concerns
    // the record and not the file.
    const std::string longPath = "C:\\" + dosDeep + "\\ci.fil";
    file = OpenFile(longPath.c_str(), &of, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_STREQ(of.szPathName, "");  // neither form fits the record
}

TEST_F(OpenFileTest, CreateExistReadAndWrite) {
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("sem.tmp", &of, OF_EXIST), HFILE_ERROR);
    // 2 is the DOS code for a file that was not found.
    EXPECT_EQ(of.nErrCode, 2);
    // Create and close at once, as an empty marker file is made.
    EXPECT_NE(OpenFile("SEM.TMP", &of, OF_CREATE | OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(Read(Host("SEM.TMP")), "");
    EXPECT_NE(OpenFile("sem.tmp", &of, OF_EXIST), HFILE_ERROR);
    // The record repeats the spelling the caller used, although the file on disk is called
    // SEM.TMP.
    EXPECT_STREQ(of.szPathName, "C:\\sem.tmp");

    Write("rcs,v", "head     1.12;\naccess;\n");
    HFILE file = OpenFile("RCS,V", &of, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    char buffer[14] = {};
    // "head" and five spaces take 9 bytes, so the version starts at offset 9. The 13 bytes read
    // from there leave just the final newline for the next read.
    EXPECT_EQ(_llseek(file, 9, 0), 9);
    EXPECT_EQ(_lread(file, buffer, 13), 13);
    EXPECT_EQ(std::string(buffer), "1.12;\naccess;");
    EXPECT_EQ(_lread(file, buffer, 13), 1);  // the end of the file
    EXPECT_EQ(_lwrite(file, "x", 1), HFILE_ERROR);  // opened for reading only
    EXPECT_EQ(_lclose(file), 0);

    // OF_CREATE truncates an existing file.
    file = OpenFile("rcs,v", &of, OF_CREATE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "new", 3), 3);
    EXPECT_EQ(_lclose(file), 0);
    // The old text was 23 bytes long, so without truncation its tail would follow "new".
    EXPECT_EQ(Read(Host("rcs,v")), "new");

    file = OpenFile("rcs,v", &of, OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    // Origin 2 is the end of the file, so the result is its length, 3, and the next write appends.
    EXPECT_EQ(_llseek(file, 0, 2), 3);
    EXPECT_EQ(_lwrite(file, "er", 2), 2);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(Read(Host("rcs,v")), "newer");

    EXPECT_EQ(OpenFile("missing.c", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 2);
    // Creating a file does not create missing directories on the way.
    EXPECT_EQ(OpenFile("nodir\\x.c", &of, OF_CREATE), HFILE_ERROR);
    EXPECT_EQ(OpenFile("Q:\\x.c", &of, OF_CREATE), HFILE_ERROR);
    MakeDir("Dir");
    EXPECT_EQ(OpenFile("dir", &of, OF_READ), HFILE_ERROR);
}

TEST_F(OpenFileTest, ReadOnlyFilesAreNeitherWrittenNorTruncated) {
    Write("ro.c", "keep");
    ASSERT_EQ(DosSetFileAttr("ro.c", DOS_A_RDONLY), 0);
    OFSTRUCT of;
    // Every style that could change the file fails with 5, access denied. For OF_CREATE the
    // refusal has to come before the truncation, or the text checked below would already be lost.
    for (UINT style : {OF_WRITE, OF_READWRITE, OF_CREATE, OF_CREATE | OF_EXIST}) {
        SCOPED_TRACE(style);
        EXPECT_EQ(OpenFile("ro.c", &of, style), HFILE_ERROR);
        EXPECT_EQ(of.nErrCode, 5);
    }
    EXPECT_EQ(Read(Host("ro.c")), "keep");
    HFILE file = OpenFile("ro.c", &of, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(OpenFile("ro.c", &of, OF_DELETE), HFILE_ERROR);
    ASSERT_EQ(DosSetFileAttr("ro.c", 0), 0);
    // OF_DELETE returns 1 on success, which is no handle and must not be closed.
    EXPECT_EQ(OpenFile("ro.c", &of, OF_DELETE), 1);
    EXPECT_FALSE(Exists(Host("ro.c")));
}

// A FIFO or a device where a file is expected is no file: every style
// refuses it at once (access denied), and it stays as it is.
TEST_F(OpenFileTest, WhatIsNoRegularFileIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo(Host("ci.fil").c_str(), 0644), 0);
    // Here the name itself is a link, so the check has to look at what it leads to, a character
    // device.
    ASSERT_EQ(symlink("/dev/null", Host("null.c").c_str()), 0);
    BlockingGuard guard;
    for (const char* name : {"CI.FIL", "null.c"}) {
        for (UINT style : {OF_READ, OF_WRITE, OF_READWRITE, OF_CREATE, OF_CREATE | OF_EXIST, OF_EXIST}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(style));
            OFSTRUCT of;
            EXPECT_EQ(OpenFile(name, &of, style), HFILE_ERROR);
            EXPECT_EQ(of.nErrCode, 5);
        }
    }
    // The same for host paths the layer does not resolve (the runner's).
    for (int flags : {O_RDONLY, O_WRONLY, O_WRONLY | O_CREAT | O_TRUNC}) {
        // This function takes host paths and open flags directly and reports failure through errno
        // instead of an OFSTRUCT. A plain O_WRONLY open would wait here for a reader.
        EXPECT_EQ(OpenHostRegularFile(Host("ci.fil"), flags), -1);
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_FALSE(guard.fired());
    struct stat st;
    ASSERT_EQ(lstat(Host("ci.fil").c_str(), &st), 0);
    // Still a FIFO, so neither creating nor truncating put a regular file in its place.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
