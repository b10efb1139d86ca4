// Through the dialogs with the real runner and GNU RCS.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/checkin.h"
#include "operations/checkout.h"
#include "settings/settings_file.h"
#include "tests/support/world.h"

namespace {

// rlog of an RCS file of the project (kept without a suffix, as the runner
// hands it to the tools).
std::string Rlog(const World& world, const std::string& name) {
    // The copy lies outside the project, so the dialogs do not list it. It may be there from an
    // earlier call for the same file, hence the overwriting.
    std::string copy = world.drives.root() + "/rlog-" + name + ",v";
    std::filesystem::copy_file(world.rcsPath(name), copy,
                               std::filesystem::copy_options::overwrite_existing);
    std::string output;
    // Error output is read too, so that a failing rlog explains itself in the test's message.
    if (std::FILE* pipe = popen(("rlog '" + copy + "' 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// Asks the DOS layer for the time, because that is where the dialogs look, and drops the cached
// directory first since a run has just written the file. DOS file times go in steps of two
// seconds, so callers add 2 to make a working file newer.
std::time_t RcsTime(const std::string& name) {
    DosFlushDirectoryCache();
    DosFileInfo info;
    DosStat("C:\\tools\\rcs\\" + name, &info);
    return info.writeTime;
}

// The owner's write bit tells how RCS left a working file: writable when it was checked in or out
// with a lock, read-only without one.
bool Writable(const std::string& hostPath) {
    auto perms = std::filesystem::status(hostPath).permissions();
    return (perms & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
}

// After a run nothing just checked in or out is offered again: Check in
// lists no newer file (and falls into New mode with only new files), Check
// out finds nothing missing or older.
void ExpectNothingSuggested(const Items& newFiles) {
    // Both dialogs are left with Cancel, so this check can stand between two steps without
    // changing the project.
    Ui ui;
    OpenCheckIn(ui, [&](Dialog& d) {
        EXPECT_TRUE(d.checked(NewCheckBox));
        EXPECT_EQ(d.items(AvailableList), newFiles);
        d.click(IDCANCEL);
    });
    // Scripted before Check out is opened, because the message comes during the opening, ahead of
    // the handler.
    ui.onMessage("No files need to be checked out.");
    OpenCheckOut(ui, [](Dialog& d) {
        EXPECT_EQ(d.items(SelectedList), Items{});
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
}

// The steps build on each other: main.c becomes 1.1 and then 1.2, is fetched again at 1.2, and at
// last goes back to 1.1. util.c stays at 1.1 and shows that files not chosen are left alone.
TEST(EndToEnd, NewProjectCheckedInEditedCheckedInAndOut) {
    World world;
    world.project("tools");
    const std::time_t past = BaseTime;
    world.workFile("main.c", past, "int main() { return 0; }\n");
    world.workFile("util.c", past, "util\n");

    // 1. New files, with a description, kept locked.
    {
        Ui ui;
        int result = OpenCheckIn(ui, [](Dialog& d) {
            // No RCS file exists yet, so there is nothing newer to suggest and the dialog starts
            // in New mode.
            ASSERT_TRUE(d.checked(NewCheckBox));
            EXPECT_EQ(d.items(AvailableList), (Items{"main.c", "util.c"}));
            d.click(SelectAllButton);
            d.type(CommentField, "Tools for the build.");
            EXPECT_TRUE(d.checked(LockAfterCheckInBox));
            d.click(IDOK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(ui.messages().empty());
    }
    ASSERT_TRUE(world.exists(world.rcsPath("main.c")));
    ASSERT_TRUE(world.exists(world.rcsPath("util.c")));
    // The run's own files in the working directory have to be gone afterwards, or the next Check
    // in would offer them as new files.
    EXPECT_FALSE(world.exists(world.workPath("ci.fil")));
    EXPECT_FALSE(world.exists(world.workPath("ci.txt")));
    EXPECT_NE(Rlog(world, "main.c").find("Tools for the build."), std::string::npos);
    // Checked in with the lock kept, so the user can go on editing the file.
    EXPECT_TRUE(Writable(world.workPath("main.c")));
    ExpectNothingSuggested({});

    // 2. An edit, checked in unlocked with a comment and a symbolic name.
    world.workFile("main.c", RcsTime("main.c") + 2, "int main() { return 1; }\n");
    {
        Ui ui;
        OpenCheckIn(ui, [&](Dialog& d) {
            EXPECT_FALSE(d.checked(NewCheckBox));
            EXPECT_EQ(d.items(SelectedList), Items{"main.c"});
            EXPECT_EQ(d.items(AvailableList), Items{"util.c"});
            // The leading blanks and the second word have to be dropped: the log below shows rel1
            // at 1.2.
            d.type(SymbolicNameField, "  rel1 more");
            d.click(LockAfterCheckInBox);
            // Quotes, a variable, a semicolon, backquotes, an ampersand, a percent sign and a
            // backslash: a shell or a command line could change any of them. The log has to show
            // them as they were typed.
            d.type(CommentField, "Fix: \"quotes\" $HOME; `x` & 100% \\n");
            d.key(CommentField, VK_RETURN);
            // A line holding only a dot ends a message that ci reads from its input. The last line
            // must reach the log all the same.
            d.type(CommentField, ".");
            d.key(CommentField, VK_RETURN);
            d.type(CommentField, "last line");
            // The edit field keeps line ends as CR LF; the log is expected with plain LF.
            EXPECT_EQ(d.text(CommentField), "Fix: \"quotes\" $HOME; `x` & 100% \\n\r\n.\r\nlast line");
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.messages().empty());
    }
    std::string log = Rlog(world, "main.c");
    EXPECT_NE(log.find("head: 1.2"), std::string::npos) << log;
    EXPECT_NE(log.find("rel1: 1.2"), std::string::npos) << log;
    EXPECT_NE(log.find("Fix: \"quotes\" $HOME; `x` & 100% \\n\n.\nlast line\n"),
              std::string::npos)
        << log;
    // LockAfterCheckInBox was on at first and the click turned it off, so the file comes back
    // read-only.
    EXPECT_FALSE(Writable(world.workPath("main.c")));
    ExpectNothingSuggested({});

    // 3. A missing working file, checked out locked at the head revision.
    std::filesystem::remove(world.workPath("main.c"));
    // The file was removed past the DOS layer, so without this the cached listing could still show
    // it as present.
    DosFlushDirectoryCache();
    {
        Ui ui;
        OpenCheckOut(ui, [](Dialog& d) {
            // util.c is there and not older than its RCS file, so only the missing file is
            // suggested.
            EXPECT_EQ(d.items(SelectedList), Items{"main.c"});
            EXPECT_TRUE(d.checked(LockBox));
            d.type(RevisionField, "   ");  // blanks: no revision option at all
            d.click(IDOK);
        });
    }
    EXPECT_EQ(world.read(world.workPath("main.c")), "int main() { return 1; }\n");
    EXPECT_TRUE(Writable(world.workPath("main.c")));
    EXPECT_FALSE(world.exists(world.workPath("co.fil")));
    ExpectNothingSuggested({});

    // 4. An earlier revision over a changed working file, unlocked, forced.
    world.workFile("main.c", RcsTime("main.c"), "local edits\n");
    // Both texts differ from the RCS files but carry their times. Suggestions go by time, so
    // neither file counts as older and the message below is expected on opening.
    world.workFile("util.c", RcsTime("util.c"), "util edits\n");
    {
        Ui ui;
        ui.onMessage("No files need to be checked out.");
        OpenCheckOut(ui, [](Dialog& d) {
            d.doubleClick(AvailableList, "main.c");
            // Lock is on when the dialog opens, as step 3 saw, so this click turns it off.
            d.click(LockBox);
            // The working file is still writable from the locked check-out, and co does not simply
            // write over a writable file; forcing is what lets 1.1 replace the local edits.
            d.click(ForceCheckOutBox);
            d.type(RevisionField, " 1.1 x");
            d.click(IDOK);
        });
        EXPECT_EQ(ui.messages().size(), 1u);
    }
    // Revision 1.1 returns 0 and 1.2 returns 1, so the text tells which one was fetched.
    EXPECT_EQ(world.read(world.workPath("main.c")), "int main() { return 0; }\n");
    EXPECT_FALSE(Writable(world.workPath("main.c")));
    // util.c had been edited too but was not chosen; force applies only to the chosen files.
    EXPECT_EQ(world.read(world.workPath("util.c")), "util edits\n");
}

// The lists show names in lower case; the host's files keep theirs, and
// a name may hold a blank or begin with "-".
TEST(EndToEnd, NamesWithCapitalsBlanksAndDashesRoundTrip) {
    World world;
    world.project("tools");
    const char* const names[] = {"Makefile", "my file.c", "-dash.c"};
    // The text holds the file's name and a revision count, so a mix-up between files or revisions
    // would show in the content.
    for (const char* name : names) world.workFile(name, BaseTime, std::string(name) + " 1\n");
    {
        Ui ui;
        OpenCheckIn(ui, [](Dialog& d) {
            // Shown in lower case and sorted, with the dash ahead of the letters.
            EXPECT_EQ(d.items(AvailableList), (Items{"-dash.c", "makefile", "my file.c"}));
            d.click(SelectAllButton);
            d.type(CommentField, "first");
            d.click(IDOK);
        });
    }
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // rcsPath is given the host's spelling here, so an RCS file created under the list's
        // "makefile" would fail the check.
        ASSERT_TRUE(world.exists(world.rcsPath(name)));
        EXPECT_NE(Rlog(world, name).find("first"), std::string::npos);
        // Two seconds past the RCS file's time makes each file newer, so the next Check in
        // suggests all three.
        world.workFile(name, RcsTime(name) + 2, std::string(name) + " 2\n");
    }
    {
        Ui ui;
        OpenCheckIn(ui, [](Dialog& d) {
            EXPECT_EQ(d.items(SelectedList), (Items{"-dash.c", "makefile", "my file.c"}));
            d.type(CommentField, "second");
            d.click(IDOK);
        });
    }
    ExpectNothingSuggested({});
    // With the working files gone, Check out has to create them again under the host's spelling,
    // not the list's.
    for (const char* name : names) std::filesystem::remove(world.workPath(name));
    DosFlushDirectoryCache();
    {
        Ui ui;
        OpenCheckOut(ui, [](Dialog& d) {
            EXPECT_EQ(d.items(SelectedList), (Items{"-dash.c", "makefile", "my file.c"}));
            d.click(IDOK);
        });
    }
    for (const char* name : names)
        EXPECT_EQ(world.read(world.workPath(name)), std::string(name) + " 2\n") << name;
    ExpectNothingSuggested({});
}

// Force check out takes the working copies away before the run; one that
// the run cannot replace (its RCS file has no such symbolic name) comes back.
TEST(EndToEnd, ForcedCheckOutKeepsACopyTheRunCannotReplace) {
    // Two files that part ways under the name rel2: a.c gets it at 1.2, Notes.txt never does. One
    // run with that name therefore replaces the first and fails on the second, and each has a
    // local text that tells which happened.
    World world;
    world.project("tools").workFile("a.c", BaseTime, "a 1\n").workFile("Notes.txt", BaseTime, "b 1\n");
    Settings.DefLockCheckin = 1;
    Settings.DefLockCheckout = 0;
    Settings.ConfirmEmptySuggest = 0;
    Ui ui;
    OpenCheckIn(ui, [](Dialog& d) {
        d.click(SelectAllButton);
        d.type(CommentField, "both");
        d.click(IDOK);
    });
    // Made newer than its RCS file so that a.c alone is suggested, and rel2 is given to it alone.
    world.workFile("a.c", RcsTime("a.c") + 2, "a 2\n");
    OpenCheckIn(ui, [](Dialog& d) {
        EXPECT_EQ(d.items(SelectedList), Items{"a.c"});
        d.type(SymbolicNameField, "rel2");
        d.type(CommentField, "a only");
        d.click(IDOK);
    });
    // The rest of the test means something only if a.c really carries the name, so it stops here
    // otherwise.
    ASSERT_NE(Rlog(world, "a.c").find("rel2: 1.2"), std::string::npos);
    world.workFile("a.c", BaseTime, "a local\n").workFile("Notes.txt", BaseTime, "b local\n");
    // Read-only on purpose: the copy that comes back must have its attribute as well as its text.
    std::filesystem::permissions(world.workPath("Notes.txt"), std::filesystem::perms::owner_read);
    OpenCheckOut(ui, [&](Dialog& d) {
        d.click(SelectAllButton);
        d.click(ForceCheckOutBox);
        d.type(RevisionField, "rel2");
        // Said once the console has closed, in co's words.
        ui.onMessage("This file was not done:\nnotes.txt: co: C:\\tools\\rcs\\Notes.txt: Symbolic name `rel2' is undefined.");
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(world.read(world.workPath("a.c")), "a 2\n");
    EXPECT_EQ(world.read(world.workPath("Notes.txt")), "b local\n");
    EXPECT_FALSE(Writable(world.workPath("Notes.txt")));
    // Lists the whole working directory to show that neither a set-aside copy nor a file of the
    // run is left. The directory gives its entries in no fixed order, so they are sorted before
    // comparing; byte order puts the dot first and capitals ahead of small letters.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(world.workPath("")))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".keep", "Notes.txt", "a.c"}));
    EXPECT_EQ(ui.messages().size(), 1u);
}

// b.c disappears between being chosen and OK. Its failure is reported, but the dialog still closes
// with 1 and a.c is checked in.
TEST(EndToEnd, WorkingFileGoneBeforeOkEndsTheRunCleanly) {
    World world;
    world.project("tools").workFile("a.c", BaseTime, "a\n").workFile("b.c", BaseTime, "b\n");
    Ui ui;
    int result = OpenCheckIn(ui, [&](Dialog& d) {
        d.click(SelectAllButton);
        d.type(CommentField, "first");
        std::filesystem::remove(world.workPath("b.c"));
        // The dialog's list still holds b.c; only the cached directory is dropped, so the run
        // meets the loss itself.
        DosFlushDirectoryCache();
        ui.onMessage("This file was not done:\nb.c: ci: b.c: No such file or directory");
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(world.exists(world.rcsPath("a.c")));
    EXPECT_FALSE(world.exists(world.rcsPath("b.c")));
    // The run's own file is cleaned up after a partial failure too.
    EXPECT_FALSE(world.exists(world.workPath("ci.fil")));
}

// Names that differ only in case are two files: each shows as it is, and
// each is checked in and out as itself.
TEST(EndToEnd, CaseTwinsAreCheckedInAndOutEachAsItself) {
    // The two texts differ in their first word, so an exchange of the twins at any point would
    // show in the files read at the end.
    World world;
    world.project("tools").workFile("File.c", BaseTime, "upper 1\n").workFile("file.c", BaseTime, "lower 1\n");
    Ui ui;
    OpenCheckIn(ui, [](Dialog& d) {
        // Twins keep their capitals in the list, where a lone Makefile is shown in lower case; in
        // lower case the two could not be told apart.
        EXPECT_EQ(d.items(AvailableList), (Items{"File.c", "file.c"}));
        d.click(SelectAllButton);
        d.type(CommentField, "twins");
        d.click(IDOK);
    });
    EXPECT_NE(Rlog(world, "File.c").find("twins"), std::string::npos);
    EXPECT_NE(Rlog(world, "file.c").find("twins"), std::string::npos);
    // Only File.c is made newer. Were times looked up without regard to case, file.c could be
    // suggested with it or in its place.
    world.workFile("File.c", RcsTime("File.c") + 2, "upper 2\n");
    OpenCheckIn(ui, [](Dialog& d) {
        EXPECT_EQ(d.items(SelectedList), Items{"File.c"});
        EXPECT_EQ(d.items(AvailableList), Items{"file.c"});
        d.type(CommentField, "upper only");
        d.click(IDOK);
    });
    std::filesystem::remove(world.workPath("File.c"));
    std::filesystem::remove(world.workPath("file.c"));
    DosFlushDirectoryCache();
    OpenCheckOut(ui, [](Dialog& d) {
        EXPECT_EQ(d.items(SelectedList), (Items{"File.c", "file.c"}));
        d.click(IDOK);
    });
    // File.c comes back at its second revision and file.c at its first, so each was fetched from
    // its own RCS file.
    EXPECT_EQ(world.read(world.workPath("File.c")), "upper 2\n");
    EXPECT_EQ(world.read(world.workPath("file.c")), "lower 1\n");
    EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
