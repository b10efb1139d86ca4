// Revisions of 8 and 16 numbers, as branches of branches get them from GNU
// RCS, through every dialog that proposes or takes a revision: the whole
// revision in the field and on the tool's command line, and the tool's own
// word where it refuses one.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/checkout.h"
#include "operations/contents.h"
#include "operations/delete_revision.h"
#include "operations/diff.h"
#include "operations/lock.h"
#include "operations/lock_list.h"
#include "runner/file_operations.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/hostile_world.h"
#include "tests/support/report_world.h"
#include "viewer/text_viewer.h"

namespace {

const std::string Eight = "1.2.4.3.2.1.2.1";
const std::string Sixteen = "1.2.4.3.2.1.2.1.1.1.1.1.1.1.1.1";
constexpr const char* RcsPath = "C:\\tools\\rcs\\a.c";

std::string TextOf(const std::string& revision) { return "text of " + revision + "\n"; }

// An RCS file made by GNU RCS whose branches nest from 1.2 down to Eight and
// on to Sixteen, each revision's text naming it, with the given default
// branch. No working file.
void NestedBranches(World& world, const std::string& name, const std::string& defaultBranch) {
    const std::string scratch = world.drives.root() + "/ci-" + name;
    std::filesystem::create_directories(scratch + "/RCS");
    std::string script = "cd '" + scratch + "' && printf 'text of 1.1\\n' > " + name + " && ci -q -t-x -u " + name;
    // Each step checks out the revision before, locked, and checks in on the
    // number given: a branch number (odd count) starts the branch with .1.
    std::string previous = "1.1";
    std::vector<std::string> steps = {"1.2", "1.2.4", "1.2.4.2", "1.2.4.3", "1.2.4.3.2", "1.2.4.3.2.1.2"};
    for (std::string more = Eight; more.size() < Sixteen.size(); more += ".1.1") steps.push_back(more + ".1");
    for (const std::string& step : steps) {
        const bool branch = std::count(step.begin(), step.end(), '.') % 2 == 0;
        const std::string made = branch ? step + ".1" : step;
        script += " && co -q -l -r" + previous + " " + name + " && printf 'text of " + made + "\\n' > " + name +
                  " && ci -q -f -m'" + made + "' -r" + step + " -u " + name;
        previous = made;
    }
    script += " && rcs -q -b" + defaultBranch + " " + name + " && rm -f " + name + " </dev/null";
    ASSERT_EQ(previous, Sixteen);
    ASSERT_EQ(std::system(script.c_str()), 0) << script;
    std::filesystem::rename(scratch + "/RCS/" + name + ",v", world.rcsPath(name));
    std::filesystem::remove_all(scratch);
    DosFlushDirectoryCache();
}

struct LongRevisionWorld : World {
    LongRevisionWorld() {
        project("tools");
        Settings.ConfirmEmptySuggest = 0;
        Settings.DefLockCheckout = 0;
        Settings.ConfirmDel = 1;
        Settings.PauseAfterRCS = 0;
        setenv("LOGNAME", "tester", 1);
        setenv("USER", "tester", 1);
        // The capture's own files and the runners' private directories.
        std::filesystem::create_directories(drives.root() + "/" + Capture::OwnDirectory);
        std::filesystem::create_directories(drives.root() + "/tmp");
    }
};

// Every word the RCS tool itself was given, over all its runs (the tools'
// scripts hand their words on to the program "rcs").
std::vector<std::string> ToolWords(const Seen& seen) {
    std::vector<std::string> words;
    for (const ProgramRun& run : seen.programs)
        if (std::filesystem::path(run.program).filename() == "rcs")
            words.insert(words.end(), run.arguments.begin(), run.arguments.end());
    return words;
}

void ExpectToolGot(const Seen& seen, const std::vector<std::string>& expected) {
    const std::vector<std::string> words = ToolWords(seen);
    for (const std::string& word : expected)
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word << "\n" << seen.console;
}

// A default branch whose latest revision has 8 or 16 numbers is what the
// dialogs propose, as a check-out without -r gives it.
TEST(LongRevisions, TheDialogsProposeTheDefaultBranchsLatestRevision) {
    LongRevisionWorld world;
    NestedBranches(world, "a.c", "1.2.4.3.2.1.2");
    NestedBranches(world, "b.c", "1.2.4.3.2.1.2.1.1.1.1.1.1.1.1");
    Ui ui;
    const struct {
        const char* templateName;
        DLGPROC procedure;
    } dialogs[] = {{"Diff", DIFFDLGPROC}, {"Contents", CONTENTSDLGPROC}, {"DeleteRevision", DELETEREVISIONDLGPROC}};
    for (const auto& dialog : dialogs) {
        OpenOperation(ui, dialog.templateName, dialog.procedure, [&](Dialog& d) {
            d.select(AvailableList, "a.c");
            EXPECT_EQ(d.text(RevisionField), Eight) << dialog.templateName;
            d.select(AvailableList, "b.c");
            EXPECT_EQ(d.text(RevisionField), Sixteen) << dialog.templateName;
            EXPECT_TRUE(d.enabled(IDOK)) << dialog.templateName;
            d.click(IDCANCEL);
        });
    }
    // A double-click in Contents shows it at once.
    ViewerSeen seen;
    OpenContents(ui, [&](Dialog& d) {
        ExpectViewer(ui, &seen);
        d.doubleClick(AvailableList, "b.c");
    });
    EXPECT_EQ(seen.caption, "Contents of [C:\\tools\\rcs\\b.c - revision " + Sixteen + "]");
    EXPECT_EQ(seen.text, "text of " + Sixteen + "\r\n");
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_TRUE(ui.scriptDone());
}

// Check out and Lock take a typed revision whole; one GNU RCS refuses gets
// its own message, naming the whole revision.
TEST(LongRevisions, CheckOutAndLockHandTheToolTheWholeRevision) {
    LongRevisionWorld world;
    NestedBranches(world, "a.c", "1.2.4.3.2.1.2");
    const std::string absent = Sixteen + ".5";
    auto locks = [&] {
        DosFlushDirectoryCache();
        return *ReadLockLine(RcsPath);
    };
    Ui ui;
    Capture capture(world);
    auto checkOut = [&](const std::string& revision) {
        OpenCheckOut(ui, [&](Dialog& d) {
            EXPECT_EQ(d.items(SelectedList), Items{"a.c"});
            d.click(LockBox);
            d.type(RevisionField, revision);
            EXPECT_EQ(d.text(RevisionField), revision);
            // Said once the console has closed, in co's words.
            if (revision == absent) ui.onMessage("This file was not done:\na.c: co: C:\\tools\\rcs\\a.c: ");
            d.click(IDOK);
        });
    };
    checkOut(absent);
    EXPECT_FALSE(world.exists(world.workPath("a.c")));
    checkOut(Sixteen);
    EXPECT_EQ(world.read(world.workPath("a.c")), TextOf(Sixteen));
    EXPECT_EQ(locks(), "tester:" + Sixteen + "; strict");

    auto lock = [&](bool lockIt, const std::string& revision) {
        OpenOperation(ui, "Lock", LOCKSDLGPROC, [&](Dialog& d) {
            d.doubleClick(AvailableList, "a.c");
            if (lockIt) d.click(LockRadio);
            d.type(RevisionField, revision);
            EXPECT_EQ(d.text(RevisionField), revision);
            d.click(IDOK);
        });
    };
    lock(false, Sixteen);
    EXPECT_EQ(locks(), UnlockedText);
    lock(true, Eight);
    EXPECT_EQ(locks(), "tester:" + Eight + "; strict");
    ViewerSeen list;
    OpenOperation(ui, "LockList", LOCKLISTDLGPROC, [&](Dialog& d) {
        d.click(SelectAllButton);
        ExpectViewer(ui, &list);
        d.click(IDOK);
    });
    EXPECT_EQ(list.text, "         a.c: tester:" + Eight + "; strict\r\n");

    const Seen seen = capture.finish();
    EXPECT_NE(seen.console.find("no side branches present for " + Sixteen + "\n"), std::string::npos)
        << seen.console;
    ExpectToolGot(seen, {"-r" + absent, "-r" + Sixteen, "-u" + Sixteen, "-l" + Eight});
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.scriptDone());
}

// Diff, Contents and Delete revision take typed revisions whole.
TEST(LongRevisions, DiffContentsAndDeleteRevisionHandTheToolTheWholeRevision) {
    LongRevisionWorld world;
    NestedBranches(world, "a.c", "1.2.4.3.2.1.2");
    Ui ui;
    Capture capture(world);
    ViewerSeen report, contents;
    OpenDiff(ui, [&](Dialog& d) {
        d.select(AvailableList, "a.c");
        d.type(RevisionTwoField, Sixteen);
        EXPECT_EQ(d.text(RevisionTwoField), Sixteen);
        ExpectViewer(ui, &report);
        d.click(IDOK);
    });
    // rcsdiff's header lines above the differences name both revisions whole.
    const std::string differences = "1c1\r\n< text of " + Eight + "\r\n---\r\n> text of " + Sixteen + "\r\n";
    ASSERT_GE(report.text.size(), differences.size());
    EXPECT_EQ(report.text.substr(report.text.size() - differences.size()), differences);
    EXPECT_NE(report.text.find("retrieving revision " + Sixteen + "\r\n"), std::string::npos) << report.text;
    EXPECT_EQ(report.caption, "Diff report of [a.c " + Eight + " - " + Sixteen + "]");
    OpenContents(ui, [&](Dialog& d) {
        d.select(AvailableList, "a.c");
        d.clear(RevisionField);
        d.type(RevisionField, Sixteen);
        ExpectViewer(ui, &contents);
        d.click(IDOK);
    });
    EXPECT_EQ(contents.text, "text of " + Sixteen + "\r\n");
    OpenOperation(ui, "DeleteRevision", DELETEREVISIONDLGPROC, [&](Dialog& d) {
        d.select(AvailableList, "a.c");
        d.clear(RevisionField);
        d.type(RevisionField, Sixteen);
        ui.onMessage("Delete revision " + Sixteen + " of RCS file a.c?", IDYES);
        d.click(IDOK);
    });
    const std::string rcsFile = world.read(world.rcsPath("a.c"));
    EXPECT_EQ(rcsFile.find("\n" + Sixteen + "\ndate"), std::string::npos) << "not deleted";
    const std::string fourteen = Sixteen.substr(0, Sixteen.size() - 4);
    EXPECT_NE(rcsFile.find("\n" + fourteen + "\ndate"), std::string::npos) << "the one before it went too";

    const Seen seen = capture.finish();
    ExpectToolGot(seen, {"-r" + Eight, "-r" + Sixteen, "-o" + Sixteen});
    EXPECT_TRUE(ui.scriptDone());
}

}  // namespace
