// Annotate with the real runner, the annotator and GNU RCS: the chosen
// revision in the report window, every line with the revision, author and
// date that last changed it; the work is done in the scratch directory,
// which is left as it was found, and the RCS file is never touched.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "operations/annotate.h"
#include "platform/help.h"
#include "services/dialog_services.h"
#include "tests/support/report_world.h"
#include "viewer/find.h"
#include "viewer/report_window.h"

namespace {

int OpenAnnotate(Ui& ui, std::function<void(Dialog&)> handler) {
    ui.onDialog("Annotate", std::move(handler));
    return ModalDialog(GetAppInstance(), "Annotate", 0, ANNOTATEDLGPROC);
}

// Checks each text in as its author on its day (revisions 1.1, 1.2, ...)
// and puts the RCS file into the project's RCS directory, after rcs with
// the options given, if any.
void Revisions(World& world, const std::string& name,
               const std::vector<std::tuple<std::string, const char*, const char*>>& revisions,
               const std::string& rcsOptions = "") {
    const std::string scratch = world.drives.root() + "/ci-" + name;
    std::filesystem::create_directories(scratch);
    for (const auto& [text, author, day] : revisions) {
        std::ofstream(scratch + "/" + name, std::ios::binary) << text;
        const std::string command = "cd '" + scratch + "' && ci -q -l -t-x -mm -w" + author + " -d'" + day +
                                    " 12:00:00Z' '" + name + "' </dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    if (!rcsOptions.empty()) {
        const std::string command = "cd '" + scratch + "' && rcs -q " + rcsOptions + " '" + name + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::filesystem::rename(scratch + "/" + name + ",v", world.rcsPath(name));
    std::filesystem::remove_all(scratch);
    DosFlushDirectoryCache();
}

// What the report window showed: its caption and its lines.
struct ReportSeen {
    bool opened = false;
    std::string caption;
    std::vector<std::string> lines;
};
void ExpectReport(Ui& ui, ReportSeen* seen) {
    ui.onDialog(ReportWindowTemplate, [seen](Dialog& r) {
        seen->opened = true;
        seen->caption = r.caption();
        for (const testdriver::ViewRow& row : r.rows(ReportTextId)) seen->lines.push_back(row.left);
        r.click(IDOK);
    });
}

TEST(Annotate, CommandLinesAndCaptions) {
    EXPECT_EQ(AnnotateCommandLine("1.4", "C:\\tools\\rcs\\a.c"),
              "harbel.pif annotate.tmp con: annotate -r1.4 C:\\tools\\rcs\\a.c");
    EXPECT_EQ(AnnotateCommandLine("", "C:\\my rcs\\-x.c"), "harbel.pif annotate.tmp con: annotate \"C:\\my rcs\\-x.c\"");
    EXPECT_EQ(AnnotateTitle("a.c", "1.4"), "Annotation of [a.c - revision 1.4]");
    EXPECT_EQ(AnnotateTitle("a.c", ""), "Annotation of [a.c - latest revision]");
}

TEST(Annotate, ShowsEachLineWithTheRevisionThatLastChangedIt) {
    const std::vector<std::string> head = {
        "1.2  bob  2024-03-02  zero",
        "1.1  ann  2024-03-01  one",
        "1.3  ann  2024-03-03  TWO",
    };
    struct Case {
        const char* what;
        const char* typed;  // nullptr: the proposed head revision
        bool doubleClick;
        const char* caption;
        std::vector<std::string> lines;
    } cases[] = {
        {"the head at once", nullptr, false, "Annotation of [a.c - revision 1.3]", head},
        {"an older revision", "1.2 x", false, "Annotation of [a.c - revision 1.2]",
         {"1.2  bob  2024-03-02  zero", "1.1  ann  2024-03-01  one", "1.1  ann  2024-03-01  two"}},
        {"no revision: the latest", "", false, "Annotation of [a.c - latest revision]", head},
        {"a double-click: the head", "1.1", true, "Annotation of [a.c - revision 1.3]", head},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.project("tools");
        Revisions(world, "a.c",
                  {{"one\ntwo\n", "ann", "2024-03-01"},
                   {"zero\none\ntwo\n", "bob", "2024-03-02"},
                   {"zero\none\nTWO\n", "ann", "2024-03-03"}});
        world.workFile("a.c", BaseTime, "local edits\n");
        const FileState working = StateOf(world, world.workPath("a.c"));
        const FileState rcsFile = StateOf(world, world.rcsPath("a.c"));
        ReportSeen report;
        Ui ui;
        const int result = OpenAnnotate(ui, [&](Dialog& d) {
            EXPECT_EQ(d.caption(), "Annotate an RCS file");
            d.select(AvailableList, "a.c");
            EXPECT_EQ(d.text(RevisionField), "1.3");
            if (c.typed) {
                d.clear(RevisionField);
                d.type(RevisionField, c.typed);
            }
            ExpectReport(ui, &report);
            if (c.doubleClick) d.doubleClick(AvailableList, "a.c");
            else d.click(IDOK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_TRUE(ui.messages().empty());
        ASSERT_TRUE(report.opened);
        EXPECT_EQ(report.caption, c.caption);
        EXPECT_EQ(report.lines, c.lines);
        EXPECT_EQ(StateOf(world, world.workPath("a.c")), working);
        EXPECT_EQ(StateOf(world, world.rcsPath("a.c")), rcsFile);
        EXPECT_EQ(Entries(world.drives.home() + "/tools/work"), (std::vector<std::string>{".keep", "a.c"}));
    }
}

// A long history whose annotation passes the viewer's limit many times
// over is shown whole and searched, without regard to case, to its last
// line and round from the top; a directory RCSTMP of the user's keeps what
// it held.
TEST(Annotate, ALongAnnotationIsShownWholeAndSearchedAndTheUsersScratchFilesStay) {
    World world;
    world.project("tools");
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + " of a long file\n";
    Revisions(world, "long.c", {{text, "ann", "2024-03-01"}, {text + "the end\n", "bob", "2024-03-02"}});
    const std::string scratch = world.drives.home() + "/tools/work/RCSTMP";
    std::filesystem::create_directory(scratch);
    std::ofstream(scratch + "/mine.txt") << "mine\n";
    DosFlushDirectoryCache();
    FindWhat.clear();
    FindMatchCase = false;
    std::vector<testdriver::ViewRow> rows;
    Ui ui;
    OpenAnnotate(ui, [&](Dialog& d) {
        ui.onDialog(ReportWindowTemplate, [&](Dialog& r) {
            rows = r.rows(ReportTextId);
            ui.onDialog(FindTemplate, [](Dialog& f) {
                f.type(FindWhatField, "BOB");
                f.click(IDOK);
            });
            r.key(ReportTextId, 'F', FCONTROL);
            EXPECT_EQ(r.selectedText(ReportTextId), "bob");
            EXPECT_GT(r.firstVisibleRow(ReportTextId), 4900u);
            ui.onMessage("Find reached the end and went on from the top.");
            r.key(ReportTextId, VK_F3);
            EXPECT_EQ(r.selectedText(ReportTextId), "bob");
            r.click(IDOK);
        });
        d.doubleClick(AvailableList, "long.c");
    });
    EXPECT_TRUE(ui.scriptDone());
    ASSERT_EQ(rows.size(), 5001u);
    EXPECT_EQ(rows[4999].left, "1.1  ann  2024-03-01  line 4999 of a long file");
    EXPECT_EQ(rows[5000].left, "1.2  bob  2024-03-02  the end");
    EXPECT_EQ(Entries(scratch), std::vector<std::string>{"mine.txt"});
}

// No annotation to show: why is said once, in the runner's words where it
// did not do the file, no report window opens, and nothing is left in the
// working directory.
TEST(Annotate, WhatCannotBeAnnotatedIsSaidAndNothingIsLeft) {
    struct Case {
        const char* what;
        const char* file;
        const char* revision;
        const char* message;
    } cases[] = {
        {"a revision that does not exist", "a.c", "7.7",
         "This file was not done:\na.c: annotate: co: C:\\tools\\rcs\\a.c: revision 7 absent"},
        {"a revision holding binary data", "b.c", "",
         "This file was not done:\nb.c: annotate: C:\\tools\\rcs\\b.c: the revision holds binary data: it has no "
         "lines to annotate"},
        {"a file kept as binary", "k.c", "", "k.c: annotate: C:\\tools\\rcs\\k.c: its revisions are binary"},
        {"an empty revision", "e.c", "", "The revision of C:\\tools\\rcs\\e.c has no lines to annotate."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.project("tools");
        Revisions(world, "a.c", {{"one\n", "ann", "2024-03-01"}});
        Revisions(world, "b.c", {{std::string("a\0b\n", 4), "ann", "2024-03-01"}});
        Revisions(world, "k.c", {{"text\n", "ann", "2024-03-01"}}, "-kb");
        Revisions(world, "e.c", {{"", "ann", "2024-03-01"}});
        Ui ui;
        OpenAnnotate(ui, [&](Dialog& d) {
            d.select(AvailableList, c.file);
            d.clear(RevisionField);
            d.type(RevisionField, c.revision);
            ui.onMessage(c.message);
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(Entries(world.drives.home() + "/tools/work"), (std::vector<std::string>{".keep"}));
    }
}

TEST(Annotate, HelpOpensItsTopic) {
    World world;
    world.project("tools").rcsFile("a.c");
    Ui ui;
    OpenAnnotate(ui, [&](Dialog& d) {
        d.click(IDHELP);
        EXPECT_EQ(HelpViewerTopicTitle(), "Annotate");
        WinHelp(0, "VERDEX.HLP", HELP_QUIT, 0);
        d.click(IDCANCEL);
    });
}

}  // namespace
