// The runner against its floor, the same RCS tool run directly, in one run:
// - the round trip of a trivial command (RunRcsCommand: semaphore, WinExec
//   of harbel, the adapted tool, the wait) windowless, and with the console
//   window shown on a display of the benchmark's own (Xvfb): the pause
//   after the tool keeps the window up until a key, which is typed as soon
//   as the window is there, so every round shows it;
// - how long after its start the runner shows its window;
// - a check out and a check in of 1,000 files through list files, against
//   one run of co and ci over the same files.
// Rounds alternate between the runner and the floor; medians and minima.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bench/figures.h"
#include "platform/windows.h"
#include "runner/runner.h"
#include "tests/support/harbel_display.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int TrivialRounds = 25;
constexpr int ListRounds = 5;
constexpr int ListFiles = 1000;
constexpr int WindowWaitMilliseconds = 10000;

// Runs a program directly (no shell), its output thrown away.
void Run(const std::vector<std::string>& words) {
    std::vector<std::string> args = words;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    waitpid(pid, nullptr, 0);
}

// The figures go to standard output as it was when the benchmark began;
// standard output itself then takes what the runner shows of the tools
// windowless, and goes nowhere.
using bench::Rounds;

// The runner and its floor measured in alternation.
void Compare(const std::string& what, int rounds, const std::function<void()>& floor,
             const std::function<void()>& runner) {
    Rounds bare, through;
    for (int i = 0; i < rounds; ++i) {
        bare.time(floor);
        through.time(runner);
    }
    bench::Print(what, through, bare, "the tool run directly", "ms/command");
}

// How long after its start the runner shows its console window, for a
// command that needs it (the pause marker asks for a key): read from the
// runner's trace, then the runner is ended.
double WindowShownAfter(const std::string& rcsPath) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    std::string harbel = ProgramDirectory() + "/harbel";
    std::vector<std::string> args = {harbel, "--show=1", "rlog.tmp", "con:", "rlog", "-t", rcsPath};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 2);
        close(fds[0]);
        setenv("HARBEL_TRACE", "1", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string trace;
    double shown = 0;
    char buffer[512];
    ssize_t n;
    // Bounded: a runner that never shows its window gives 0.
    struct pollfd ready = {fds[0], POLLIN, 0};
    while (shown == 0 && poll(&ready, 1, WindowWaitMilliseconds) > 0 &&
           (n = read(fds[0], buffer, sizeof buffer)) > 0) {
        trace.append(buffer, static_cast<std::size_t>(n));
        std::size_t at = trace.find(" window shown");
        if (at == std::string::npos) continue;
        std::size_t begin = trace.rfind("harbel: ", at);
        if (begin != std::string::npos) shown = std::atof(trace.c_str() + begin + 8);
    }
    kill(pid, SIGTERM);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return shown;
}

std::string FileName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%04d.c", i);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    bench::Output() = fdopen(dup(1), "w");
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    dup2(devNull, 2);
    close(devNull);
    char pattern[] = "/tmp/bench-runner.XXXXXX";
    std::string root = mkdtemp(pattern);
    std::string home = root + "/home", work = home + "/proj";
    std::filesystem::create_directories(work + "/RCS");
    std::filesystem::create_directories(root + "/config");
    std::filesystem::create_directories(root + "/tmp");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    // An Xvfb of the benchmark's own, for the console window's figures.
    auto xvfb = std::make_unique<VirtualDisplay>();
    const std::string display = xvfb->ready() ? xvfb->name() : "";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    DosReset();
    std::string error;
    if (!InitApplication(&argc, argv, "bench_runner_roundtrip", &error)) {
        std::fprintf(bench::Output(), "%s\n", error.c_str());
        return 1;
    }
    if (access((ProgramDirectory() + "/harbel").c_str(), X_OK) != 0) {
        std::fprintf(bench::Output(), "no harbel beside %s\n", ProgramDirectory().c_str());
        return 1;
    }
    std::filesystem::current_path(work);
    DosChangeDrive(3);
    DosChangeDir("C:\\proj");

    // A trivial command, as History runs it.
    std::ofstream(work + "/a.c") << "int a;\n";
    Run({"ci", "-q", "-t-bench", "-u", "RCS/a.c"});
    const std::string rcsPath = work + "/RCS/a.c";
    const std::string line = "harbel.pif rlog.tmp con: rlog -t " + QuoteArgument("C:\\proj\\RCS\\a.c");
    auto bareRlog = [&] { Run({"rlog", "-t", rcsPath}); };
    // The report is removed after each run, as History removes it once read.
    auto runnerRlog = [&] {
        RunRcsCommand(0, line, FALSE, FALSE);
        std::filesystem::remove(work + "/rlog.tmp");
    };
    Compare("rlog -t windowless", TrivialRounds, bareRlog, runnerRlog);
    if (!display.empty()) {
        // The runner inherits the environment: without the offscreen
        // platform it opens its console on the display.
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        int shownWindows = 0;
        auto runnerWithWindow = [&] {
            std::atomic<bool> over{false};
            std::thread typist([&] {
                // The key that ends the pause, once the window is there,
                // and again until the run is over: a key that comes before
                // the pause has begun ends nothing.
                bool seen = false;
                while (!over) {
                    if (VirtualDisplay::Window window = xvfb->console()) {
                        if (!seen) ++shownWindows;
                        seen = true;
                        xvfb->type(window, " ");
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
            RunRcsCommand(0, line, FALSE, TRUE);
            over = true;
            typist.join();
            std::filesystem::remove(work + "/rlog.tmp");
        };
        Compare("rlog -t, console window shown", TrivialRounds, bareRlog, runnerWithWindow);
        bench::Note("(the console window showed in " + std::to_string(shownWindows) + " of " +
                    std::to_string(TrivialRounds) + " rounds)");
        Rounds shown, bare;
        std::ofstream(home + "/_VERDEX.WAT");
        for (int i = 0; i < TrivialRounds; ++i) {
            bare.time(bareRlog);
            std::ofstream(home + "/_VERDEX.SEM");
            shown.add(WindowShownAfter("C:\\proj\\RCS\\a.c"));
        }
        std::filesystem::remove(home + "/_VERDEX.WAT");
        bench::Print("console window shown after the runner starts", shown, bare, "the tool run directly");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("DISPLAY");
    } else {
        bench::Note("(no Xvfb: the console window was not measured)");
    }

    // 1,000 files: locked out, edited and checked in again, in turns by the
    // tool directly and through the runner's list files.
    std::vector<std::string> names, rcsPaths;
    std::string list;
    for (int i = 0; i < ListFiles; ++i) {
        names.push_back(FileName(i));
        rcsPaths.push_back(work + "/RCS/" + names.back());
        list += "C:\\proj\\RCS\\" + names.back() + "\r\n";
        std::ofstream(work + "/" + names.back()) << "int f" << i << ";\n";
    }
    std::vector<std::string> initial = {"ci", "-q", "-u", "-t-bench", "-x"};
    initial.insert(initial.end(), rcsPaths.begin(), rcsPaths.end());
    Run(initial);
    std::ofstream(work + "/co.fil", std::ios::binary) << list;
    std::ofstream(work + "/ci.fil", std::ios::binary) << list;
    std::ofstream(work + "/ci.txt", std::ios::binary) << "bench";
    int revision = 0;
    auto edit = [&] {
        ++revision;
        for (const std::string& name : names) std::ofstream(work + "/" + name) << "revision " << revision << "\n";
    };
    auto bareCo = [&] {
        std::vector<std::string> words = {"co", "-l", "-x"};
        words.insert(words.end(), rcsPaths.begin(), rcsPaths.end());
        Run(words);
    };
    auto bareCi = [&] {
        std::vector<std::string> words = {"ci", "-u", "-mbench", "-x"};
        words.insert(words.end(), rcsPaths.begin(), rcsPaths.end());
        Run(words);
    };
    Rounds coBare, coRunner, ciBare, ciRunner;
    for (int i = 0; i < ListRounds; ++i) {
        coBare.time(bareCo);
        edit();
        ciBare.time(bareCi);
        coRunner.time([] { RunRcsCommand(0, "harbel.pif con: con: co -Fco.fil -l", FALSE, FALSE); });
        edit();
        ciRunner.time([] { RunRcsCommand(0, "harbel.pif con: ci.txt ci -Fci.fil -u", FALSE, FALSE); });
    }
    bench::Print("co -l 1000 files through the runner", coRunner, coBare, "co -l of the files directly");
    bench::Print("ci -u 1000 files through the runner", ciRunner, ciBare, "ci -u of the files directly");
    std::string head = "head\t1." + std::to_string(revision + 1) + ";";
    std::ifstream last(rcsPaths.back());
    std::string firstLine;
    std::getline(last, firstLine);
    if (firstLine != head) std::fprintf(bench::Output(), "the runner's check-ins did not all land: %s\n", firstLine.c_str());

    xvfb.reset();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(root);
    return 0;
}
