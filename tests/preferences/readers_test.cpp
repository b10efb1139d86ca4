// Each setting changed in its dialog takes effect where the program reads
// it: the questions before deleting and exiting, the empty-suggestion
// messages, the lock defaults of Check in and Check out, the history's long
// format, and the runner's pause and window.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/startup.h"
#include "operations/checkin.h"
#include "operations/checkout.h"
#include "operations/history.h"
#include "preferences/project_dialog.h"
#include "tests/support/preferences_world.h"

namespace {

// Clicks every listed box whose state is not the wanted one, then OK.
std::function<void(Dialog&)> SetBoxes(std::vector<int> boxes, bool on) {
    return [boxes, on](Dialog& d) {
        for (int id : boxes)
            if (d.checked(id) != on) d.click(id);
        d.click(IDOK);
    };
}

TEST(PreferencesTakeEffect, QuestionsMessagesAndDefaults) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        AppWorld world;
        const std::string off = on ? "0" : "1";
        world.settings("Project1=" + world.project("tools") + "\nCurrProject=tools\n" +
                       "ConfirmDel=" + off + "\nConfirmExit=" + off + "\nConfirmEmptySuggest=" +
                       off + "\nDefLockCheckin=" + off + "\nDefLockCheckout=" + off +
                       "\nDefLongList=" + off + "\n");
        Ui ui;
        world.start(ui);
        OpenFromMenu(ui, Confirmations,
                     SetBoxes({ConfirmDelBox, ConfirmExitBox, ConfirmEmptySuggestBox}, on));
        OpenFromMenu(ui, Locks, SetBoxes({LockCheckinBox, LockCheckoutBox}, on));
        OpenFromMenu(ui, Display, SetBoxes({LongListBox}, on));

        // The RCS directory is empty: nothing to check out, and Check in
        // opens on its new files; leaving New mode suggests nothing.
        if (on) ui.onMessage("No files need to be checked out.");
        ui.onDialog("Checkout", [&](Dialog& d) {
            EXPECT_EQ(d.checked(LockBox), on);
            d.click(IDCANCEL);
        });
        ui.menu(MainWindow, "&File", "Check &out...");
        ui.onDialog("Checkin", [&](Dialog& d) {
            EXPECT_EQ(d.checked(LockAfterCheckInBox), on);
            d.click(NewCheckBox);
            d.click(IDCANCEL);
        });
        if (on) ui.onMessage("No existing RCS files need to be checked in.");
        ui.menu(MainWindow, "&File", "&Check in...");

        ui.onDialog("History", [&](Dialog& d) {
            EXPECT_EQ(d.checked(LongFormatBox), on);
            d.click(IDCANCEL);
        });
        ui.menu(MainWindow, "&File", "&History...");

        ui.onDialog("PrefProject", [&](Dialog& d) {
            d.click(PrefProjectControls::DeleteButton);
            EXPECT_EQ(d.items(PrefProjectControls::ProjectCombo), on ? Items{"tools"} : Items{});
            d.click(IDCANCEL);
        });
        if (on) ui.onMessage("Delete project: 'tools'?", IDNO);
        ui.menu(MainWindow, "&Preferences", "&Project...");

        ui.onMessage(SaveQuestion, IDNO);
        if (on) ui.onMessage(ExitQuestion, IDYES);
        ui.menu(MainWindow, "&File", "E&xit");
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_EQ(ui.messages().size(), on ? 5u : 1u);
        EXPECT_EQ(MainWindow, 0u);
        EXPECT_EQ(world.finish(), 0);
    }
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first executable of that name on PATH.
std::string FindOnPath(const std::string& name) {
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string dir; std::getline(path, dir, ':');) {
        std::string candidate = dir + "/" + name;
        if (!dir.empty() && dir[0] == '/' && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// The path is put back when the test ends.
struct PathPrefix {
    explicit PathPrefix(const std::string& dir) : saved(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", (dir + ":" + saved).c_str(), 1);
    }
    ~PathPrefix() { setenv("PATH", saved.c_str(), 1); }
    std::string saved;
};

// The real harbel runs the real co behind a small script on PATH that notes,
// as the tool starts, how harbel was started (its show state) and whether
// the pause marker is there.
TEST(PreferencesTakeEffect, TheRunnerPausesAndStartsMinimisedAsSet) {
    const std::string realCo = FindOnPath("co");
    ASSERT_FALSE(realCo.empty()) << "GNU RCS is not installed";
    const struct {
        bool pause, icon;
        const char* show;
    } cases[] = {
        {true, true, "--show=1"},
        {false, true, "--show=2"},
        {false, false, "--show=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pause ? "pause" : "no pause") + (c.icon ? ", icon" : ""));
        AppWorld world;
        world.settings("Project1=" + world.project("tools") + "\nCurrProject=tools\n");
        const std::string home = world.drives.home();
        const std::string scratch = world.drives.root() + "/scratch";
        std::filesystem::create_directories(scratch);
        std::ofstream(scratch + "/a.c") << "int a;\n";
        ASSERT_EQ(std::system(("cd '" + scratch + "' && ci -q -t-a a.c").c_str()), 0);
        std::filesystem::rename(scratch + "/a.c,v", home + "/tools/rcs/a.c");

        const std::string seen = world.drives.root() + "/seen";
        const std::string wrapper = scratch + "/co";
        std::ofstream(wrapper) << "#!/bin/sh\n"
                               << "tr '\\0' ' ' < /proc/$PPID/cmdline > '" << seen << "'\n"
                               << "[ -e '" << home << "/_VERDEX.WAT' ] && echo ' marker' >> '" << seen
                               << "'\n"
                               << "exec '" << realCo << "' \"$@\"\n";
        std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
        PathPrefix path(scratch);

        Ui ui;
        world.start(ui);
        OpenFromMenu(ui, Confirmations, SetBoxes({PauseAfterRcsBox}, c.pause));
        OpenFromMenu(ui, Display, SetBoxes({RunDosAsIconBox}, c.icon));
        ui.onDialog("Checkout", [](Dialog& d) {
            EXPECT_EQ(d.items(SelectedList), Items{"a.c"});
            d.click(IDOK);
        });
        ui.menu(MainWindow, "&File", "Check &out...");
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_TRUE(ui.messages().empty());
        const std::string noted = Read(seen);
        EXPECT_NE(noted.find(std::string("harbel ") + c.show + " "), std::string::npos) << noted;
        EXPECT_EQ(noted.find(" marker") != std::string::npos, c.pause) << noted;
        EXPECT_EQ(Read(home + "/tools/a.c"), "int a;\n");
        EXPECT_FALSE(std::filesystem::exists(home + "/_VERDEX.WAT"));
    }
}

}  // namespace
