/*
 * Checks how the project table keeps, finds and drops its records, and how names and file specs
 * are compared. The table tests share one global ProjectTable: the fixture empties it before each
 * test, then checks and empties it afterwards. Records go in through AddProjectRecord and out
 * through DeleteProjectRecord, and TableNames gives the stored order to compare. The comparing,
 * matching and trimming functions need no table, so their tests do without the fixture. Names
 * compare without regard to case, extensions exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/project_table.h"
#include "tests/support/table_helpers.h"

namespace {

class ProjectTableTest : public ::testing::Test {
protected:
    // ProjectTable outlives a test, so records left by an earlier one would otherwise count here.
    void SetUp() override { ClearProjectTable(ProjectTable); }
    // The invariants are checked on the table as the test left it, so the check has to come before
    // the clear.
    void TearDown() override {
        ExpectTableInvariants(ProjectTable);
        ClearProjectTable(ProjectTable);
    }
    // The directories follow from the name: "beta" gets c:\beta and c:\beta\rcs. Mode and file
    // specs are fixed, so tests that look at those call AddProjectRecord themselves.
    static void Add(const std::string& name) {
        AddProjectRecord(name, "c:\\" + name, "c:\\" + name + "\\rcs", SpecInclude, "*.c");
    }
};

TEST_F(ProjectTableTest, AddKeepsNamesSortedWithoutRegardToCase) {
    Add("beta");
    // Alpha arrives second but belongs in front of beta, so a plain append would fail.
    Add("Alpha");
    Add("gamma");
    EXPECT_EQ(TableNames(ProjectTable), (Names{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(ProjectCount(), 3);
}

TEST_F(ProjectTableTest, LookupsIgnoreCaseAndGiveEmptyForUnknownNames) {
    Add("beta");
    AddProjectRecord("Alpha", "c:\\a", "c:\\a\\rcs", SpecExclude, "*.obj,*.exe");
    EXPECT_TRUE(ProjectExists("ALPHA"));
    EXPECT_EQ(FindProjectWorkDir("ALPHA"), "c:\\a");
    EXPECT_EQ(FindProjectRcsDir("alpha"), "c:\\a\\rcs");
    EXPECT_EQ(FindProjectFileSpecs("aLpHa"), "*.obj,*.exe");
    EXPECT_EQ(FindProjectMode("Alpha"), SpecExclude);

    // A prefix is not the name.
    EXPECT_FALSE(ProjectExists("alph"));
    EXPECT_FALSE(ProjectExists(""));
    EXPECT_EQ(FindProjectWorkDir("delta"), "");
    EXPECT_EQ(FindProjectRcsDir("delta"), "");
    EXPECT_EQ(FindProjectFileSpecs("delta"), "");
    // Mode 0 stands for "no such project"; it differs from the stored modes, which are saved as
    // 152, 153 and 154.
    EXPECT_EQ(FindProjectMode("delta"), 0);
}

TEST_F(ProjectTableTest, AddToAFullTableChangesNothing) {
    // Counting from 100 keeps the numbers at three digits, so p100, p101 and so on sort in the
    // order they are added.
    for (int i = 0; i < MaxProjects; ++i)
        Add("p" + std::to_string(100 + i));
    // Unless the table is really full the rest proves nothing, so the test stops here.
    ASSERT_EQ(ProjectCount(), MaxProjects);
    Names before = TableNames(ProjectTable);
    // This name sorts before all the others: an add that moved records before it noticed the full
    // table would change the order compared below.
    Add("a-first-name");
    EXPECT_EQ(ProjectCount(), MaxProjects);
    EXPECT_EQ(TableNames(ProjectTable), before);
    EXPECT_FALSE(ProjectExists("a-first-name"));
}

TEST_F(ProjectTableTest, DeleteMovesLaterProjectsDownAndBlanksTheFreedSlot) {
    struct Case {
        const char* name;
        Names expected;
    };
    const Case cases[] = {
        {"alpha", {"beta", "delta", "gamma"}},   // the first: all move down
        {"GAMMA", {"alpha", "beta", "delta"}},   // the last: nothing moves
        {"Delta", {"alpha", "beta", "gamma"}},
        {"epsilon", {"alpha", "beta", "delta", "gamma"}},  // unknown: no change
        {"", {"alpha", "beta", "delta", "gamma"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case deletes from the same four names, so the table is built anew. They arrive
        // unsorted and stand as alpha, beta, delta, gamma.
        ClearProjectTable(ProjectTable);
        for (const char* name : {"gamma", "alpha", "delta", "beta"})
            Add(name);
        DeleteProjectRecord(c.name);
        EXPECT_EQ(TableNames(ProjectTable), c.expected);
        // TearDown sees only the table of the last case, so each one is checked here as well.
        ExpectTableInvariants(ProjectTable);
    }
}

TEST_F(ProjectTableTest, DeleteTheOnlyProjectLeavesABlankTable) {
    Add("tools");
    DeleteProjectRecord("TOOLS");
    EXPECT_EQ(ProjectCount(), 0);
    EXPECT_FALSE(ProjectExists("tools"));
}

// CompareProjectNames gives 0 for these three names, so a second rule has to settle their order.
// The expected one follows the character codes: "O" (79) comes before "o" (111), hence TOOLS,
// Tools, tools.
TEST_F(ProjectTableTest, NamesEqualWithoutRegardToCaseTakeOneOrderWhateverTheirArrival) {
    for (const Names& arrival : {Names{"tools", "Tools", "TOOLS"}, Names{"TOOLS", "tools", "Tools"},
                                 Names{"Tools", "TOOLS", "tools"}}) {
        ClearProjectTable(ProjectTable);
        Add("a");
        for (const std::string& name : arrival)
            Add(name);
        Add("z");
        EXPECT_EQ(TableNames(ProjectTable), (Names{"a", "TOOLS", "Tools", "tools", "z"}));
    }
}

// Each text is longer than its field and made of a letter of its own, so both a wrong length and
// text running in from a neighbouring field would show.
TEST_F(ProjectTableTest, AddCutsTextsToTheirFields) {
    AddProjectRecord(std::string(60, 'n'), std::string(200, 'w'), std::string(130, 'r'),
                     SpecIgnored, std::string(140, 's'));
    const ProjectRecord& p = ProjectTable.Projects[0];
    EXPECT_EQ(p.Name, std::string(ProjectNameLimit, 'n'));
    EXPECT_EQ(p.WorkDir, std::string(ProjectDirLimit, 'w'));
    EXPECT_EQ(p.RcsDir, std::string(ProjectDirLimit, 'r'));
    EXPECT_EQ(p.FileSpecs, std::string(FileSpecsLimit, 's'));
}

TEST(CompareProjectNames, OrdersWithoutRegardToCase) {
    EXPECT_EQ(CompareProjectNames("Tools", "tOOLS"), 0);
    // By character codes alone "B" (66) would come before "a" (97), so this pair fails if case is
    // not ignored.
    EXPECT_LT(CompareProjectNames("alpha", "Beta"), 0);
    EXPECT_GT(CompareProjectNames("Beta", "alpha"), 0);
    EXPECT_LT(CompareProjectNames("tool", "TOOLS"), 0);  // a prefix sorts first
    EXPECT_GT(CompareProjectNames("b", ""), 0);
}

// A pattern needs a "*" and at least one more character. Then the parts from the first "." on must
// be equal in both; for main.c and *abc.c that is ".c" twice. Without a "." the extension is
// empty, and a lone "." in the pattern counts as empty too.
TEST(MatchFileSpec, ComparesExtensionsExactly) {
    struct Case {
        const char* file;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"main.c", "*.c", true},
        {"main.c", "*.C", false},       // case matters
        {"MAIN.C", "*.c", false},
        {"main.cpp", "*.c", false},     // same start, other length
        {"main.c", "*", false},         // a lone star is too short
        {"main.c", "", false},
        {"makefile", "*.", true},       // "*." is "no extension"
        {"makefile", "*", false},
        {"makefile", "*x", true},       // no "." after the star: no extension
        {"main.c", "*x", false},
        {"main.c", "x.c", false},       // must begin with "*"
        {"main.c", "*abc.c", true},     // what stands before the "." is ignored
        {"main.c", "*.*", false},       // "*" is no wildcard in the extension
        {"main.*", "*.*", true},
        {"main.?", "*.?", true},
        {"a.tar.gz", "*.tar.gz", true}, // the extension begins at the first "."
        {"a.tar.gz", "*.gz", false},
        {"", "*.c", false},
        {".c", "*.c", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchFileSpec(c.file, c.pattern), c.match) << c.file << " ~ " << c.pattern;
}

TEST(MatchFileSpecList, AnyPartMatchesAndPartsAreNotTrimmed) {
    struct Case {
        const char* file;
        const char* list;
        bool match;
    };
    const Case cases[] = {
        {"main.h", "*.c,*.h", true},
        {"main.c", "*.c,*.h", true},
        {"main.o", "*.c,*.h", false},
        {"main.h", "*.c,,*.h", true},       // a run of commas is one separator
        {"main.h", ",,*.c,,,*.h,", true},
        {"main.h", "*.c, *.h", false},      // " *.h" does not begin with "*"
        {"main.c", "*.c, *.h", true},
        {"main.c", "", false},
        {"main.c", ",,,", false},
        {"makefile", "*.c,*.", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchFileSpecList(c.file, c.list), c.match) << c.file << " ~ " << c.list;

    // Only the first 127 characters of a list count.
    std::string filler(FileSpecsLimit - 3, ',');
    // The filler is 124 commas, so "*.c" ends exactly at character 127. "*.cc" would end at 128
    // and is cut to "*.c", which does not match a.cc.
    EXPECT_TRUE(MatchFileSpecList("a.c", filler + "*.c"));
    EXPECT_FALSE(MatchFileSpecList("a.cc", filler + "*.cc"));
}

TEST(TrimBlanks, RemovesSpacesAndTabsAtBothEndsOnly) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {" *.c,*.h\t", "*.c,*.h"},
        {"\t \t*.c , *.h  \t", "*.c , *.h"},  // blanks inside stay
        {"*.c", "*.c"},
        {"", ""},
        {" \t  \t", ""},
        {"x", "x"},
        {"\tx", "x"},
        {std::string(130, 'a'), std::string(FileSpecsLimit, 'a')},
    };
    for (const Case& c : cases) {
        // TrimBlanks changes its argument in place; the copy keeps the input for the failure
        // message.
        std::string text = c.in;
        TrimBlanks(text);
        EXPECT_EQ(text, c.out) << "[" << c.in << "]";
    }
}

}  // namespace
