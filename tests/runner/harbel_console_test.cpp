// The console window on a virtual display (Xvfb): the pause prompt, a failure
// kept in view, the keyboard going to the tool, the window closed in the
// middle of a command. Skipped where no Xvfb is installed.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/harbel_display.h"
#include "tests/support/harbel_icon_pictures.h"
#include "tests/support/harbel_world.h"

namespace {

using Window = VirtualDisplay::Window;

class HarbelConsole : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.ready()) GTEST_SKIP() << "no Xvfb";
        setenv("DISPLAY", display.name().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        std::filesystem::current_path(world.work());
        world.write(world.semaphore(), "");
    }
    void TearDown() override {
        unsetenv("HARBEL_WINDOW_DELAY");
        unsetenv("HARBEL_TRACE");
        unsetenv("QUILLMARK_MAIN_WINDOW");
        if (harbel > 0) {
            kill(harbel, SIGKILL);
            waitpid(harbel, nullptr, 0);
        }
        std::filesystem::current_path("/");
    }
    // Starts harbel on the display and waits for its window.
    Window startConsole(const std::vector<std::string>& words, int showState = 1) {
        int devNull = open("/dev/null", O_WRONLY);
        harbel = world.start(words, devNull, showState);
        close(devNull);
        Window window = 0;
        WaitUntil([&] { return (window = display.console()) != 0; }, 10000);
        return window;
    }
    int waitForEnd(int milliseconds = 10000) {
        int status = -1;
        WaitUntil([&] { return waitpid(harbel, &status, WNOHANG) == harbel; }, milliseconds);
        harbel = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool stillRunning() { return harbel > 0 && waitpid(harbel, nullptr, WNOHANG) == 0; }

    VirtualDisplay display;
    HarbelWorld world{"rcs"};
    pid_t harbel = -1;
};

TEST_F(HarbelConsole, ClosesByItselfAfterASuccessfulCommand) {
    world.checkedIn("a.c", "a\n");
    world.write(world.semaphore(), "");
    std::remove((world.home() + "/_VERDEX.WAT").c_str());
    int devNull = open("/dev/null", O_WRONLY);
    harbel = world.start({"rlog.tmp", "con:", "rlog", world.dosRcs("a.c")}, devNull);
    close(devNull);
    EXPECT_EQ(waitForEnd(), 0);
    EXPECT_FALSE(world.exists(world.semaphore()));
    EXPECT_NE(world.read(world.work() + "/rlog.tmp").find("RCS file: " + world.dosRcs("a.c")), std::string::npos);
}

TEST_F(HarbelConsole, ThePauseMarkerKeepsTheBusyFileUntilAKey) {
    world.checkedIn("a.c", "a\n");
    world.write(world.semaphore(), "");
    world.write(world.home() + "/_VERDEX.WAT", "");
    Window window = startConsole({"rlog.tmp", "con:", "rlog", world.dosRcs("a.c")});
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(stillRunning());
    EXPECT_TRUE(world.exists(world.semaphore())) << "released before the key";
    display.type(window, " ");
    EXPECT_EQ(waitForEnd(), 0);
    EXPECT_FALSE(world.exists(world.semaphore()));
}

TEST_F(HarbelConsole, AFailureComesIntoViewAndStaysUntilAKey) {
    std::remove((world.home() + "/_VERDEX.WAT").c_str());
    world.write(world.semaphore(), "");
    // Started minimised, as for RunDosAsIcon.
    Window window = startConsole({"con:", "con:", "co", world.dosRcs("missing.c")}, 2);
    ASSERT_NE(window, 0u);
    // The console may come back on a new native window.
    ASSERT_TRUE(WaitUntil([&] { return (window = display.console()) != 0 && !display.hidden(window); }, 5000))
        << "the failure is not in view\n" << display.describe();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(stillRunning());
    EXPECT_TRUE(world.exists(world.semaphore()));
    // The fresh window may take the keyboard a moment after it shows.
    int status = -1;
    WaitUntil([&] {
        display.type(display.console(), "x");
        return waitpid(harbel, &status, WNOHANG) == harbel;
    }, 5000);
    harbel = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
    EXPECT_FALSE(world.exists(world.semaphore()));
}

// Started hidden, a command that succeeds never shows a window, however
// long it takes; one that fails shows its window, in view, until a key.
TEST_F(HarbelConsole, StartedHiddenOnlyAFailureComesIntoView) {
    std::remove((world.home() + "/_VERDEX.WAT").c_str());
    int devNull = open("/dev/null", O_WRONLY);
    harbel = world.start({"con:", "con:", "sleep", "1.5"}, devNull, 0);
    close(devNull);
    bool windowSeen = false;
    while (stillRunning()) {
        windowSeen = windowSeen || display.console() != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(windowSeen) << display.describe();
    EXPECT_FALSE(world.exists(world.semaphore()));
    harbel = -1;

    world.write(world.semaphore(), "");
    Window window = startConsole({"con:", "con:", "co", world.dosRcs("missing.c")}, 0);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil([&] { return (window = display.console()) != 0 && !display.hidden(window); }, 5000))
        << "the failure is not in view\n" << display.describe();
    EXPECT_TRUE(stillRunning());
    int status = -1;
    WaitUntil([&] {
        display.type(display.console(), "x");
        return waitpid(harbel, &status, WNOHANG) == harbel;
    }, 5000);
    harbel = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

// rcsdiff's 1 says that the texts differ: the window closes by itself
// and the program gets the 1, as for any result.
TEST_F(HarbelConsole, DifferencesFoundAreAResultNotAFailure) {
    world.checkedIn("a.c", "one\n");
    world.revised("a.c", "two\n");
    world.write(world.semaphore(), "");
    std::remove((world.home() + "/_VERDEX.WAT").c_str());
    int devNull = open("/dev/null", O_WRONLY);
    harbel = world.start({"rcsdiff.tmp", "con:", "rcsdiff", "-r1.1", world.dosRcs("a.c")}, devNull);
    close(devNull);
    EXPECT_EQ(waitForEnd(), 1) << "it waits for a key as after a failure";
    EXPECT_FALSE(world.exists(world.semaphore()));
    EXPECT_NE(world.read(world.work() + "/rcsdiff.tmp").find("> two"), std::string::npos);
}

TEST_F(HarbelConsole, TheKeyboardReachesTheTool) {
    world.checkedIn("a.c", "one\n");
    world.lockedOut("a.c");
    world.write(world.work() + "/a.c", "two\n");
    world.writeList("ci.fil", {"a.c"});
    world.write(world.semaphore(), "");
    // Without an input file ci asks for the log message on the terminal.
    Window window = startConsole({"con:", "con:", "ci", "-Fci.fil", "-u"});
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    display.type(window, "typed here\n.\n");
    EXPECT_EQ(waitForEnd(), 0);
    EXPECT_NE(RcsLog(world.rcsDir() + "/a.c").find("typed here\n"), std::string::npos);
    EXPECT_FALSE(world.exists(world.semaphore()));
}

// With a delay no command here outlasts, a command that is over by then
// loads no window at all, and a tool that asks gets its window at once.
TEST_F(HarbelConsole, OnlyACommandThatOutlastsTheDelayOrAsksGetsAWindow) {
    setenv("HARBEL_WINDOW_DELAY", "60000", 1);
    setenv("HARBEL_TRACE", "1", 1);
    world.checkedIn("a.c", "one\n");
    std::remove((world.home() + "/_VERDEX.WAT").c_str());
    HarbelRun quick = world.run({"rlog.tmp", "con:", "rlog", world.dosRcs("a.c")});
    EXPECT_EQ(quick.status, 0) << quick.output;
    EXPECT_EQ(quick.output.find("console loaded"), std::string::npos) << quick.output;
    EXPECT_NE(world.read(world.work() + "/rlog.tmp").find("RCS file:"), std::string::npos);

    world.lockedOut("a.c");
    world.write(world.work() + "/a.c", "two\n");
    world.writeList("ci.fil", {"a.c"});
    world.write(world.semaphore(), "");
    Window window = startConsole({"con:", "con:", "ci", "-Fci.fil", "-u"});
    unsetenv("HARBEL_WINDOW_DELAY");
    unsetenv("HARBEL_TRACE");
    ASSERT_NE(window, 0u) << "the question waits for the delay";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    display.type(window, "asked\n.\n");
    EXPECT_EQ(waitForEnd(), 0);
    EXPECT_NE(RcsLog(world.rcsDir() + "/a.c").find("asked\n"), std::string::npos);
}

TEST_F(HarbelConsole, ClosingTheWindowMidCommandLeavesNoBusyFileAndNoLock) {
    world.checkedIn("a.c", "a\n");
    std::string rcsBefore = world.read(world.rcsDir() + "/a.c");
    std::string fifo = world.work() + "/desc.in";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int fifoFd = open(fifo.c_str(), O_RDWR);
    world.write(world.semaphore(), "");
    Window window = startConsole({"con:", "desc.in", "rcs", "-t", world.dosRcs("a.c")}, 2);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil([&] { return world.entries(world.rcsDir()).size() > 1; }, 5000)) << "no lock taken";
    // The tool starts before the window shows: the lock may come first.
    EXPECT_TRUE(WaitUntil([&] { return display.hidden(window); }, 5000)) << "not started minimised";
    display.closeWindow(window);
    waitForEnd();
    close(fifoFd);
    EXPECT_FALSE(world.exists(world.semaphore()));
    EXPECT_EQ(world.entries(world.rcsDir()), std::vector<std::string>{"a.c"});
    EXPECT_EQ(world.read(world.rcsDir() + "/a.c"), rcsBefore);
}

// The caption says what runs on which files, under the names the user
// knows (not the list or the description file; a new file under its name
// on disk); the window shows the program's icon at every size.
TEST_F(HarbelConsole, TheCaptionNamesTheWorkingFilesAndTheWindowShowsTheProgramsIcon) {
    world.write(world.work() + "/Makefile", "all:\n");
    world.write(world.work() + "/main.c", "int main;\n");
    world.writeList("ci.fil", {"makefile", "main.c"});
    world.write(world.work() + "/ci.txt", "first");
    world.write(world.home() + "/_VERDEX.WAT", "");
    Window window = startConsole({"con:", "con:", "ci", "-Fci.fil", "-tci.txt", "-u"});
    ASSERT_NE(window, 0u) << display.describe();
    EXPECT_EQ(display.title(window), "RCS: ci -u Makefile main.c");

    std::map<int, std::vector<std::uint32_t>> icons = display.icons(window);
    std::vector<int> sizes;
    for (const auto& [size, pixels] : icons) sizes.push_back(size);
    EXPECT_EQ(sizes, (std::vector<int>{16, 22, 24, 32, 48, 64, 128, 256}));
    for (const auto& [size, pixels] : icons) {
        std::vector<std::uint32_t> drawn = ProgramIconPixels(size);
        ASSERT_FALSE(drawn.empty()) << size;
        EXPECT_TRUE(pixels == drawn) << "the icon at " << size << " is not the program's first frame";
    }

    int status = -1;
    WaitUntil([&] {
        display.type(display.console(), " ");
        return waitpid(harbel, &status, WNOHANG) == harbel;
    }, 5000);
    harbel = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(world.entries(world.rcsDir()), (std::vector<std::string>{"Makefile", "main.c"}));
}

}  // namespace

// The console opens centred over the main window the program names, and
// wholly on the screen when that window is at an edge or larger than it.
TEST_F(HarbelConsole, OpensCentredOverTheMainWindowWhollyOnTheScreen) {
    struct Case {
        const char* frame;  // left,top,width,height
        bool centred;
    } cases[] = {{"212,184,600,400", true}, {"900,700,300,200", false}, {"-300,-200,400,300", false},
                 {"0,0,3000,2000", false}};
    world.checkedIn("a.c", "a\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        setenv("QUILLMARK_MAIN_WINDOW", c.frame, 1);
        world.write(world.semaphore(), "");
        world.write(world.home() + "/_VERDEX.WAT", "");  // the pause marker keeps the window up
        Window window = startConsole({"con:", "con:", "rlog", world.dosRcs("a.c")});
        ASSERT_NE(window, 0u) << display.describe();
        VirtualDisplay::Place at;
        WaitUntil([&] { return (at = display.place(window)).width > 0; }, 5000);
        int left, top, width, height;
        ASSERT_EQ(std::sscanf(c.frame, "%d,%d,%d,%d", &left, &top, &width, &height), 4);
        EXPECT_GE(at.left, 0);
        EXPECT_GE(at.top, 0);
        EXPECT_LE(at.left + at.width, 1024);
        EXPECT_LE(at.top + at.height, 768);
        if (c.centred) {
            // The frame is guessed before the window manager draws it.
            EXPECT_NEAR(at.left + at.width / 2, left + width / 2, 8);
            EXPECT_NEAR(at.top + at.height / 2, top + height / 2, 24);
        }
        int status = -1;
        WaitUntil([&] {
            display.type(display.console(), "x");
            return waitpid(harbel, &status, WNOHANG) == harbel;
        }, 5000);
        harbel = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}
