// The one quoting rule, both ways: a command line the program builds with
// QuoteArgument reaches harbel (through WinExec) and the tool as the very
// words it was built from.
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/cmdline.h"
#include "platform/kernel.h"
#include "tests/support/harbel_world.h"

namespace {

// Starts the line as RunRcsCommand does and waits for the runner to end.
void ExecAndWait(const HarbelWorld& world, const std::string& line) {
    world.write(world.semaphore(), "");
    DosChangeDrive(3);
    ASSERT_EQ(DosChangeDir("C:\\proj"), 0);
    ASSERT_GT(WinExec(line.c_str(), SW_SHOWNORMAL), 32u) << line;
    int runner = LastExecProcessId();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (IsProcessRunning(runner) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(IsProcessRunning(runner));
    EXPECT_FALSE(world.exists(world.semaphore()));
}

TEST(HarbelQuoting, EveryNameReachesTheToolAsOneWord) {
    HarbelWorld world;
    const std::vector<std::string> names = {"two words.c", "say \"hi\".c", "back\\\\slash\\\".c",
                                            "-leading.c", "tab\there.c", "end\\"};
    for (const std::string& name : names) {
        // A backslash in a host name is an ordinary character there, and a
        // separator to the DOS layer: such names are listed but never typed.
        if (name.find('\\') != std::string::npos) continue;
        world.checkedIn(name, "text\n");
        std::string line = "harbel.pif rlog.tmp con: rlog " + QuoteArgument(world.dosRcs(name));
        ExecAndWait(world, line);
        EXPECT_NE(world.take(world.work() + "/rlog.tmp").find("Working file: " + name + "\n"),
                  std::string::npos)
            << line;
    }
    // The words themselves, backslashes and all, round-trip through the line.
    std::vector<std::string> words = {"harbel.pif", "con:", "con:", "rlog"};
    words.insert(words.end(), names.begin(), names.end());
    EXPECT_EQ(SplitCommandLine(JoinCommandLine(words)), words);
}

TEST(HarbelQuoting, ARevisionOrNameFieldNeverBecomesASecondArgument) {
    HarbelWorld world;
    world.checkedIn("a.c", "one\n");
    world.revised("a.c", "two\n");
    std::string before = world.read(world.rcsDir() + "/a.c");

    for (const std::string& typed : {std::string("x -o1.1"), std::string("x\" -o1.1 \""),
                                     std::string("x\\\" -o1.1"), std::string("\"-o1.1")}) {
        std::string line = "harbel.pif con: con: rcs " + QuoteArgument("-n" + typed + ":1.2") + " " +
                           QuoteArgument(world.dosRcs("a.c"));
        ExecAndWait(world, line);
        EXPECT_EQ(world.read(world.rcsDir() + "/a.c"), before) << line;
    }
}

}  // namespace
