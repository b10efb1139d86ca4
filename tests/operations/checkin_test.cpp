/*
 * Works the check-in dialog by script and tests what it lists, enables, says and returns. The
 * dialog tests lay out RCS files and working files in a World, with write times set around
 * BaseTime, then give OpenCheckIn a handler that runs while the dialog is open and leaves by
 * Cancel, so no check-in is completed here. Settings and the current project must be set before
 * the dialog opens, and an expected message must be announced with ui.onMessage before the click
 * that raises it. The command line is tested apart from the dialog, as a plain string.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/checkin.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "tests/support/world.h"

namespace {

// DOS file times move in steps of two seconds, so a working file counts as newer only from the
// next step on: BaseTime + 2 is suggested, while BaseTime + 1 falls into the step of BaseTime and
// is merely available.
TEST(CheckIn, SuggestsWorkingFilesNewerByATimeStep) {
    World world;
    world.project("tools");
    world.rcsFile("same.c").workFile("same.c");
    world.rcsFile("later.c").workFile("later.c", BaseTime + 2);
    world.rcsFile("Mixed.c").workFile("mixed.c", BaseTime + 2);  // names differ in case only
    world.rcsFile("older.c").workFile("older.c", BaseTime - 2);
    world.rcsFile("second.c").workFile("second.c", BaseTime + 1);  // same DOS time step
    world.rcsFile("gone.c");                                         // no working file
    Ui ui;
    OpenCheckIn(ui, [](Dialog& d) {
        EXPECT_FALSE(d.checked(NewCheckBox));
        // The pair Mixed.c and mixed.c is matched without regard to case and listed in the working
        // file's spelling. gone.c appears in neither list, as there is nothing to check in.
        EXPECT_EQ(d.items(SelectedList), (Items{"later.c", "mixed.c"}));
        EXPECT_EQ(d.items(AvailableList), (Items{"older.c", "same.c", "second.c"}));
        EXPECT_EQ(d.text(PathText), "c:\\tools\\rcs");
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.messages().empty());
}

TEST(CheckIn, FileSpecFilterDecidesWhatIsConsidered) {
    struct Case {
        WORD mode;
        const char* specs;
        // Available comes first in the rows below. With "*.c" included, main.h is in neither list;
        // with "*.c" excluded, old.c and main.c drop out and only main.h is left, selected because
        // it is newer.
        Items available, selected;
    };
    const Case cases[] = {
        {SpecInclude, "*.c", {"old.c"}, {"main.c"}},
        {SpecExclude, "*.c", {}, {"main.h"}},
        {SpecIgnored, "*.c", {"old.c"}, {"main.c", "main.h"}},
        {0, "*.c", {"old.c"}, {"main.c", "main.h"}},  // a project outside the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        World world;
        world.project("tools", c.mode == 0 ? SpecIgnored : c.mode, c.specs);
        // The table still holds "tools" with its specs, but the current project now names no row,
        // so no filter applies and the lists equal those of SpecIgnored.
        if (c.mode == 0) CurrentProject = "elsewhere";
        world.rcsFile("main.c").workFile("main.c", BaseTime + 2);
        world.rcsFile("main.h").workFile("main.h", BaseTime + 2);
        world.rcsFile("old.c").workFile("old.c");
        Ui ui;
        OpenCheckIn(ui, [&](Dialog& d) {
            EXPECT_EQ(d.items(SelectedList), c.selected);
            EXPECT_EQ(d.items(AvailableList), c.available);
            d.click(IDCANCEL);
        });
    }
}

TEST(CheckIn, OpensInNewModeSilentlyAndLeavingItSaysNothingToDo) {
    World world;
    world.project("tools", SpecExclude, "*.o");
    // Nothing here is due for check-in, and new.c and new.h have no RCS file, so the dialog starts
    // in new mode. new.o has none either, but the project's specs exclude it.
    world.inStep("old.c").workFile("new.c").workFile("new.h").workFile("new.o");
    Settings.ConfirmEmptySuggest = 1;
    Ui ui;
    OpenCheckIn(ui, [&](Dialog& d) {
        EXPECT_TRUE(d.checked(NewCheckBox));
        EXPECT_EQ(d.text(CommentLabel), "Description:");
        EXPECT_FALSE(d.enabled(SuggestButton));
        EXPECT_FALSE(d.enabled(ForceCheckInBox));
        EXPECT_EQ(d.items(AvailableList), (Items{"new.c", "new.h"}));
        EXPECT_EQ(d.items(SelectedList), Items{});
        EXPECT_EQ(d.text(PathText), "c:\\tools\\work");
        // Even with ConfirmEmptySuggest on, the empty suggestion at opening is not reported; the
        // message comes only once the user leaves new mode.
        EXPECT_TRUE(ui.messages().empty());

        ui.onMessage("No existing RCS files need to be checked in.");
        d.click(NewCheckBox);
        EXPECT_FALSE(d.checked(NewCheckBox));
        EXPECT_EQ(d.text(CommentLabel), "Comments:");
        EXPECT_TRUE(d.enabled(SuggestButton));
        EXPECT_TRUE(d.enabled(ForceCheckInBox));
        EXPECT_EQ(d.items(AvailableList), Items{"old.c"});
        EXPECT_EQ(d.text(PathText), "c:\\tools\\rcs");
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONASTERISK);
}

// With ConfirmEmptySuggest at 0, a Suggest that finds nothing empties the selection without a
// message and does not switch to new mode.
TEST(CheckIn, SuggestWithoutResultStaysSilentWhenNotAskedFor) {
    World world;
    world.project("tools").rcsFile("a.c").workFile("a.c", BaseTime + 2);
    Settings.ConfirmEmptySuggest = 0;
    Ui ui;
    OpenCheckIn(ui, [&](Dialog& d) {
        EXPECT_EQ(d.items(SelectedList), Items{"a.c"});
        d.doubleClick(SelectedList, "a.c");
        // Puts the working file back to the RCS file's time while the dialog is open, so the
        // suggestion made at opening no longer holds when Suggest compares the times again.
        DosSetWriteTime("C:\\tools\\work\\a.c", BaseTime);
        d.click(SuggestButton);  // Suggest relists and drops the manual choice
        EXPECT_EQ(d.items(SelectedList), Items{});
        EXPECT_EQ(d.items(AvailableList), Items{"a.c"});
        EXPECT_FALSE(d.checked(NewCheckBox));
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.messages().empty());
}

// OK needs both a selected file and a comment, so each is taken away in turn while the button is
// watched.
TEST(CheckIn, OkNeedsSelectedFilesAndAComment) {
    World world;
    world.project("tools").rcsFile("a.c").workFile("a.c", BaseTime + 2);
    Ui ui;
    OpenCheckIn(ui, [](Dialog& d) {
        EXPECT_EQ(d.items(SelectedList), Items{"a.c"});
        EXPECT_FALSE(d.enabled(IDOK));
        d.type(CommentField, "x");
        EXPECT_TRUE(d.enabled(IDOK));
        d.click(ResetButton);
        EXPECT_FALSE(d.enabled(IDOK));
        d.click(SelectAllButton);
        d.clear(CommentField);
        EXPECT_FALSE(d.enabled(IDOK));
        // The field was just emptied, so the line break alone counts as a comment and enables OK.
        d.key(CommentField, VK_RETURN);  // Enter in the comment is a line, not OK
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.enabled(IDOK));
        d.click(IDCANCEL);
    });
}

TEST(CheckIn, DefaultsAtOpening) {
    World world;
    world.project("tools").rcsFile("a.c").workFile("a.c", BaseTime + 2);
    // Both rounds share one World. The force box ticked in the first round must be clear again in
    // the second: only the lock box takes its state from the settings.
    for (int lock : {0, 1}) {
        Settings.DefLockCheckin = static_cast<std::int16_t>(lock);
        Ui ui;
        OpenCheckIn(ui, [&](Dialog& d) {
            EXPECT_EQ(d.caption(), "Check in RCS files");
            EXPECT_EQ(d.checked(LockAfterCheckInBox), lock == 1);
            EXPECT_FALSE(d.checked(ForceCheckInBox));
            EXPECT_EQ(d.text(CommentLabel), "Comments:");
            d.click(ForceCheckInBox);
            EXPECT_TRUE(d.checked(ForceCheckInBox));
            d.click(IDCANCEL);
        });
    }
}

TEST(CheckIn, CommandLines) {
    struct Case {
        bool newMode;
        const char* name;
        bool lock, force;
        const char* line;
    };
    // The two words after harbel.pif are output and input. In new mode ci.txt is passed as the
    // description with -t and input stays con:; otherwise ci.txt is the input itself. Lock chooses
    // -l over -u, and an empty name gives no -n.
    const Case cases[] = {
        {true, "rel1", false, false, "harbel.pif con: con: ci -Fci.fil -tci.txt -nrel1 -u"},
        {false, "", true, true, "harbel.pif con: ci.txt ci -Fci.fil -l -f"},
        {false, "", false, false, "harbel.pif con: ci.txt ci -Fci.fil -u"},
        {true, "", true, true, "harbel.pif con: con: ci -Fci.fil -tci.txt -l -f"},
        // A name with a double quote still travels as one word.
        {false, "a\"b", true, false, "harbel.pif con: ci.txt ci -Fci.fil \"-na\\\"b\" -l"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckInCommandLine(c.newMode, c.name, c.lock, c.force), c.line);
}

TEST(CheckIn, AJobFileThatCannotBeWrittenKeepsTheDialogOpen) {
    struct Case {
        const char* blocked;  // made a directory, so it cannot be created as a file
        const char* message;
    };
    const Case cases[] = {
        {"ci.fil", "Cannot create file ci.fil"},
        {"ci.txt", "Cannot create file ci.txt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        World world;
        world.project("tools").rcsFile("a.c").workFile("a.c", BaseTime + 2);
        std::filesystem::create_directory(world.workPath(c.blocked));
        // The directory was made behind the DOS layer, whose cached listing has to be dropped for
        // the dialog to see it.
        DosFlushDirectoryCache();
        Ui ui;
        int result = OpenCheckIn(ui, [&](Dialog& d) {
            d.type(CommentField, "fix");
            ui.onMessage(c.message);
            d.click(IDOK);
            EXPECT_TRUE(d.isOpen());
            EXPECT_EQ(d.items(SelectedList), Items{"a.c"});
            // The list written before the comment failed is gone already,
            // and what stood in the way stays.
            EXPECT_FALSE(std::filesystem::is_regular_file(world.workPath("ci.fil")));
            EXPECT_TRUE(std::filesystem::is_directory(world.workPath(c.blocked)));
            d.click(IDCANCEL);
        });
        // A failed OK does not end the dialog, so the result is that of the Cancel that follows.
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(ui.scriptDone());
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONHAND);
        EXPECT_EQ(world.read(world.rcsPath("a.c")), "rcs\n");  // nothing ran
    }
}

// A name that a list file cannot carry is listed but never acted on: the
// runner would read "new" LF "line.c" as two names and check in "new".
TEST(CheckIn, NamesAListFileCannotCarryAreRefusedByName) {
    World world;
    // These two are the halves of "new", LF, "line.c". They exist as real files, so a list split
    // at the line break would find something to check in.
    world.project("tools").workFile("new").workFile("line.c");
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"new\nline.c", "new<LF>line.c"},
        {"cr\r.c", "cr<CR>.c"},
        {"back\\slash.c", "back\\slash.c"},
    };
    for (const auto& c : cases) world.workFile(c.name);
    Ui ui;
    int result = OpenCheckIn(ui, [&](Dialog& d) {
        ASSERT_TRUE(d.checked(NewCheckBox));
        d.type(CommentField, "first");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.shown);
            d.doubleClick(AvailableList, c.name);
            ui.onMessage(std::string("Cannot act on ") + c.shown + ": its name holds a line break");
            d.click(IDOK);
            EXPECT_TRUE(d.isOpen());
            // Moves the refused name back out of the selection, so that the next round's message
            // can only be about its own file.
            d.doubleClick(SelectedList, c.name);
        }
        d.click(IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ui.scriptDone());
    for (const auto& seen : ui.messages()) EXPECT_EQ(seen.type & MB_ICONMASK, MB_ICONEXCLAMATION);
    // Neither half nor the whole name may have gained an RCS file, and no list file may be left
    // behind.
    for (const char* name : {"new", "line.c", "new\nline.c"}) EXPECT_FALSE(world.exists(world.rcsPath(name))) << name;
    EXPECT_FALSE(world.exists(world.workPath("ci.fil")));
}

}  // namespace
