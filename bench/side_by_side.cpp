// Side by side of two revisions of 50,000 lines with 1,000 changes, made
// with GNU RCS, beside rcsdiff on the same pair:
// - rcsdiff -r1.1 -r1.2 run directly, and through the runner as Side by
//   side runs it (windowless);
// - the window shown and painted from the two texts and rcsdiff's output
//   (read, checked against the texts, laid out): what follows the texts'
//   writing, with the runner's rcsdiff before it;
// - a move to the next change (by the view's message and by the Changes
//   menu) and a page down, each repainted.
// Minima and medians of several rounds, each beside its floor in the same
// run: rcsdiff run directly, and for the moves a repaint of the view alone.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "operations/diff.h"
#include "operations/diff_alignment.h"
#include "operations/side_by_side.h"
#include "platform/user/dialog.h"
#include "platform/user/message_loop.h"
#include "platform/user/text_view.h"
#include "platform/windows.h"
#include "runner/runner.h"
#include "viewer/report_window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Lines = 50000;
constexpr int Changes = 1000;
constexpr int Rounds = 9;

double Milliseconds(Clock::time_point from, Clock::time_point to = Clock::now()) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

using Figures = bench::Rounds;

// Runs a program directly (no shell), its output into a file.
void Run(const std::vector<std::string>& words, const std::string& out) {
    std::vector<std::string> args = words;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int devNull = open("/dev/null", O_RDWR);
        int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(devNull, 0);
        dup2(file, 1);
        dup2(devNull, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    waitpid(pid, nullptr, 0);
}

std::string Read(const std::string& path) {
    std::string bytes;
    ReadWholeFile(HostToDosPath(path), &bytes);
    return bytes;
}

// What the window does once it shows: the next change, then a page down,
// each with its repaint.
Figures nextChange, menuNext, pageDown, repaint;
Clock::time_point shownAt;

// What the move changed, painted now rather than when Qt gets to it.
void Repaint(HWND view) {
    user::RunPendingMessages();
    user::TextViewOf(view)->viewport()->repaint();
}

struct Observer : user::ModalObserver {
    bool moves = false;
    void modalStarted(HWND dialog) override {
        shownAt = Clock::now();
        if (moves) {
            HWND view = GetDlgItem(dialog, SideBySideView);
            for (int i = 0; i < Changes - 1; ++i) {
                const Clock::time_point start = Clock::now();
                SendMessage(view, DVM_NEXTCHANGE, 0, 0);
                Repaint(view);
                nextChange.add(Milliseconds(start));
            }
            for (int i = 0; i < 50; ++i) {
                SendMessage(view, DVM_PREVCHANGE, 0, 0);
                const Clock::time_point start = Clock::now();
                SendMessage(dialog, WM_COMMAND, NextChangeCommand, 0);
                Repaint(view);
                menuNext.add(Milliseconds(start));
            }
            SendMessage(view, WM_KEYDOWN, VK_HOME, 0);
            const std::size_t from = user::TextViewTopRow(view);
            for (int i = 0; i < 200; ++i) {
                const Clock::time_point start = Clock::now();
                SendMessage(view, WM_KEYDOWN, VK_NEXT, 0);
                Repaint(view);
                pageDown.add(Milliseconds(start));
            }
            if (user::TextViewTopRow(view) == from) std::fprintf(stderr, "bench_side_by_side: page down did not scroll\n");
            for (int i = 0; i < 200; ++i) repaint.time([&] { Repaint(view); });
        }
        EndDialog(dialog, 1);
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string error;
    if (!InitApplication(&argc, argv, "bench_side_by_side", &error)) {
        std::fprintf(stderr, "bench_side_by_side: %s\n", error.c_str());
        return 1;
    }
    std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/qm-bench-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return 1;
    const std::string root = buffer.data();
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    DosReset();
    const std::string work = root + "/work";
    std::filesystem::create_directories(work + "/RCS");

    // 50,000 lines; the second revision changes, adds or removes lines at
    // 1,000 places, a third of each.
    std::string first, second;
    for (int i = 0; i < Lines; ++i) {
        const std::string line = "    value[" + std::to_string(i) + "] = compute(" + std::to_string(i * 7 % 997) + ");\n";
        first += line;
        const int place = i % (Lines / Changes);
        if (place != 0) second += line;
        else if ((i / (Lines / Changes)) % 3 == 0) second += "    value[" + std::to_string(i) + "] = changed();\n";
        else if ((i / (Lines / Changes)) % 3 == 1) second += line + "    added(" + std::to_string(i) + ");\n";
    }
    const std::string ci = "cd '" + work + "' && ci -q -l -t-bench -mone a.c";
    std::ofstream(work + "/a.c") << first;
    if (std::system(ci.c_str()) != 0) return 1;
    std::ofstream(work + "/a.c") << second;
    if (std::system(("cd '" + work + "' && ci -q -u -mtwo a.c").c_str()) != 0) return 1;
    // The texts, written as Side by side writes them.
    Run({"co", "-q", "-p", "-r1.1", work + "/RCS/a.c,v"}, work + "/left");
    Run({"co", "-q", "-p", "-r1.2", work + "/RCS/a.c,v"}, work + "/right");

    Figures byHand, runner, shown, after;
    const std::string dosWork = HostToDosPath(work);
    const DiffCommand command = DiffCommandLine("1.1", "1.2", dosWork + "\\RCS\\a.c,v", "a.c");
    Observer observer;
    user::SetModalObserver(&observer);
    std::string differences;
    for (int round = 0; round < Rounds; ++round) {
        Clock::time_point start = Clock::now();
        Run({"rcsdiff", "-q", "-r1.1", "-r1.2", work + "/RCS/a.c,v"}, work + "/by-hand.diff");
        byHand.add(Milliseconds(start));

        DosChangeDir(dosWork);
        // The windowless runner shows the tool's lines on its standard output.
        std::fflush(stdout);
        const int saved = dup(1), devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        start = Clock::now();
        RunRcsCommand(0, WithToolErrors(command.commandLine, DiffHeader), FALSE, FALSE);
        const double throughRunner = Milliseconds(start);
        runner.add(throughRunner);
        dup2(saved, 1);
        close(saved);
        close(devNull);
        differences = Read(work + "/" + DiffReport);
        std::filesystem::remove(work + "/" + DiffReport);
        std::filesystem::remove(work + "/" + DiffHeader);

        start = Clock::now();
        SideBySideTexts texts;
        texts.left = Read(work + "/left");
        texts.right = Read(work + "/right");
        const std::string output = Read(work + "/by-hand.diff");
        if (!AlignDifferences(output, texts.left, texts.right, &texts.blocks)) {
            std::fprintf(stderr, "bench_side_by_side: the differences do not fit\n");
            return 1;
        }
        texts.caption = "Side by side";
        observer.moves = round == 0;
        OpenSideBySide(0, texts);
        shown.add(Milliseconds(start, shownAt));
        after.add(throughRunner + Milliseconds(start, shownAt));
    }
    user::SetModalObserver(nullptr);
    if (differences != Read(work + "/by-hand.diff")) std::fprintf(stderr, "bench_side_by_side: the runner's rcsdiff differs\n");

    const char* tool = "rcsdiff 50,000 lines, 1,000 changes, run directly";
    bench::Print("rcsdiff through the runner", runner, byHand, tool);
    bench::Print("side by side shown from texts and diff", shown, byHand, tool);
    bench::Print("side by side after the texts are written", after, byHand, tool);
    const char* painted = "a repaint of the view alone";
    bench::Print("side by side: next change, repainted", nextChange, repaint, painted);
    bench::Print("side by side: Changes menu, next, repainted", menuNext, repaint, painted);
    bench::Print("side by side: page down, repainted", pageDown, repaint, painted);
    std::filesystem::remove_all(root);
    return 0;
}
