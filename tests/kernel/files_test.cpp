// Files and directories with DOS's rules, on real files.
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "tests/kernel/blocking_guard.h"
#include "tests/kernel/kernel_fixture.h"

using Files = KernelTest;

// A rename onto an existing name fails even when the target is spelled in another case, though the
// host could hold both spellings side by side. The exception is a file's own name: "a.c" to "A.C"
// must succeed and change the spelling on disk.
TEST_F(Files, RenameNeverReplaces) {
    struct Case {
        const char* from;
        const char* to;
        int result;
        std::vector<std::string> after;  // names in home afterwards
    } const cases[] = {
        {"a.c", "b.c", -1, {"a.c", "b.c"}},
        {"A.C", "B.C", -1, {"a.c", "b.c"}},   // the other spelling is the same file
        {"a.c", "A.C", 0, {"A.C", "b.c"}},    // a new spelling of its own name
        {"a.c", "c.c", 0, {"b.c", "c.c"}},
        {"a.c", "a.c", 0, {"a.c", "b.c"}},
        {"missing.c", "x.c", -1, {"a.c", "b.c"}},
        {"a.c", "nodir\\x.c", -1, {"a.c", "b.c"}},
        {"a.c", "Q:\\x.c", -1, {"a.c", "b.c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // Emptying home first makes the cases independent. The third case leaves A.C behind, and
        // without this step the next case would start with A.C beside a.c and b.c.
        for (const std::string& name : Names(home)) std::filesystem::remove(Host(name));
        Write("a.c", "A");
        Write("b.c", "B");
        EXPECT_EQ(DosRename(c.from, c.to), c.result);
        EXPECT_EQ(Names(home), c.after);
        // The second name shows whose contents survived. Where it is b.c, it must still read "B",
        // so a refused rename did not overwrite its target; in the fourth case it is c.c, which
        // must read "A" because a.c moved there.
        EXPECT_EQ(Read(Host(c.after[1])), c.after[1][0] == 'b' ? "B" : "A");
    }
}

TEST_F(Files, RenamesDirectories) {
    Write("Old/f.c", "x");
    EXPECT_EQ(DosRename("old", "new"), 0);
    EXPECT_TRUE(DosFileExists("NEW\\F.C"));
}

// The read-only attribute holds even for a user the host lets write anyway.
TEST_F(Files, ReadOnlyAttributeIsRespected) {
    Write("f.c", "text");
    ASSERT_EQ(DosSetFileAttr("F.C", DOS_A_RDONLY), 0);
    unsigned attributes = 0;
    ASSERT_EQ(DosGetFileAttr("f.c", &attributes), 0);
    // The archive bit comes back although the call above did not set it: a regular file reports it
    // in addition to whatever else applies.
    EXPECT_EQ(attributes, DOS_A_RDONLY | DOS_A_ARCH);
    // The modes are those of access(): 0 asks for existence, 4 for reading, 2 for writing. Mode 6
    // is 4 | 2, so it fails as soon as its write half does.
    EXPECT_EQ(DosAccess("f.c", 0), 0);
    EXPECT_EQ(DosAccess("f.c", 4), 0);
    EXPECT_EQ(DosAccess("f.c", 2), -1);
    EXPECT_EQ(DosAccess("f.c", 6), -1);
    EXPECT_EQ(DosFopen("f.c", "wb"), nullptr);
    EXPECT_EQ(DosFopen("f.c", "ab"), nullptr);
    // On the host, deleting a file depends on the permissions of its directory, not on its own, so
    // this refusal has to come from the attribute.
    EXPECT_EQ(DosUnlink("f.c"), -1);
    // Mode "wb" truncates on opening, so intact text shows that the refusal came before the file
    // was touched.
    EXPECT_EQ(Read(Host("f.c")), "text");
    struct stat st;
    ASSERT_EQ(stat(Host("f.c").c_str(), &st), 0);
    // The attribute is kept in the host mode: 0222 covers the write bits of owner, group and
    // others, and all three must be clear.
    EXPECT_EQ(st.st_mode & 0222, 0u);

    std::FILE* reading = DosFopen("f.c", "rb");
    ASSERT_NE(reading, nullptr);
    std::fclose(reading);

    ASSERT_EQ(DosSetFileAttr("f.c", 0), 0);
    EXPECT_EQ(DosAccess("f.c", 2), 0);
    EXPECT_EQ(DosUnlink("f.c"), 0);
    EXPECT_FALSE(Exists(Host("f.c")));
}

TEST_F(Files, AttributesOfDirectoriesAndHiddenNames) {
    MakeDir("Sub");
    Write(".hidden", "");
    unsigned attributes = 0;
    ASSERT_EQ(DosGetFileAttr("sub", &attributes), 0);
    // The comparison is exact, so a directory carries no archive bit.
    EXPECT_EQ(attributes, DOS_A_SUBDIR);
    ASSERT_EQ(DosGetFileAttr(".HIDDEN", &attributes), 0);
    EXPECT_EQ(attributes, DOS_A_HIDDEN | DOS_A_ARCH);
    EXPECT_EQ(DosGetFileAttr("missing", &attributes), -1);
    EXPECT_TRUE(DosDirectoryExists("SUB"));
    EXPECT_FALSE(DosFileExists("SUB"));
    // Hidden names are left out of listings but are still found when asked for by name.
    EXPECT_TRUE(DosFileExists(".hidden"));
    EXPECT_FALSE(DosDirectoryExists(".hidden"));
    EXPECT_EQ(DosUnlink("sub"), -1);
}

TEST_F(Files, WriteTimesComeInTwoSecondSteps) {
    Write("f.c", "12345");
    // An odd second is rounded down to the even one before it: 1000000001 is reported as
    // 1000000000, and 999999999 as 999999998.
    const std::pair<std::time_t, std::time_t> cases[] = {
        {1000000000, 1000000000}, {1000000001, 1000000000}, {999999999, 999999998}};
    for (const auto& [set, reported] : cases) {
        SCOPED_TRACE(set);
        ASSERT_EQ(DosSetWriteTime("F.c", set), 0);
        struct stat st;
        ASSERT_EQ(stat(Host("f.c").c_str(), &st), 0);
        // The host file keeps the exact second that was set; the rounding happens when DosStat
        // reports it.
        EXPECT_EQ(st.st_mtime, set);
        EXPECT_EQ(st.st_mtim.tv_nsec, 0);
        DosFileInfo info;
        ASSERT_EQ(DosStat("f.C", &info), 0);
        EXPECT_EQ(info.writeTime, reported);
        EXPECT_EQ(info.name, "f.c");
        EXPECT_EQ(info.size, 5);
    }
    // Fractions of a second count for nothing.
    timespec times[2] = {{0, UTIME_OMIT}, {1000000001, 999999999}};
    // Rounding to the nearest second would give 1000000002, which is even and would be reported as
    // it is. Dropping the fraction gives 1000000001, and the two-second step then gives
    // 1000000000.
    ASSERT_EQ(utimensat(AT_FDCWD, Host("f.c").c_str(), times, 0), 0);
    DosFileInfo info;
    ASSERT_EQ(DosStat("f.c", &info), 0);
    EXPECT_EQ(info.writeTime, 1000000000);
    EXPECT_EQ(DosStat("missing.c", &info), -1);
    EXPECT_EQ(DosSetWriteTime("missing.c", 0), -1);
}

TEST_F(Files, ListingShowsHostNamesButNoHiddenOnes) {
    Write("Proj/b.c", "bb");
    Write("Proj/A.h", "a");
    Write("Proj/.hidden", "");
    MakeDir("Proj/Sub");
    ASSERT_EQ(symlink("missing-target", Host("Proj/dangling").c_str()), 0);
    std::vector<DosFileInfo> entries;
    ASSERT_TRUE(DosListDirectory("PROJ", &entries));
    // Five names were made. The dot file and the link without a target are left out, which leaves
    // three.
    ASSERT_EQ(entries.size(), 3u);
    // Entries come in byte order, capitals before small letters, so "Sub" stands between the two
    // files and directories are not grouped apart.
    EXPECT_EQ(entries[0].name, "A.h");
    EXPECT_EQ(entries[1].name, "Sub");
    EXPECT_EQ(entries[1].attributes, DOS_A_SUBDIR);
    EXPECT_EQ(entries[2].name, "b.c");
    EXPECT_EQ(entries[2].size, 2);
    EXPECT_FALSE(DosListDirectory("missing", &entries));
    EXPECT_FALSE(DosListDirectory("proj\\b.c", &entries));
}

TEST_F(Files, MakeAndRemoveDirectories) {
    EXPECT_EQ(DosMkdir("NewDir"), 0);
    EXPECT_TRUE(Exists(Host("NewDir")));
    EXPECT_EQ(DosMkdir("newdir"), -1);
    EXPECT_EQ(DosMkdir("missing\\x"), -1);
    // As on DOS, a drive's current directory cannot be removed.
    ASSERT_EQ(DosChangeDir("newdir"), 0);
    EXPECT_EQ(DosRmdir("C:\\NEWDIR"), -1);
    EXPECT_EQ(DosRmdir("C:\\"), -1);
    // Leaving the directory first means that the next refusal is due to the file inside it and not
    // to its being current.
    ASSERT_EQ(DosChangeDir(".."), 0);
    Write("NewDir/f", "");
    EXPECT_EQ(DosRmdir("newdir"), -1);  // not empty
    std::filesystem::remove(Host("NewDir/f"));
    EXPECT_EQ(DosRmdir("newdir"), 0);
    EXPECT_FALSE(Exists(Host("NewDir")));
    EXPECT_EQ(DosRmdir("newdir"), -1);
}

TEST_F(Files, CopyKeepsTimeAndNeverReplacesUnlessAsked) {
    Write("src.c", "source");
    // An even second passes through the two-second rounding unchanged, so the comparison below
    // sees exactly the time that was copied.
    ASSERT_EQ(DosSetWriteTime("src.c", 1000000002), 0);
    ASSERT_EQ(DosCopyFile("SRC.C", "Copy.c", false), 0);
    EXPECT_EQ(Read(Host("Copy.c")), "source");
    DosFileInfo info;
    ASSERT_EQ(DosStat("copy.c", &info), 0);
    EXPECT_EQ(info.writeTime, 1000000002);

    Write("Copy.c", "changed");
    EXPECT_EQ(DosCopyFile("src.c", "COPY.C", false), -1);
    EXPECT_EQ(Read(Host("Copy.c")), "changed");
    EXPECT_EQ(DosCopyFile("src.c", "COPY.C", true), 0);
    EXPECT_EQ(Read(Host("Copy.c")), "source");
    EXPECT_EQ(DosCopyFile("src.c", "src.c", true), -1);
    EXPECT_EQ(Read(Host("src.c")), "source");
    // Asking for replacement does not override the target's read-only attribute.
    ASSERT_EQ(DosSetFileAttr("copy.c", DOS_A_RDONLY), 0);
    EXPECT_EQ(DosCopyFile("src.c", "copy.c", true), -1);
    EXPECT_EQ(DosCopyFile("missing.c", "x.c", true), -1);
    EXPECT_EQ(Names(home), (std::vector<std::string>{"Copy.c", "src.c"}));  // no temporary left
}

TEST_F(Files, FopenCreatesThroughCaseInsensitiveDirectories) {
    MakeDir("Proj");
    std::FILE* f = DosFopen("PROJ\\New.c", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);
    EXPECT_EQ(Read(Host("Proj/New.c")), "x");
    EXPECT_EQ(DosFopen("missing.c", "rb"), nullptr);
    // The host lets a directory be opened for reading, so a null result here needs a check of the
    // file's type.
    EXPECT_EQ(DosFopen("proj", "rb"), nullptr);
}

// A FIFO in place of a file neither blocks nor takes data, as source or target.
TEST_F(Files, FopenAndCopyRefuseWhatIsNoRegularFile) {
    ASSERT_EQ(mkfifo(Host("pipe.c").c_str(), 0644), 0);
    Write("a.c", "text");
    BlockingGuard guard;
    // With no process at the other end, a plain open of a FIFO for reading or for writing alone
    // would wait. On Linux an open for both, as with "r+b" and "w+", succeeds at once, so those
    // modes test the refusal itself and not just the absence of a wait.
    for (const char* mode : {"rb", "r+b", "wb", "ab", "w+"}) {
        SCOPED_TRACE(mode);
        std::FILE* file = DosFopen("PIPE.C", mode);
        EXPECT_EQ(file, nullptr);
        if (file) std::fclose(file);
    }
    EXPECT_EQ(DosCopyFile("pipe.c", "copy.c", false), -1);
    EXPECT_EQ(DosCopyFile("a.c", "pipe.c", true), -1);
    EXPECT_FALSE(guard.fired());
    EXPECT_EQ(Names(home), (std::vector<std::string>{"a.c", "pipe.c"}));
    struct stat st;
    // The names alone could not tell whether a copy had put a regular file in the FIFO's place.
    ASSERT_EQ(lstat(Host("pipe.c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The files of a directory found in a listing just read answer as the
// stats on the directory answer: exact names first, another case only when
// allowed (the first in byte order), directories never.
TEST_F(Files, AListingFindsTheFilesAStatWouldFind) {
    Write("Dir/a.c", "a");
    Write("Dir/B.c", "B");
    Write("Dir/b.C", "b");
    Write("Dir/sub.c/x", "");
    Write("Dir/SUB.C", "file beside a directory");
    std::vector<DosFileInfo> listed;
    ASSERT_TRUE(DosReadDirectory("dir", &listed));
    DosDirectoryFiles onDisk("dir");
    // The expected answers are not written out: the finder that works without a listing supplies
    // them, and the one given the listing must agree. B.c and b.C make "b.c" ambiguous unless
    // exact, and sub.c is a directory beside the file SUB.C.
    DosDirectoryFiles inListing("dir", listed);
    for (const char* name : {"a.c", "A.C", "b.c", "B.c", "b.C", "B.C", "sub.c", "Sub.c", "missing.c"})
        for (bool exact : {false, true}) {
            SCOPED_TRACE(std::string(name) + (exact ? " exactly" : ""));
            DosFileInfo a, b;
            const bool found = onDisk.find(name, exact, &a);
            EXPECT_EQ(inListing.find(name, exact, &b), found);
            if (found) {
                EXPECT_EQ(b.name, a.name);
            }
        }
}

// A listed file opens only while it is the one listed and a regular file,
// and a FIFO never holds the open.
TEST_F(Files, AListedFileOpensOnlyWhileItIsTheOneListed) {
    Write("d/kept.c", "kept");
    Write("d/swapped.c", "old");
    Write("d/pipe.c", "");
    std::vector<DosFileInfo> listed;
    // The listing must be read before the changes below, since its entries describe the files as
    // they were then.
    ASSERT_TRUE(DosReadDirectory("d", &listed));
    std::map<std::string, DosFileInfo> byName;
    for (const DosFileInfo& info : listed) byName[info.name] = info;
    // Since the listing: one file replaced by another, one by a FIFO.
    Write("other/swapped.c", "new");
    // The rename puts a different file under the same name. Both texts are three bytes long, so
    // the size gives nothing away.
    std::filesystem::rename(Host("other/swapped.c"), Host("d/swapped.c"));
    std::filesystem::remove(Host("d/pipe.c"));
    ASSERT_EQ(mkfifo(Host("d/pipe.c").c_str(), 0644), 0);
    DosDirectoryFiles files("d", listed);
    BlockingGuard guard;
    HFILE kept = files.openListed(byName["kept.c"]);
    ASSERT_NE(kept, HFILE_ERROR);
    // The zeroed buffer is longer than the four bytes read, so the text is terminated for the
    // string comparison.
    char text[8] = {};
    EXPECT_EQ(_lread(kept, text, sizeof text), 4);
    EXPECT_STREQ(text, "kept");
    _lclose(kept);
    EXPECT_EQ(files.openListed(byName["swapped.c"]), HFILE_ERROR);
    EXPECT_EQ(files.openListed(byName["pipe.c"]), HFILE_ERROR);
    // This entry is a copy of the one that opened above, and its file has not changed, so the
    // added attribute alone must cause the refusal.
    DosFileInfo device = byName["kept.c"];
    device.attributes |= DOS_A_DEVICE;  // what the listing found no file is never opened
    EXPECT_EQ(files.openListed(device), HFILE_ERROR);
    EXPECT_FALSE(guard.fired());
}
