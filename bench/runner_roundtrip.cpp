// The round trip of one RCS command through the runner (RunRcsCommand:
// semaphore, WinExec of harbel, the adapted tool, the wait) against running
// the same tool directly; windowless, and with the console window when a
// display ($DISPLAY, for example Xvfb) is there.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "runner/runner.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Rounds = 20;

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void Run(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    std::vector<std::string> args = words;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    waitpid(pid, nullptr, 0);
}

void Report(const char* name, double figure, const char* unit) {
    std::printf("%-44s %14.2f %s\n", name, figure, unit);
}

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/bench-runner.XXXXXX";
    std::string root = mkdtemp(pattern);
    std::string home = root + "/home", work = home + "/proj";
    std::filesystem::create_directories(work + "/RCS");
    std::filesystem::create_directories(root + "/config");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    const char* display = std::getenv("DISPLAY");
    bool haveDisplay = display && *display;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    DosReset();
    std::string error;
    if (!InitApplication(&argc, argv, "bench_runner_roundtrip", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    if (access((ProgramDirectory() + "/harbel").c_str(), X_OK) != 0) {
        std::fprintf(stderr, "no harbel beside %s\n", ProgramDirectory().c_str());
        return 1;
    }
    std::ofstream(work + "/a.c") << "int a;\n";
    std::filesystem::current_path(work);
    Run({"ci", "-q", "-t-bench", "-u", "RCS/a.c"});
    // rlog -t: a trivial command, as History runs it
    std::string rcsPath = work + "/RCS/a.c";

    auto direct = Clock::now();
    for (int i = 0; i < Rounds; ++i) Run({"rlog", "-t", rcsPath});
    double directMs = Milliseconds(direct) / Rounds;
    Report("rlog -t run directly", directMs, "ms/command");

    DosChangeDrive(3);
    DosChangeDir("C:\\proj");
    const std::string line = "harbel.pif rlog.tmp con: rlog -t " + QuoteArgument("C:\\proj\\RCS\\a.c");
    auto windowless = Clock::now();
    for (int i = 0; i < Rounds; ++i) RunRcsCommand(0, line, FALSE, FALSE);
    double windowlessMs = Milliseconds(windowless) / Rounds;
    Report("RunRcsCommand rlog -t, windowless", windowlessMs, "ms/command");
    Report("runner overhead, windowless", windowlessMs - directMs, "ms/command");

    if (haveDisplay) {
        // The runner inherits the environment: without the offscreen
        // platform it opens its console on the display.
        unsetenv("QT_QPA_PLATFORM");
        auto console = Clock::now();
        for (int i = 0; i < Rounds; ++i) RunRcsCommand(0, line, FALSE, FALSE);
        double consoleMs = Milliseconds(console) / Rounds;
        Report("RunRcsCommand rlog -t, console window", consoleMs, "ms/command");
        Report("runner overhead, console window", consoleMs - directMs, "ms/command");
    } else {
        std::printf("(no DISPLAY: the console window was not measured)\n");
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(root);
    return 0;
}
