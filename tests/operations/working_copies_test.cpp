// Force check out's working copies, on real files: what is set aside comes
// back unless the run wrote that very file again, whatever its name, its
// twins or the way the RCS directory reaches the working directory, and a
// run that was killed gives its copies back later.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "operations/checkout.h"
#include "services/controls.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "tests/support/world.h"

namespace {

std::vector<std::string> WorkEntries(const World& world) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(world.workPath("")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Chooses the files in a Check out dialog and hands its Selected list on.
void WithChosen(const std::vector<std::string>& items, std::function<void(HWND list)> act) {
    Settings.ConfirmEmptySuggest = 0;
    Ui ui;
    OpenCheckOut(ui, [&](Dialog& d) {
        d.click(ResetButton);
        for (const std::string& item : items) d.doubleClick(AvailableList, item);
        act(d.item(SelectedList));
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
}

// A run that writes nothing (a revision the file lacks) gives every copy
// back exactly; a run that writes a file again keeps the new one.
TEST(WorkingCopies, ComeBackUnlessTheRunWroteThatVeryFile) {
    const std::string longName = std::string(246, 'n') + ".c";  // ".<name>.forced" would not fit
    struct Case {
        const char* what;
        std::string chosen;      // listed and chosen
        std::string besides;     // an unrelated file beside it, "" for none
        bool runWrites;
    } cases[] = {
        {"a name of 248 bytes", longName, "", false},
        {"a case twin beside it", "file.c", "FILE.C", false},
        {"a case twin beside it, written", "file.c", "FILE.C", true},
        {"a plain file, written", "a.c", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.project("tools").inStep(c.chosen);
        if (!c.besides.empty()) world.workFile(c.besides, BaseTime, "unrelated\n");
        WithChosen({c.chosen}, [&](HWND list) {
            SetAsideCopies copies = DeleteWorkingCopies(list, "C:\\tools\\work", "C:\\tools\\rcs");
            EXPECT_FALSE(world.exists(world.workPath(c.chosen)));  // out of the runner's way
            if (c.runWrites) world.workFile(c.chosen, BaseTime + 4, "checked out\n");
            RestoreWorkingCopies(GetParent(list), copies);
        });
        EXPECT_EQ(world.read(world.workPath(c.chosen)), c.runWrites ? "checked out\n" : "work\n");
        if (!c.besides.empty()) {
            EXPECT_EQ(world.read(world.workPath(c.besides)), "unrelated\n");
        }
        std::vector<std::string> expected{".keep", c.chosen};
        if (!c.besides.empty()) expected.push_back(c.besides);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(WorkEntries(world), expected);  // nothing left behind
    }
}

// An RCS directory that is the working directory through a link: its
// bare-named files are working files, and none is taken away.
TEST(WorkingCopies, NothingThatIsTheRcsFileItselfIsSetAside) {
    World world;
    world.drives.write("linked/a.c", "only copy\n");
    std::filesystem::create_directory_symlink(".", world.drives.home() + "/linked/RCS");
    DosFlushDirectoryCache();
    AddProjectRecord("linked", "C:\\linked", "C:\\linked\\RCS", SpecIgnored, "");
    CurrentProject = "linked";
    CurrentWorkDir = "C:\\linked";
    CurrentRcsDir = "C:\\linked\\RCS";
    WithChosen({}, [&](HWND list) {
        AddListItem(list, "a.c");  // not listed: a bare name there is a working file
        SetAsideCopies copies = DeleteWorkingCopies(list, CurrentWorkDir, CurrentRcsDir);
        EXPECT_EQ(world.read(world.drives.home() + "/linked/a.c"), "only copy\n");
        EXPECT_TRUE(copies.run.copies().empty());
        RestoreWorkingCopies(GetParent(list), copies);
    });
    EXPECT_EQ(world.read(world.drives.home() + "/linked/a.c"), "only copy\n");
}

// A program killed between setting copies aside and giving them back: the
// next Check out gives them back, and one whose name a new file has taken
// meanwhile comes back beside it under a visible name, and the user is told.
TEST(WorkingCopies, ARunThatWasKilledGivesItsCopiesBackAtTheNextCheckOut) {
    World world;
    world.project("tools").inStep("a.c").inStep("b.c").inStep("c.c");
    WithChosen({"a.c", "b.c"}, [&](HWND list) {
        pid_t child = fork();
        if (child == 0) {
            SetAsideCopies copies = DeleteWorkingCopies(list, "C:\\tools\\work", "C:\\tools\\rcs");
            raise(SIGKILL);  // before anything is given back
            _exit(1);
        }
        ASSERT_GT(child, 0);
        int status = WaitForChild(child);
        ASSERT_TRUE(WIFSIGNALED(status));
    });
    EXPECT_FALSE(world.exists(world.workPath("a.c")));
    EXPECT_FALSE(world.exists(world.workPath("b.c")));
    world.workFile("b.c", BaseTime, "new b\n");

    Ui ui;
    ui.onMessage("b.c as b.c.forced");
    OpenCheckOut(ui, [](Dialog& d) {
        EXPECT_EQ(d.items(SelectedList), Items{});  // a.c is back, in step
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(world.read(world.workPath("a.c")), "work\n");
    EXPECT_EQ(world.read(world.workPath("b.c")), "new b\n");
    EXPECT_EQ(world.read(world.workPath("b.c.forced")), "work\n");
    EXPECT_EQ(WorkEntries(world), (std::vector<std::string>{".keep", "a.c", "b.c", "b.c.forced", "c.c"}));
}

}  // namespace
