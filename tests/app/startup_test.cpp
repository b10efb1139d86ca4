/*
 * Follows the program from its command line to a shown main window, and through the cases where it
 * stops before that. The settings file's name is settled and judged first; a refused name or a
 * second instance ends the start with a message and exit code 0, with no window and no settings
 * file made. Tests of the plain case use the world's ordinary start. Those that expect messages or
 * a refusal use the scripted start, queue the About box themselves where one is due, and read the
 * exit code. Two tests fork a child process to stand for another copy or a killed one.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/about.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "settings/settings_file.h"
#include "tests/support/app_world.h"

using testdriver::Dialog;
using testdriver::Ui;

namespace {

struct NameCase {
    const char* commandLine;
    const char* settled;
    bool accepted;
};

// Settling lower-cases the name, adds .ini where there is no extension and takes verdex.ini for an
// empty line; "old.ini.bak" already has an extension and is kept. Names with a path or a wildcard
// are settled as well, so "sub\team" becomes "sub\team.ini" before it is turned down.
const NameCase NameCases[] = {
    {"", "verdex.ini", true},
    {"Team", "team.ini", true},
    {"TEAM.INI", "team.ini", true},
    {"old.ini.bak", "old.ini.bak", true},
    {"c:\\team.ini", "c:\\team.ini", false},
    {"sub\\team", "sub\\team.ini", false},
    {"*.ini", "*.ini", false},
    {"te?m", "te?m.ini", false},
};

// The settings files a directory holds.
std::vector<std::string> SettingsIn(const std::string& dir) {
    std::vector<std::string> names;
    // The directory may not exist before anything is written, and iterating over a missing one
    // would throw. It counts as holding no files.
    if (!std::filesystem::exists(dir)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".ini") names.push_back(entry.path().filename());
    return names;
}

}  // namespace

TEST(SettingsName, SettledAndJudged) {
    for (const NameCase& c : NameCases) {
        SCOPED_TRACE(c.commandLine);
        std::string name = SettingsNameFromCommandLine(c.commandLine);
        EXPECT_EQ(name, c.settled);
        EXPECT_EQ(IsBareFileName(name), c.accepted);
    }
}

// A refused name shows the name as settled, ends with 0 and makes nothing.
TEST(SettingsName, RefusedNameEndsTheProgram) {
    // This name has no forbidden character and is refused for its length.
    std::string tooLong(130, 'a');
    for (std::string line : {std::string("c:\\team.ini"), std::string("sub\\team"),
                             std::string("*.ini"), tooLong}) {
        SCOPED_TRACE(line);
        AppWorld world;
        Ui ui;
        std::string settled = SettingsNameFromCommandLine(line);
        ui.onMessage("Invalid ini file name: '" + settled + "'");
        // A start value that no expected result uses, so the 0 below must have come from the
        // program.
        int exitCode = -1;
        EXPECT_FALSE(world.startScripted(line, &exitCode));
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(MainWindow, 0u);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, "Invalid ini file name: '" + settled + "'");
        EXPECT_EQ(ui.messages()[0].caption, "Quillmark");
        EXPECT_EQ(ui.messages()[0].type, MB_ICONEXCLAMATION);
        // The message has no owner, since no main window exists at this point.
        EXPECT_EQ(ui.messages()[0].owner, 0u);
        EXPECT_EQ(SettingsIn(ProfileDirectory()), std::vector<std::string>{});
    }
}

TEST(StartUp, CreatesTitlesAndDeletesSemaphores) {
    AppWorld world;
    world.drives.write("_VERDEX.SEM", "");
    // Written in lower case but looked for below in upper case, as names on a DOS drive do not
    // depend on case.
    world.drives.write("_verdex.wat", "");
    world.settings("CurrProject=tools\n");
    Ui ui;
    // The command line "TEST" settles to test.ini, the file whose project name then shows in the
    // title.
    world.start(ui, "TEST");
    EXPECT_EQ(SettingsFileName, "test.ini");
    EXPECT_EQ(GetWindowString(MainWindow), "Quillmark - [tools]");
    EXPECT_TRUE(IsWindowVisible(MainWindow));
    EXPECT_FALSE(IsIconic(MainWindow));
    EXPECT_FALSE(DosFileExists("C:\\_VERDEX.SEM"));
    EXPECT_FALSE(DosFileExists("C:\\_VERDEX.WAT"));
    EXPECT_TRUE(ui.messages().empty());
}

// Where start-up puts the main window's frame with these settings.
RECT WindowPlaceAtStart(const char* lines) {
    // The world and its window end with this function, so the rectangle is read before that and
    // returned by value. Each call thus starts from a fresh world.
    AppWorld world;
    world.settings(lines);
    Ui ui;
    world.start(ui);
    RECT rect;
    GetWindowRect(MainWindow, &rect);
    return rect;
}

TEST(StartUp, PlacesTheWindowAtWinPos) {
    // Without the setting the window goes to 10,10. A missing second number counts as 0, and so
    // does an unreadable first one, while the other half is still used: "x,60" gives 0,60.
    struct Case {
        const char* lines;
        int x, y;
    } cases[] = {{"", 10, 10}, {"WinPos=300\n", 300, 0}, {"WinPos=40,50\n", 40, 50},
                 {"WinPos=x,60\n", 0, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const RECT rect = WindowPlaceAtStart(c.lines);
        EXPECT_EQ(rect.left, c.x);
        EXPECT_EQ(rect.top, c.y);
    }
}

// A coordinate beyond the 16 bits a position holds is held at their end,
// never wrapped round (4294967596 is 300 in 32 bits); a window that would
// then lie on no screen comes to the nearest place on the screen (to within
// the frame the desktop adds once the window shows).
TEST(StartUp, AFarWinPosIsHeldAtItsEndAndTheWindowStaysOnTheScreen) {
    // A marker and not a coordinate; the real offsets in the table are 0 or more, so it cannot be
    // mistaken for one.
    constexpr int FarEdge = -1;  // the screen's right or bottom edge
    // In the last row both numbers lie below the 16-bit range and are held at -32768. The window
    // would then be off the screen, so it is brought to the screen's left and top.
    struct Case {
        const char* lines;
        int x, y;  // from the screen's left and top
    } cases[] = {{"WinPos=4294967596,20\n", FarEdge, 20},
                 {"WinPos=20,99999999999999999999999\n", 20, FarEdge},
                 {"WinPos=-4294967596,-32769\n", 0, 0}};
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    constexpr int Frame = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const RECT rect = WindowPlaceAtStart(c.lines);
        if (c.x == FarEdge) {
            // Qt's right() is the last column inside the rectangle, while a RECT's right edge is
            // one past it, hence the added 1. The bottom edge works the same way.
            EXPECT_NEAR(rect.right, screen.right() + 1, Frame);
        } else {
            EXPECT_EQ(rect.left, screen.left() + c.x);
        }
        if (c.y == FarEdge) {
            EXPECT_NEAR(rect.bottom, screen.bottom() + 1, Frame);
        } else {
            EXPECT_EQ(rect.top, screen.top() + c.y);
        }
    }
}

// The project current at start-up keeps its RCS files in a CVS
// repository: after the About box one information box says that the
// program's locks and check-ins bypass CVS, and the project stays current.
TEST(StartUp, ACurrentProjectInACvsRepositoryIsToldOfOnce) {
    AppWorld world;
    // A CVSROOT folder beside the project's RCS folder is what makes the parent a repository. The
    // message is therefore expected to name C:\cvs and not C:\cvs\tools.
    world.drives.write("cvs/CVSROOT/modules", "");
    world.drives.write("cvs/tools/main.c,v", "head\t1.1;\n");
    world.drives.write("tools/main.c", "int main;\n");
    world.settings("Project1=tools,c:\\tools,c:\\cvs\\tools,154,^\nCurrProject=tools\n");
    Ui ui;
    ui.onDialog("About", [](Dialog& about) { about.click(IDOK); });
    ui.onMessage("CVS repository");
    int exitCode = -1;
    ASSERT_TRUE(world.startScripted("test.ini", &exitCode));
    EXPECT_TRUE(ui.scriptDone());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].type, static_cast<UINT>(MB_OK | MB_ICONASTERISK));
    // By now the main window exists and owns the message, unlike the messages that end a start
    // early.
    EXPECT_EQ(ui.messages()[0].owner, MainWindow);
    EXPECT_NE(ui.messages()[0].text.find("(C:\\cvs)"), std::string::npos) << ui.messages()[0].text;
    EXPECT_EQ(CurrentProject, "tools");
    EXPECT_EQ(GetWindowString(MainWindow), "Quillmark - [tools]");
}

TEST(StartUp, NoTimerLeft) {
    AppWorld world;
    world.settings("");
    // No timer can be had from here on, so the animated icon, which is on by default, has nothing
    // to run on.
    SetTimerSupply(0);
    Ui ui;
    ui.onMessage("Out of timers.");
    // The About box has no timer either: it opens still and closes normally.
    ui.onDialog("About", [&](Dialog& about) {
        // Time enough is given for an animation to move; without a timer the frame must stay at 0.
        ui.pump(200);
        EXPECT_EQ(AboutFrame, 0);
        about.click(IDOK);
    });
    int exitCode = -1;
    ASSERT_TRUE(world.startScripted("test.ini", &exitCode));
    // The About box goes without its timer silently, so the one message is about the main
    // window's.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].type, MB_ICONEXCLAMATION);
    EXPECT_EQ(ui.messages()[0].owner, MainWindow);
    // The program turns the animation off in memory once the timer is refused.
    EXPECT_EQ(Settings.AnimatedIcon, 0);
    // Only a save writes the change.
    EXPECT_EQ(world.key("AnimatedIcon"), "<none>");
}

TEST(StartUp, NoTimerNeededWithoutAnimation) {
    AppWorld world;
    world.settings("AnimatedIcon=0\n");
    // There are no timers here either, but with the animation off none is asked for, so no warning
    // may appear.
    SetTimerSupply(0);
    Ui ui;
    world.start(ui);
    EXPECT_TRUE(ui.messages().empty());
}

TEST(StartUp, WarnsAboutMissingVariablesAfterTheAboutBox) {
    // An installed GNU RCS (a "ci" on PATH) stands for ROOTDIR.
    struct Case {
        bool logname, rootdir, rcsOnPath;
        std::vector<std::string> warned;
    } cases[] = {
        {false, false, false, {"LOGNAME", "ROOTDIR"}},
        {true, false, false, {"ROOTDIR"}},
        {false, true, false, {"LOGNAME"}},
        {true, true, false, {}},
        {true, false, true, {}},
    };
    // PATH belongs to the whole process. The destructor puts it back even if a failed ASSERT
    // leaves the test early.
    struct PathKept {
        std::string value = std::getenv("PATH") ? std::getenv("PATH") : "";
        ~PathKept() { setenv("PATH", value.c_str(), 1); }
    } kept;
    const std::string advice[] = {
        "Warning: Failure to define LOGNAME environment variable. It has been defaulted to "
        "'unknown'. Define it prior to checking in any files.",
        "Warning: Failure to define ROOTDIR environment variable. Define it prior to checking in "
        "any files."};
    for (const Case& c : cases) {
        AppWorld world;
        // Variables are only taken away here; rows marked true rely on them being set already.
        if (!c.logname) unsetenv("LOGNAME");
        if (!c.rootdir) unsetenv("ROOTDIR");
        const std::string ci = world.drives.write("rcs/bin/ci", "#!/bin/sh\n");
        // The file needs its execute permission to count as a program on PATH.
        std::filesystem::permissions(ci, std::filesystem::perms::owner_all);
        // PATH is replaced by a single directory, so an RCS installed on the machine cannot affect
        // the outcome. The file ci exists in each case, and what differs is whether PATH names its
        // folder or the parent.
        setenv("PATH", (world.drives.home() + (c.rcsOnPath ? "/rcs/bin" : "/rcs")).c_str(), 1);
        Ui ui;
        ui.onDialog("About", [](Dialog& about) { about.click(IDOK); });
        // The warnings are queued, and later compared, in a fixed order: LOGNAME before ROOTDIR.
        for (const std::string& name : c.warned) ui.onMessage(name + " environment variable");
        int exitCode = -1;
        ASSERT_TRUE(world.startScripted("test.ini", &exitCode));
        ASSERT_EQ(ui.messages().size(), c.warned.size());
        for (std::size_t i = 0; i < c.warned.size(); ++i) {
            const auto& seen = ui.messages()[i];
            EXPECT_EQ(seen.text, advice[c.warned[i] == "LOGNAME" ? 0 : 1]);
            EXPECT_EQ(seen.caption, "Quillmark");
            EXPECT_EQ(seen.type, MB_OK | MB_ICONHAND);
            EXPECT_EQ(seen.owner, MainWindow);
        }
        EXPECT_TRUE(ui.scriptDone());
    }
}

TEST(StartUp, IconicStartsMinimisedAndIsWrittenAtClose) {
    AppWorld world;
    world.settings("ConfirmExit=0\n");
    {
        // The first run's script ends with this block, before the second run makes its own. The
        // world spans both, so the second start reads the settings file the first one wrote.
        Ui ui;
        world.start(ui);
        ShowWindow(MainWindow, SW_MINIMIZE);
        ui.pump(20);
        ASSERT_TRUE(IsIconic(MainWindow));
        ui.menu(MainWindow, "&File", "E&xit");
        EXPECT_EQ(world.finish(), 0);
    }
    EXPECT_EQ(world.key("Iconic"), "1");
    Ui ui;
    world.start(ui);
    EXPECT_TRUE(IsIconic(MainWindow));
}

// Another copy holds the instance (a child process, as a second start of the
// program would find it): this one shows its message, deletes no semaphore
// and makes no window. The worlds of the tests before it in this process
// have given theirs back.
TEST(StartUp, SecondInstanceTouchesNothing) {
    AppWorld world;
    world.drives.write("_VERDEX.SEM", "");
    // Two pipes keep the processes in step: over the first the child reports that it has tried for
    // the lock, and the second holds it alive until the parent lets go.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // The child must drop its own copy of the write end, or its read below would not see the
        // end of the pipe when the parent closes the other copy.
        close(release[1]);
        InstanceLock other;
        char byte = other.take("Quillmark") ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        // Leaves at once, without running the destructors and exit handlers the child inherited
        // from the test process.
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char held = 0;
    // Blocks until the child has answered, so the program is not started before the lock is held
    // elsewhere.
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');

    Ui ui;
    ui.onMessage("Only one instance of Quillmark may be run.");
    int exitCode = -1;
    EXPECT_FALSE(world.startScripted("test.ini", &exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(MainWindow, 0u);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].type, MB_ICONEXCLAMATION);
    EXPECT_EQ(ui.messages()[0].owner, 0u);
    EXPECT_TRUE(DosFileExists("C:\\_VERDEX.SEM"));
    EXPECT_EQ(SettingsIn(ProfileDirectory()), std::vector<std::string>{});

    // Closing the last write end ends the child's read, the child exits, and the wait collects it.
    close(release[1]);
    waitpid(child, nullptr, 0);
}

// A program killed while Force check out had working files set aside: the
// next start gives them back, beside a file that has taken the name.
TEST(StartUp, GivesBackWhatAKilledForceCheckOutHadSetAside) {
    AppWorld world;
    world.settings("Project1=" + world.project("tools") + "\nCurrProject=tools\n");
    world.drives.write("tools/a.c", "mine\n");
    world.drives.write("tools/b.c", "mine too\n");
    DosFlushDirectoryCache();
    pid_t child = fork();
    if (child == 0) {
        // The child sets both files aside by the ids it has just looked up and kills itself, so
        // the run's destructor gets no chance to put them back. If any step fails, the chain stops
        // and the child exits with 1, which the parent's signal check reports.
        DosAsideRun run;
        DosFileInfo a, b;
        if (DosStatEntry("C:\\tools", "a.c", &a) == 0 && DosStatEntry("C:\\tools", "b.c", &b) == 0 &&
            run.begin("C:\\tools") && run.setAside("a.c", a.id) && run.setAside("b.c", b.id))
            raise(SIGKILL);
        _exit(1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // A new b.c takes the name while the old one is still set aside; nothing takes the name a.c.
    // So a.c can return to its place, while the old b.c has to come back as b.c.forced and is the
    // one the message names.
    world.drives.write("tools/b.c", "new\n");
    Ui ui;
    ui.onDialog("About", [](Dialog& about) { about.click(IDOK); });
    ui.onMessage("b.c as b.c.forced");
    int exitCode = -1;
    ASSERT_TRUE(world.startScripted("test.ini", &exitCode));
    EXPECT_TRUE(ui.scriptDone());
    const std::string tools = world.drives.home() + "/tools/";
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::ostringstream whole;
        whole << in.rdbuf();
        return whole.str();
    };
    EXPECT_EQ(read(tools + "a.c"), "mine\n");
    EXPECT_EQ(read(tools + "b.c"), "new\n");
    EXPECT_EQ(read(tools + "b.c.forced"), "mine too\n");
    // The folder that held the files is gone once both have been given back.
    EXPECT_FALSE(std::filesystem::exists(tools + DosAsideFolder));
}
