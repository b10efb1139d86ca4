// The one mapping between working files and RCS files: the names alone, and
// real RCS directories as GNU RCS, CVS and the classic layout leave them.
#include <filesystem>
#include <fstream>
#include <utility>

#include <gtest/gtest.h>

#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "tests/support/runner_fixture.h"

namespace {

TEST(RcsNames, WorkingNamesAndBothForms) {
    const struct {
        const char* rcsName;
        bool suffixed;
        const char* working;
        const char* bare;      // RcsNameOf(working, Bare)
        const char* suffix;    // RcsNameOf(working, Suffixed)
    } cases[] = {
        {"a.c", false, "a.c", "a.c", "a.c,v"},
        {"a.c,v", true, "a.c", "a.c", "a.c,v"},
        {"Makefile,v", true, "Makefile", "Makefile", "Makefile,v"},
        {"x,v,v", true, "x,v", "x,v,v", "x,v,v"},  // bare, "x,v" would stand for "x"
        {",v", false, ",v", ",v", ",v,v"},          // no working name before the suffix
        {",v,v", true, ",v", ",v", ",v,v"},
        {"A.C,V", false, "A.C,V", "A.C,V", "A.C,V,v"},  // the suffix is lower case
        {"a,vv", false, "a,vv", "a,vv", "a,vv,v"},
        {"a.c, v", false, "a.c, v", "a.c, v", "a.c, v,v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rcsName);
        EXPECT_EQ(IsSuffixedRcsName(c.rcsName), c.suffixed);
        EXPECT_EQ(WorkingNameOf(c.rcsName), c.working);
        EXPECT_EQ(RcsNameOf(c.working, RcsNaming::Bare), c.bare);
        EXPECT_EQ(RcsNameOf(c.working, RcsNaming::Suffixed), c.suffix);
        EXPECT_EQ(WorkingNameOf(RcsNameOf(c.working, RcsNaming::Bare)), c.working);
    }
}

// One RCS directory, C:\proj\RCS, or C:\proj itself where the RCS files lie
// beside the working files.
struct DirectoryCase {
    const char* what;
    bool beside;
    std::vector<std::string> files;        // "name/" makes a directory
    std::vector<std::string> listed;       // what the lists show, in order
    std::vector<std::pair<std::string, std::string>> names;  // item -> its RCS file's name
    RcsNaming newFiles;
};

TEST(RcsFiles, ListsAndFindsEachWorkingFileOnce) {
    const DirectoryCase cases[] = {
        {"the classic layout", false, {"b.h", "a.c", "Makefile"},
         {"a.c", "b.h", "makefile"},
         {{"a.c", "a.c"}, {"makefile", "makefile"}, {"new.c", "new.c"}},
         RcsNaming::Bare},
        {"as GNU RCS writes RCS/", false, {"a.c,v", "Makefile,v", "a-b.c,v", "a+.c,v"},
         {"a+.c", "a-b.c", "a.c", "makefile"},  // in the working names' order
         {{"a.c", "a.c,v"}, {"makefile", "makefile,v"}, {"new.c", "new.c,v"}},
         RcsNaming::Suffixed},
        {"both forms of one name", false, {"a.c", "a.c,v", "b.c"},
         {"a.c", "b.c"},
         {{"a.c", "a.c,v"}, {"b.c", "b.c"}, {"new.c", "new.c,v"}},
         RcsNaming::Suffixed},
        {"beside the working files", true, {"a.c", "a.c,v", "notes.txt", "b.c,v"},
         {"a.c", "b.c"},
         {{"a.c", "a.c,v"}, {"b.c", "b.c,v"}, {"notes.txt", "notes.txt,v"}},
         RcsNaming::Suffixed},
        {"beside, nothing checked in yet", true, {"a.c"},
         {},
         {{"a.c", "a.c,v"}},
         RcsNaming::Suffixed},
        {"odd names", false, {"x,v,v", ",v", "y,v"},
         {",v", "x,v", "y"},
         {{",v", ",v"}, {"x,v", "x,v,v"}, {"y", "y,v"}, {"z,v", "z,v,v"}},
         RcsNaming::Suffixed},
        {"odd names, bare", false, {",v", "A.C,V"},
         {",v", "A.C,V"},  // "a.c,v" would read as the ",v" file of "a.c"
         {{",v", ",v"}, {"A.C,V", "A.C,V"}, {"z,v", "z,v,v"}, {"new.c", "new.c"}},
         RcsNaming::Bare},
        {"twins across the forms", false, {"A.c", "a.c,v", "B.c,v", "b.c,v"},
         {"A.c", "a.c", "B.c", "b.c"},
         {{"A.c", "A.c"}, {"a.c", "a.c,v"}, {"B.c", "B.c,v"}, {"b.c", "b.c,v"}},
         RcsNaming::Suffixed},
        {"what CVS keeps beside its files", false,
         {"a.c,v", "Attic/", "Attic/gone.c,v", "CVSROOT/", "CVSROOT/loginfo,v", "d,v/", "#cvs.lock/"},
         {"a.c"},
         {{"a.c", "a.c,v"}, {"gone.c", "gone.c,v"}},
         RcsNaming::Suffixed},
        {"empty", false, {}, {}, {{"a.c", "a.c"}}, RcsNaming::Bare},
    };
    for (const DirectoryCase& c : cases) {
        SCOPED_TRACE(c.what);
        RunnerWorld world;
        const std::string host = c.beside ? world.work() : world.work() + "/RCS";
        const std::string rcsDir = c.beside ? "C:\\proj" : "C:\\proj\\RCS";
        for (const std::string& file : c.files) {
            if (file.back() == '/') std::filesystem::create_directories(host + "/" + file);
            else std::ofstream(host + "/" + file) << "head\t1.1;\n";
        }
        DosFlushDirectoryCache();

        std::vector<DlgDirEntry> entries;
        ASSERT_TRUE(ReadRcsListing(rcsDir, "C:\\PROJ", &entries));
        std::vector<std::string> items;
        for (const DlgDirEntry& entry : entries) {
            items.push_back(entry.item);
            EXPECT_EQ(WorkingNameOf(entry.info.name).size(), entry.item.size()) << entry.info.name;
        }
        EXPECT_EQ(items, c.listed);

        RcsFiles rcsFiles(rcsDir, "C:\\PROJ");
        EXPECT_EQ(rcsFiles.besideWorkingFiles(), c.beside);
        for (const auto& [item, name] : c.names) {
            EXPECT_EQ(rcsFiles.nameFor(item), name) << item;
            EXPECT_EQ(rcsFiles.pathFor(item), rcsDir + "\\" + name) << item;
        }
        EXPECT_EQ(rcsFiles.newFileNaming(), c.newFiles);
    }
}

TEST(RcsFiles, TheBareFileBehindItsSuffixedTwinIsKnown) {
    RunnerWorld world;
    for (const char* name : {"a.c", "a.c,v", "b.c,v", "x,v", "x,v,v"})
        std::ofstream(world.work() + "/RCS/" + name) << "head\t1.1;\n";
    DosFlushDirectoryCache();
    RcsFiles rcsFiles("C:\\proj\\RCS", "C:\\proj");
    EXPECT_EQ(rcsFiles.hiddenBehind("a.c,v"), "a.c");
    EXPECT_EQ(rcsFiles.hiddenBehind("b.c,v"), "");
    EXPECT_EQ(rcsFiles.hiddenBehind("a.c"), "");
    EXPECT_EQ(rcsFiles.hiddenBehind("x,v,v"), "");  // "x,v" stands for "x"
}

// Lines of a list file name the RCS file that stands for each item, or the
// one a new check-in creates, whatever form the directory keeps.
TEST(WriteFileList, NamesEachItemsRcsFile) {
    RunnerWorld world;
    for (const char* name : {"a.c,v", "b.c", "b.c,v", "c.c"})
        std::ofstream(world.work() + "/RCS/" + name) << "head\t1.1;\n";
    DosFlushDirectoryCache();
    for (const char* item : {"a.c", "b.c", "c.c", "new.c"})
        SendMessage(world.list(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    testdriver::Ui ui;
    JobFiles jobs;
    EXPECT_EQ(WriteFileList(world.dialog(), world.list(), "C:\\proj\\RCS", "C:\\proj", "ci.fil", jobs), 1);
    EXPECT_EQ(world.read(world.work() + "/ci.fil"),
              "C:\\proj\\RCS\\a.c,v\r\nC:\\proj\\RCS\\b.c,v\r\nC:\\proj\\RCS\\c.c\r\n"
              "C:\\proj\\RCS\\new.c,v\r\n");
    EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
