// A soak: many rounds of the everyday operations, each through its own
// dialog, the real runner and GNU RCS, then what they left behind. Every
// cycle checks out 50 files locked (Force check out), unlocks and locks
// them, edits them, checks them in, copies them with their working files
// into a second project and renames one file there and back. Afterwards:
// the directories hold exactly the project's files (no job file, busy or
// pause marker, set-aside copy, RCS lock file or runner directory), the
// descriptors are those of before, no child or zombie is left, and the
// resident memory at the end is within 10% of what it was after the first
// 50 cycles.
//   bench_soak [--cycles N]   (500 by default)
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "operations/checkin.h"
#include "operations/checkout.h"
#include "operations/copy_move.h"
#include "operations/lock.h"
#include "operations/rename.h"
#include "platform/windows.h"
#include "runner/runner.h"
#include "services/controls.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Files = 50;
constexpr int DefaultCycles = 500;
constexpr int BaselineCycle = 50;
constexpr double RssTolerance = 0.10;
// One step (a dialog and its runner) that takes longer than this is stuck:
// an unexpected message box waits for an answer nobody gives.
constexpr int StuckSeconds = 120;
constexpr int SettleMilliseconds = 5000;

// Standard output takes what the runner shows of the tools, and goes nowhere.
std::FILE* figures = stdout;
bool failed = false;

void Figure(const std::string& name, double figure, const char* unit) {
    std::fprintf(figures, "%-44s %14.2f %s\n", name.c_str(), figure, unit);
    std::fflush(figures);
}

void Verdict(const std::string& check, bool pass, const std::string& detail = "") {
    std::fprintf(figures, "%-44s %14s %s\n", ("soak: " + check).c_str(), pass ? "PASS" : "FAIL",
                 detail.c_str());
    std::fflush(figures);
    if (!pass) failed = true;
}

// ---- Watchdog ---------------------------------------------------------------
std::atomic<long> progress{0};
std::atomic<bool> finished{false};
std::atomic<const char*> stepName{""};
std::atomic<int> stepCycle{0};

void Step(int cycle, const char* name) {
    stepCycle = cycle;
    stepName = name;
    ++progress;
}

void Watch() {
    long seen = -1;
    auto since = Clock::now();
    while (!finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        long now = progress;
        if (now != seen) {
            seen = now;
            since = Clock::now();
        } else if (Clock::now() - since > std::chrono::seconds(StuckSeconds)) {
            std::fprintf(figures, "%-44s %14s cycle %d, %s did not end within %d s (a message box?)\n",
                         "soak: no hang", "FAIL", stepCycle.load(), stepName.load(), StuckSeconds);
            std::fflush(figures);
            _exit(1);
        }
    }
}

// ---- What the process holds ---------------------------------------------------
long RssKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Descriptor number -> what it is open on (the listing's own is left out).
std::map<int, std::string> OpenDescriptors() {
    std::map<int, std::string> open;
    std::vector<int> numbers;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
        numbers.push_back(std::atoi(entry.path().filename().c_str()));
    for (int fd : numbers) {
        std::error_code error;
        fs::path target = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
        if (!error) open[fd] = target.string();
    }
    return open;
}

struct Child {
    int pid;
    char state;
    std::string name;
};

// Every process whose parent is this one. The benchmark is a subreaper, so
// a tool its runner left behind would be here as well.
std::vector<Child> Children() {
    std::vector<Child> children;
    const int self = getpid();
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        std::ifstream stat(entry.path() / "stat");
        std::ostringstream whole;
        whole << stat.rdbuf();
        const std::string text = whole.str();
        std::size_t open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= text.size()) continue;
        std::istringstream rest(text.substr(close + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        if (parent == self) children.push_back({std::atoi(name.c_str()), state, text.substr(open + 1, close - open - 1)});
    }
    return children;
}

// Runs the program's messages for a while, as its idle main loop would.
void Pump(int milliseconds) {
    auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < until) {
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Every entry below the directory, as paths relative to it.
std::set<std::string> Entries(const std::string& directory) {
    std::set<std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(directory, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        entries.insert(fs::relative(it->path(), directory).string());
    return entries;
}

std::string Difference(const std::set<std::string>& found, const std::set<std::string>& expected) {
    std::string text;
    for (const std::string& name : found)
        if (!expected.count(name)) text += " +" + name;
    for (const std::string& name : expected)
        if (!found.count(name)) text += " -" + name;
    return text.size() > 300 ? text.substr(0, 300) + " ..." : text;
}

// ---- The dialogs, as a user works them ----------------------------------------
void Click(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(GetDlgItem(dialog, id), BN_CLICKED));
}

void SetBox(HWND dialog, int id, bool on) {
    if ((IsDlgButtonChecked(dialog, id) != 0) != on) Click(dialog, id);
}

HWND Open(const char* templateName, DLGPROC procedure) {
    return CreateDialog(GetAppInstance(), templateName, 0, procedure);
}

void Close(HWND dialog) {
    if (IsWindow(dialog)) DestroyWindow(dialog);
}

std::string FileName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%04d.c", i);
    return name;
}

struct Project {
    std::string name, work, rcs;  // host directories
};

// Check in: what Suggest offers (every edited file), with a comment.
int CheckIn(int cycle) {
    HWND dialog = Open("Checkin", CHECKINDLGPROC);
    const int offered = ListItemCount(GetDlgItem(dialog, SelectedList));
    SetDlgItemText(dialog, CommentField, ("cycle " + std::to_string(cycle)).c_str());
    Click(dialog, IDOK);
    Close(dialog);
    return offered;
}

// The first check-in: the dialog falls into New mode by itself.
bool CheckInNew() {
    HWND dialog = Open("Checkin", CHECKINDLGPROC);
    const bool newMode = IsDlgButtonChecked(dialog, NewCheckBox) != 0;
    Click(dialog, SelectAllButton);
    SetDlgItemText(dialog, CommentField, "soak");
    Click(dialog, IDOK);
    Close(dialog);
    return newMode;
}

// Check out every file locked, setting the working files aside first.
void CheckOutForced() {
    HWND dialog = Open("Checkout", CHECKOUTDLGPROC);
    Click(dialog, SelectAllButton);
    SetBox(dialog, LockBox, true);
    SetBox(dialog, ForceCheckOutBox, true);
    Click(dialog, IDOK);
    Close(dialog);
}

void Locks(bool lock) {
    HWND dialog = Open("Lock", LOCKSDLGPROC);
    Click(dialog, SelectAllButton);
    Click(dialog, lock ? LockRadio : UnlockRadio);
    Click(dialog, IDOK);
    Close(dialog);
}

void CopyAll(const std::string& target) {
    HWND dialog = Open("CopyMove", COPYMOVEDLGPROC);
    Click(dialog, SelectAllButton);
    HWND combo = GetDlgItem(dialog, TargetProjectCombo);
    LRESULT index = SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(target.c_str()));
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(dialog, WM_COMMAND, TargetProjectCombo, MAKELPARAM(combo, CBN_SELCHANGE));
    Click(dialog, CopyRadio);
    SetBox(dialog, CopyWorkingFilesBox, true);
    Click(dialog, IDOK);
    Close(dialog);
}

void Rename(const std::string& from, const std::string& to) {
    HWND dialog = Open("Rename", RENAMEDLGPROC);
    HWND list = GetDlgItem(dialog, AvailableList);
    SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(from.c_str()));
    SendMessage(dialog, WM_COMMAND, AvailableList, MAKELPARAM(list, LBN_SELCHANGE));
    SetBox(dialog, RenameWorkingFileBox, true);
    SetDlgItemText(dialog, NewNameField, to.c_str());
    Click(dialog, IDOK);
    Close(dialog);
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The edit of a cycle: new text, and a write time past the RCS file's, as a
// file saved after its check-out has.
void Edit(const Project& p, int cycle) {
    for (int i = 0; i < Files; ++i) {
        const std::string work = p.work + "/" + FileName(i);
        Write(work, "file " + std::to_string(i) + " cycle " + std::to_string(cycle) + "\n");
        struct stat rcs;
        for (const std::string& rcsName : {FileName(i) + ",v", FileName(i)})
            if (stat((p.rcs + "/" + rcsName).c_str(), &rcs) == 0) {
                struct timespec times[2] = {{rcs.st_mtime + 2, 0}, {rcs.st_mtime + 2, 0}};
                utimensat(AT_FDCWD, work.c_str(), times, 0);
                break;
            }
    }
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    return whole.str();
}

int ParseCycles(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cycles") == 0 && i + 1 < argc) return std::max(1, std::atoi(argv[i + 1]));
        if (std::strncmp(argv[i], "--cycles=", 9) == 0) return std::max(1, std::atoi(argv[i] + 9));
    }
    return DefaultCycles;
}

}  // namespace

int main(int argc, char** argv) {
    const int cycles = ParseCycles(argc, argv);
    const auto started = Clock::now();
    figures = fdopen(dup(1), "w");
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    dup2(devNull, 2);
    close(devNull);
    // Whatever a runner leaves running comes to this process.
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    char pattern[] = "/tmp/bench-soak.XXXXXX";
    const std::string root = mkdtemp(pattern);
    const std::string home = root + "/home", temporary = root + "/tmp";
    fs::create_directories(root + "/config");
    fs::create_directories(temporary);
    // Qt's runtime directory, which it would otherwise make under TMPDIR.
    fs::create_directories(root + "/runtime");
    fs::permissions(root + "/runtime", fs::perms::owner_all);
    const Project source{"soak", home + "/soak/work", home + "/soak/rcs"};
    const Project mirror{"mirror", home + "/mirror/work", home + "/mirror/rcs"};
    for (const Project* p : {&source, &mirror}) {
        fs::create_directories(p->work);
        fs::create_directories(p->rcs);
    }
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    // Where the runner makes its private directories and RCS its temporary files.
    setenv("TMPDIR", temporary.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    DosReset();
    std::string error;
    if (!InitApplication(&argc, argv, "bench_soak", &error)) {
        std::fprintf(figures, "bench_soak: %s\n", error.c_str());
        return 1;
    }
    if (access((ProgramDirectory() + "/harbel").c_str(), X_OK) != 0) {
        std::fprintf(figures, "bench_soak: no harbel beside %s\n", ProgramDirectory().c_str());
        return 1;
    }
    Settings.ConfirmDel = 0;
    Settings.ConfirmEmptySuggest = 0;
    Settings.DefLockCheckin = 0;
    Settings.PauseAfterRCS = 0;
    for (const Project* p : {&mirror, &source})
        AddProjectRecord(p->name, "C:\\" + p->name + "\\work", "C:\\" + p->name + "\\rcs", SpecIgnored, "");
    CurrentProject = source.name;
    CurrentWorkDir = "C:\\soak\\work";
    CurrentRcsDir = "C:\\soak\\rcs";

    std::thread watchdog(Watch);
    for (int i = 0; i < Files; ++i) Write(source.work + "/" + FileName(i), "file " + std::to_string(i) + "\n");
    Step(0, "the first check-in");
    const bool newMode = CheckInNew();
    Pump(100);
    const auto before = OpenDescriptors();
    const long rssStart = RssKilobytes();

    const int baselineCycle = std::min(BaselineCycle, std::max(1, cycles / 2));
    long rssBaseline = 0;
    int short_cycles = 0;  // cycles whose check-in was not offered every file
    std::vector<double> cycleMs;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const auto cycleStart = Clock::now();
        Step(cycle, "check out");
        CheckOutForced();
        Step(cycle, "unlock");
        Locks(false);
        Step(cycle, "lock");
        Locks(true);
        Edit(source, cycle);
        Step(cycle, "check in");
        if (CheckIn(cycle) != Files) ++short_cycles;
        Step(cycle, "copy");
        CopyAll(mirror.name);
        const std::string name = FileName(cycle % Files);
        Step(cycle, "rename");
        Rename(name, "renamed.c");
        Rename("renamed.c", name);
        cycleMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - cycleStart).count());
        if (cycle == baselineCycle) rssBaseline = RssKilobytes();
    }
    Step(cycles, "the end");
    // The last runner ends on its own after removing the busy file; the
    // program's loop reaps it.
    std::vector<Child> children;
    for (auto until = Clock::now() + std::chrono::milliseconds(SettleMilliseconds); Clock::now() < until;) {
        Pump(50);
        children = Children();
        if (children.empty()) break;
    }
    finished = true;
    watchdog.join();
    const auto after = OpenDescriptors();
    const long rssEnd = RssKilobytes();
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();

    // Figures.
    std::sort(cycleMs.begin(), cycleMs.end());
    Figure("soak: cycles of " + std::to_string(Files) + " files", cycles, "cycles");
    Figure("soak: one cycle (median)", cycleMs[cycleMs.size() / 2], "ms");
    Figure("soak: one cycle (max)", cycleMs.back(), "ms");
    Figure("soak: wall time", wall, "s");
    Figure("soak: RSS after the first check-in", rssStart / 1024.0, "MB");
    Figure("soak: RSS after " + std::to_string(baselineCycle) + " cycles", rssBaseline / 1024.0, "MB");
    Figure("soak: RSS at the end", rssEnd / 1024.0, "MB");
    const double ratio = rssBaseline > 0 ? static_cast<double>(rssEnd) / rssBaseline : 0;
    Figure("soak: RSS end / after " + std::to_string(baselineCycle) + " cycles", ratio, "x");
    Figure("soak: descriptors before the cycles", static_cast<double>(before.size()), "fds");
    Figure("soak: descriptors at the end", static_cast<double>(after.size()), "fds");
    Figure("soak: children left", static_cast<double>(children.size()), "processes");

    // The work: every check-in landed, every file is in both projects.
    Verdict("first check-in in New mode", newMode);
    Verdict("every check-in offered all files", short_cycles == 0,
            short_cycles ? std::to_string(short_cycles) + " cycles short" : "");
    int wrongHeads = 0, wrongCopies = 0;
    const std::string head = "head\t1." + std::to_string(cycles + 1) + ";";
    std::set<std::string> workNames, rcsNames;
    for (int i = 0; i < Files; ++i) {
        std::string rcsName = fs::exists(source.rcs + "/" + FileName(i) + ",v") ? FileName(i) + ",v" : FileName(i);
        workNames.insert(FileName(i));
        rcsNames.insert(rcsName);
        const std::string text = Read(source.rcs + "/" + rcsName);
        if (text.rfind(head, 0) != 0) ++wrongHeads;
        if (Read(mirror.rcs + "/" + rcsName) != text ||
            Read(mirror.work + "/" + FileName(i)) != Read(source.work + "/" + FileName(i)))
            ++wrongCopies;
    }
    Verdict("every file at revision 1." + std::to_string(cycles + 1), wrongHeads == 0,
            wrongHeads ? std::to_string(wrongHeads) + " files not" : "");
    Verdict("the copies equal their sources", wrongCopies == 0,
            wrongCopies ? std::to_string(wrongCopies) + " differ" : "");

    // Files: the projects hold their files and nothing else; no job file,
    // semaphore or set-aside copy anywhere below the home; no runner
    // directory or tool's temporary file left.
    std::string leaked;
    for (const Project* p : {&source, &mirror}) {
        leaked += Difference(Entries(p->work), workNames);
        leaked += Difference(Entries(p->rcs), rcsNames);
    }
    leaked += Difference(Entries(home), [&] {
        std::set<std::string> expected;
        for (const Project* p : {&source, &mirror}) {
            expected.insert(p->name);
            expected.insert(p->name + "/work");
            expected.insert(p->name + "/rcs");
            for (const std::string& n : workNames) expected.insert(p->name + "/work/" + n);
            for (const std::string& n : rcsNames) expected.insert(p->name + "/rcs/" + n);
        }
        return expected;
    }());
    const auto temporaryLeft = Entries(temporary);
    Verdict("no leaked file", leaked.empty(), leaked);
    Verdict("no leaked temporary file or directory", temporaryLeft.empty(),
            Difference(temporaryLeft, {}));

    // Descriptors.
    std::string changed;
    for (const auto& [fd, target] : after) {
        auto it = before.find(fd);
        if (it == before.end() || it->second != target) changed += " +" + std::to_string(fd) + ":" + target;
    }
    for (const auto& [fd, target] : before)
        if (!after.count(fd)) changed += " -" + std::to_string(fd) + ":" + target;
    Verdict("no leaked descriptor", changed.empty(),
            std::to_string(before.size()) + " -> " + std::to_string(after.size()) + changed);

    // Processes.
    std::string left;
    int zombies = 0;
    for (const Child& c : children) {
        left += " " + std::to_string(c.pid) + ":" + c.name + "(" + c.state + ")";
        if (c.state == 'Z') ++zombies;
    }
    Verdict("no leaked process", children.empty(), left);
    Verdict("no zombie", zombies == 0, zombies ? std::to_string(zombies) + " zombies" : "");

    // Memory.
    char memory[96];
    std::snprintf(memory, sizeof memory, "%.1f MB -> %.1f MB, %.3fx (at most %.2fx)", rssBaseline / 1024.0,
                  rssEnd / 1024.0, ratio, 1 + RssTolerance);
    Verdict("memory flat", rssBaseline > 0 && ratio <= 1 + RssTolerance, memory);

    fs::current_path("/");
    if (!failed) fs::remove_all(root);
    else std::fprintf(figures, "bench_soak: what was left is kept in %s\n", root.c_str());
    std::fflush(figures);
    return failed ? 1 : 0;
}
