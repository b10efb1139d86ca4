// Diff's Side by side with the real runner and GNU RCS: the rows hold every
// change rcsdiff names on the same revisions and none it does not, in
// order and aligned; the window moves from change to change and finds;
// binary and equal texts are said; a comparison program of the settings
// gets the two files instead, and the copies go when it has ended.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "operations/compare_program.h"
#include "operations/diff.h"
#include "operations/diff_alignment.h"
#include "operations/side_by_side.h"
#include "operations/working_copies.h"
#include "settings/settings_file.h"
#include "tests/support/report_world.h"
#include "viewer/find.h"

namespace {

using testdriver::ViewRow;

// rcsdiff run by hand on the same revisions: the lines it takes away ("<")
// and the ones it brings ("> ").
struct HandDiff {
    std::vector<std::string> removed, added;
};
HandDiff RcsdiffByHand(const World& world, const std::string& name, const std::string& options) {
    // GNU RCS takes the project's bare-named file from a directory RCS.
    const std::string hand = world.drives.root() + "/by hand";
    std::filesystem::create_directories(hand + "/RCS");
    std::filesystem::copy_file(world.rcsPath(name), hand + "/RCS/" + name + ",v",
                               std::filesystem::copy_options::overwrite_existing);
    if (world.exists(world.workPath(name)))
        std::filesystem::copy_file(world.workPath(name), hand + "/" + name, std::filesystem::copy_options::overwrite_existing);
    const std::string out = world.drives.root() + "/hand.diff";
    const std::string command = "cd '" + hand + "' && rcsdiff -q " + options + " '" + name + "' > '" + out +
                                "' 2>/dev/null";
    // rcsdiff ends with 1 when the texts differ; 2 is trouble.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << command;
    HandDiff diff;
    std::ifstream in(out, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("< ", 0) == 0) diff.removed.push_back(line.substr(2));
        if (line.rfind("> ", 0) == 0) diff.added.push_back(line.substr(2));
    }
    return diff;
}

// A text's lines as diff counts them, and as a view shows them (no CR
// before the LF).
std::vector<std::string> ShownLines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string WithoutCr(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Every line of both texts once and in order; equal rows equal; the marked
// lines exactly what rcsdiff takes away and brings.
void ExpectRowsAsRcsdiffSays(const std::vector<ViewRow>& rows, const std::string& left, const std::string& right,
                             const HandDiff& hand) {
    std::vector<std::string> leftShown, rightShown, removed, added;
    for (const ViewRow& row : rows) {
        if (row.leftLine >= 0) leftShown.push_back(row.left);
        if (row.rightLine >= 0) rightShown.push_back(row.right);
        if (row.mark == DIFF_SAME) {
            EXPECT_EQ(row.left, row.right) << "an equal row that is not";
            EXPECT_TRUE(row.leftLine >= 0 && row.rightLine >= 0);
            continue;
        }
        if (row.leftLine >= 0) removed.push_back(row.left);
        if (row.rightLine >= 0) added.push_back(row.right);
    }
    EXPECT_EQ(leftShown, ShownLines(left));
    EXPECT_EQ(rightShown, ShownLines(right));
    std::vector<std::string> handRemoved, handAdded;
    for (const std::string& line : hand.removed) handRemoved.push_back(WithoutCr(line));
    for (const std::string& line : hand.added) handAdded.push_back(WithoutCr(line));
    EXPECT_EQ(removed, handRemoved) << "a change not shown, or one invented";
    EXPECT_EQ(added, handAdded) << "a change not shown, or one invented";
}

std::string Numbered(int from, int to, const std::string& tail = "") {
    std::string text;
    for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + tail + "\n";
    return text;
}

// Opens Diff on a.c with the fields, presses Side by side and hands the
// window to the handler.
// A message the press gives may be expected instead of the window.
void SideBySide(Ui& ui, const std::string& one, const std::string& two, std::function<void(Dialog&)> handler,
                const std::string& message = "") {
    OpenDiff(ui, [&](Dialog& d) {
        d.select(AvailableList, "a.c");
        d.clear(RevisionOneField);
        d.type(RevisionOneField, one);
        d.type(RevisionTwoField, two);
        if (!message.empty()) ui.onMessage(message);
        if (handler) ui.onDialog(SideBySideTemplate, handler);
        d.click(SideBySideButton);
        EXPECT_TRUE(d.isOpen()) << "Diff stays open for another comparison";
        d.click(IDCANCEL);
    });
}

TEST(SideBySide, TheRowsHoldEveryChangeRcsdiffNamesAndNoOther) {
    const std::string longLine(100000, 'x');
    struct Case {
        const char* what;
        std::string first, second;
    } cases[] = {
        {"a change inside", Numbered(1, 20), Numbered(1, 9) + "changed\nand more\n" + Numbered(11, 20)},
        {"added at the start, removed at the end", Numbered(1, 10), "new first\n" + Numbered(1, 7)},
        {"several changes of every kind", Numbered(1, 30),
         Numbered(1, 3) + "three and a half\n" + Numbered(4, 10) + Numbered(13, 20) + "20 again\n" + Numbered(22, 30)},
        {"no line end at the end", "a\nb\nc", "a\nB\nc"},
        {"CR LF against LF", Numbered(1, 5, "\r"), Numbered(1, 5)},
        {"a line of 100,000 characters", "short\n" + longLine + "\nend\n", "short\n" + longLine + "y\nend\n"},
        {"everything new", "", Numbered(1, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.project("tools");
        CheckedInRevisions(world, "a.c", {c.first, c.second});
        const HandDiff hand = RcsdiffByHand(world, "a.c", "-r1.1 -r1.2");
        ASSERT_FALSE(hand.removed.empty() && hand.added.empty());
        const std::vector<std::string> workEntries = Entries(world.drives.home() + "/tools/work");
        std::vector<ViewRow> rows;
        Ui ui;
        SideBySide(ui, "1.1", "1.2", [&](Dialog& s) {
            EXPECT_EQ(s.caption(), "Side by side: [a.c 1.1 - 1.2]");
            EXPECT_EQ(s.text(LeftLabel), "Revision 1.1");
            EXPECT_EQ(s.text(RightLabel), "Revision 1.2");
            rows = s.rows(SideBySideView);
            s.click(IDOK);
        });
        EXPECT_TRUE(ui.scriptDone());
        ExpectRowsAsRcsdiffSays(rows, c.first, c.second, hand);
        EXPECT_EQ(Entries(world.drives.home() + "/tools/work"), workEntries) << "a copy or report was left";
    }
}

// The latest revision, or the one given, against the working file, which
// the comparison leaves as it was.
TEST(SideBySide, ARevisionAgainstTheWorkingFile) {
    for (const char* one : {"", "1.1"}) {
        SCOPED_TRACE(one);
        World world;
        world.project("tools");
        CheckedInRevisions(world, "a.c", {Numbered(1, 5), Numbered(1, 6)});
        std::filesystem::remove(world.workPath("a.c"));
        world.workFile("a.c", BaseTime, Numbered(2, 6) + "edited\n");
        const FileState working = StateOf(world, world.workPath("a.c"));
        const HandDiff hand = RcsdiffByHand(world, "a.c", *one ? "-r1.1" : "");
        const std::string revision = *one ? Numbered(1, 5) : Numbered(1, 6);
        std::vector<ViewRow> rows;
        Ui ui;
        SideBySide(ui, one, "", [&](Dialog& s) {
            EXPECT_EQ(s.text(LeftLabel), *one ? "Revision 1.1" : "Revision 1.2");
            EXPECT_EQ(s.text(RightLabel), "Working file a.c");
            EXPECT_EQ(s.caption(), std::string("Side by side: [a.c ") + (*one ? "1.1" : "1.2") + " - working file]");
            rows = s.rows(SideBySideView);
            s.click(IDOK);
        });
        EXPECT_TRUE(ui.scriptDone());
        ExpectRowsAsRcsdiffSays(rows, revision, Numbered(2, 6) + "edited\n", hand);
        EXPECT_EQ(StateOf(world, world.workPath("a.c")), working);
    }
}

// The window opens at the first change; Alt+Down, Alt+Up and the Changes
// menu move among them, say where, and beep at either end; Find looks in
// both columns.
TEST(SideBySide, KeysMoveFromChangeToChangeAndFindLooksInBothTexts) {
    World world;
    world.project("tools");
    std::string second = Numbered(1, 200);
    second.replace(second.find("line 50\n"), 8, "line fifty\n");
    second.replace(second.find("line 150\n"), 9, "line 150 changed\n");
    CheckedInRevisions(world, "a.c", {Numbered(1, 200), second});
    FindWhat.clear();
    Ui ui;
    SideBySide(ui, "1.1", "1.2", [&](Dialog& s) {
        EXPECT_EQ(s.text(ChangeStatus), "Change 1 of 2.");
        EXPECT_LE(s.firstVisibleRow(SideBySideView), 49u);
        s.key(SideBySideView, VK_DOWN, FALT);
        EXPECT_EQ(s.text(ChangeStatus), "Change 2 of 2.");
        const std::size_t top = s.firstVisibleRow(SideBySideView);
        EXPECT_TRUE(top <= 149 && top + 5 > 149 - 20) << top;
        s.key(IDOK, VK_DOWN, FALT);  // whichever control has the focus
        EXPECT_EQ(s.text(ChangeStatus), "Change 2 of 2.") << "there is none after the last";
        ui.menu(s.hwnd(), "&Changes", "&Previous change");
        EXPECT_EQ(s.text(ChangeStatus), "Change 1 of 2.");
        ui.onDialog(FindTemplate, [](Dialog& f) {
            f.type(FindWhatField, "LINE 150");
            f.click(IDOK);
        });
        s.key(SideBySideView, 'F', FCONTROL);
        EXPECT_EQ(s.selectedText(SideBySideView), "line 150");
        s.key(SideBySideView, VK_F3);
        EXPECT_EQ(s.selectedText(SideBySideView), "line 150") << "the right column's, after the left one's";
        ui.onMessage("Find reached the end and went on from the top.");
        s.key(SideBySideView, VK_F3);
        s.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
}

TEST(SideBySide, EqualBinaryAndMissingTextsAreSaid) {
    struct Case {
        const char* what;
        std::string first, second;
        const char* one;
        const char* two;
        const char* message;
    } cases[] = {
        {"equal revisions", "same\n", "same\n", "1.1", "1.2",
         "Revision 1.1 and 1.2 of C:\\tools\\rcs\\a.c compare equal."},
        {"binary revisions", std::string("\x7f" "ELF\0\1\2", 7), std::string("\x7f" "ELF\0\1\3", 7), "1.1", "1.2",
         "The two texts of C:\\tools\\rcs\\a.c differ; they are binary"},
        {"a revision the file lacks", "a\n", "b\n", "1.1", "9.9", "This file was not done:\na.c: co: C:\\tools\\rcs\\a.c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.project("tools");
        CheckedInRevisions(world, "a.c", {c.first, c.second});
        const std::vector<std::string> workEntries = Entries(world.drives.home() + "/tools/work");
        Ui ui;
        SideBySide(ui, c.one, c.two, nullptr, c.message);
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_EQ(Entries(world.drives.home() + "/tools/work"), workEntries);
    }
}

TEST(SideBySide, TheAlignmentTakesOnlyDifferencesThatFitTheTexts) {
    const std::string left = "a\nb\nc\n", right = "a\nB\nc\n";
    struct Case {
        const char* differences;
        bool fits;
    } cases[] = {
        {"2c2\n< b\n---\n> B\n", true},
        {"2c2\n< x\n---\n> B\n", false},        // quotes a line the text does not have
        {"3c3\n< c\n---\n> B\n", false},        // at the wrong place: the rows before differ
        {"2c2\n< b\n---\n> B\n4d3\n< d\n", false},  // beyond the text
        {"", false},                            // the texts are not equal
        {"2x2\n", false},
        {"Binary files a and b differ\n", false},
    };
    for (const Case& c : cases) {
        std::vector<DIFFBLOCK> blocks;
        EXPECT_EQ(AlignDifferences(c.differences, left, right, &blocks), c.fits) << c.differences;
    }
    std::vector<DIFFBLOCK> blocks;
    ASSERT_TRUE(AlignDifferences("0a1\n> new\n3d3\n< c\n\\ No newline at end of file\n", "a\nb\nc", "new\na\nb\n", &blocks));
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].kind, DIFF_ADDED);
    EXPECT_EQ(blocks[1].kind, DIFF_SAME);
    EXPECT_EQ(blocks[2].kind, DIFF_REMOVED);
    EXPECT_EQ(ChangeStatusText(-1, 3, "CR LF", "LF"),
              "3 changes. Line ends differ: CR LF on the left, LF on the right.");
    EXPECT_EQ(ChangeStatusText(0, 1, "LF", "LF"), "Change 1 of 1.");
}

// The program's words as the setting gives them: a path with blanks needs
// quotes only when words follow that could be read as part of it; every
// word, and each file, stays one argument.
TEST(ComparisonProgramWords, AProgramItsOwnWordsAndTheTwoFiles) {
    testdriver::TempDrives drives;
    const std::string program = drives.root() + "/my tools/compare it";
    std::filesystem::create_directories(drives.root() + "/my tools");
    std::ofstream(program) << "#!/bin/sh\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string left = "/tmp/a b/1.1_a.c", right = "/tmp/a b/a.c";
    using Words = std::vector<std::string>;
    struct Case {
        std::string setting;
        Words words;
    } cases[] = {
        {program, {program}},
        {"  " + program + "  ", {program}},
        {program + " --wait -x", {program, "--wait", "-x"}},
        {"\"" + program + "\" \"two words\" -y", {program, "two words", "-y"}},
        {"sh -c", {"sh", "-c"}},
        {"no-such-program --flag", {"no-such-program", "--flag"}},
    };
    for (const Case& c : cases) {
        Words want = c.words;
        want.push_back(left);
        want.push_back(right);
        EXPECT_EQ(CompareProgramWords(c.setting, left, right), want) << c.setting;
    }
}

// A comparison program of the settings: started without a shell on the two
// files, a name with blanks and words of its own kept as written; the
// copies stay while it runs and go once it has ended.
class ComparisonProgram : public ::testing::Test {
protected:
    void SetUp() override {
        world.project("tools");
        CheckedInRevisions(world, "a.c", {"one\n", "two\n"});
        directory = world.drives.root() + "/my tools";
        std::filesystem::create_directories(directory);
        log = world.drives.root() + "/program.log";
        fifo = world.drives.root() + "/hold";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // It writes down what it was given and what the files held, then
        // waits until the test lets it end.
        std::ofstream(directory + "/compare it")
            << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" + log + ".part'\n"
            << "for a in \"$@\"; do if [ -f \"$a\" ]; then cat \"$a\"; fi; done >> '" + log + ".part'\n"
            << "mv '" + log + ".part' '" + log + "'\nread line < '" + fifo + "'\n";
        std::filesystem::permissions(directory + "/compare it", std::filesystem::perms::owner_all);
    }
    std::string scratch() const { return world.drives.home() + "/tools/work/RCSTMP"; }
    bool logWritten() {
        for (int i = 0; i < 500 && !world.exists(log); ++i) testdriver::Pump(10);
        return world.exists(log);
    }
    void letItEnd() { std::ofstream(fifo) << "go\n"; }
    World world;
    std::string directory, log, fifo;
};

TEST_F(ComparisonProgram, GetsTheTwoFilesAndItsCopiesGoWhenItEnds) {
    Settings.CompareProgram = directory + "/compare it --wait -x";
    Ui ui;
    SideBySide(ui, "1.1", "1.2", nullptr);  // no window of the program's own
    ASSERT_TRUE(logWritten());
    const std::string seen = world.read(log);
    EXPECT_EQ(seen, "[--wait]\n[-x]\n[" + scratch() + "/1.1_a.c]\n[" + scratch() + "/1.2_a.c]\none\ntwo\n");
    EXPECT_TRUE(world.exists(scratch() + "/1.1_a.c")) << "the copies went while the program runs";
    // The program's files are the user's to keep until it ends: the next
    // recovery leaves them.
    RecoverLeftovers(0, CurrentWorkDir);
    EXPECT_TRUE(world.exists(scratch() + "/1.2_a.c"));
    letItEnd();
    for (int i = 0; i < 400 && world.exists(scratch()); ++i) testdriver::Pump(10);
    EXPECT_FALSE(world.exists(scratch())) << "the copies and the scratch directory were left";
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ComparisonProgram, AWholeNameWithBlanksAndTheWorkingFile) {
    Settings.CompareProgram = directory + "/compare it";
    Ui ui;
    SideBySide(ui, "", "", nullptr);
    ASSERT_TRUE(logWritten());
    EXPECT_EQ(world.read(log), "[" + scratch() + "/head_a.c]\n[" + world.workPath("a.c") + "]\ntwo\ntwo\n");
    letItEnd();
}

// Quillmark gone before the comparison program: what it was given stays
// recorded, and the recovery of the next start removes it once the program
// has ended, not before. (Without the message loop the program's own watch
// never looks here; only the recovery does.)
TEST_F(ComparisonProgram, TheNextStartRemovesWhatAnEndedProgramWasGiven) {
    Settings.CompareProgram = "\"" + directory + "/compare it\" --once";
    Ui ui;
    SideBySide(ui, "1.1", "1.2", nullptr);
    ASSERT_TRUE(logWritten());
    EXPECT_EQ(world.read(log).rfind("[--once]\n", 0), 0u);
    RecoverLeftovers(0, CurrentWorkDir);
    EXPECT_TRUE(world.exists(scratch() + "/1.1_a.c")) << "removed while the program still runs";
    letItEnd();
    for (int i = 0; i < 500 && world.exists(scratch()); ++i) {
        usleep(10000);
        RecoverLeftovers(0, CurrentWorkDir);
    }
    EXPECT_FALSE(world.exists(scratch()));
}

TEST_F(ComparisonProgram, AMissingProgramIsNamedAndTheWindowOpensInstead) {
    Settings.CompareProgram = directory + "/no such program --flag";
    Ui ui;
    bool shown = false;
    SideBySide(
        ui, "1.1", "1.2",
        [&](Dialog& s) {
            shown = s.rows(SideBySideView).size() == 1;
            s.click(IDOK);
        },
        "Cannot start the comparison program \"" + directory + "/no such program --flag\" named in the Display preferences");
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(world.exists(scratch()));
}

}  // namespace
