// The Status window from its opening to its list filled, beside the floor
// of any status pass in the same run: a readdir of both directories, a stat
// of every file and a read of each RCS file's header. Beside them, what a
// peer front end runs for the same files: rlog -L -R over them all (in
// batches, as xargs makes them) and rlog -h once per file.
//
//   bench_status           builds projects of 1,000, 10,000 and 100,000 files
//                          in GNU RCS's layout and prints min and median of
//                          its rounds
//   bench_status FILES...  the same for projects of those sizes
// A loop of rlog -h over 100,000 files takes minutes: above 10,000 files it
// runs over 10,000 of them, and the figure is scaled to all.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/current_project.h"
#include "bench/figures.h"
#include "operations/status.h"
#include "platform/windows.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"

extern char** environ;

namespace {

using bench::MakeCurrent;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

std::string FileName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%06d.c", i);
    return name;
}

// A header as GNU RCS writes it, with one revision; one file in twenty
// locked by its user.
std::string RcsText(int i) {
    std::string locks = i % 20 == 0 ? "\n\tbench:1.1" : "";
    return "head\t1.1;\naccess;\nsymbols;\nlocks" + locks + "; strict;\ncomment\t@# @;\n\n\n1.1\n"
           "date\t2023.11.14.22.13.20;\tauthor bench;\tstate Exp;\nbranches;\nnext\t;\n\n\ndesc\n@@\n\n\n"
           "1.1\nlog\n@first\n@\ntext\n@line\n@\n";
}

void Write(const std::string& path, const std::string& text, std::time_t time) {
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0444);
    if (fd < 0) return;
    (void)!write(fd, text.data(), text.size());
    timespec times[2] = {{time, 0}, {time, 0}};
    futimens(fd, times);
    close(fd);
}

// A tenth of the working files newer than their RCS files, a tenth older.
void MakeProject(const std::string& work, const std::string& rcs, int files) {
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(rcs);
    const std::time_t base = 1700000000;
    for (int i = 0; i < files; ++i) {
        Write(rcs + "/" + FileName(i) + ",v", RcsText(i), base);
        Write(work + "/" + FileName(i), "line\n", i % 10 == 0 ? base + 2 : i % 10 == 1 ? base - 2 : base);
    }
}

// The floor: a readdir of both directories, a stat of every file, and the
// first 4 KB of each RCS file. Gives the number of files read.
int Floor(const std::string& work, const std::string& rcs) {
    int headers = 0;
    for (const std::string* directory : {&rcs, &work}) {
        const int dirFd = open(directory->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* dir = dirFd >= 0 ? fdopendir(dirFd) : nullptr;
        while (const dirent* entry = dir ? readdir(dir) : nullptr) {
            if (entry->d_name[0] == '.') continue;
            struct stat st;
            if (fstatat(dirFd, entry->d_name, &st, 0) != 0) continue;
            if (directory != &rcs) continue;
            const int fd = openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            char header[4096];
            headers += read(fd, header, sizeof header) > 0 ? 1 : 0;
            close(fd);
        }
        if (dir) closedir(dir);
    }
    return headers;
}

// Runs a program and waits for it; its output goes nowhere.
void Run(const std::vector<std::string>& words, const std::string& directory) {
    std::vector<char*> argv;
    std::vector<std::string> copy = words;
    for (std::string& word : copy) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

// rlog -L -R over every RCS file, in batches of 5,000 as xargs would.
void RlogLocked(const std::string& work, int files) {
    for (int first = 0; first < files; first += 5000) {
        std::vector<std::string> words = {"rlog", "-L", "-R"};
        for (int i = first; i < std::min(files, first + 5000); ++i) words.push_back("RCS/" + FileName(i) + ",v");
        Run(words, work);
    }
}

constexpr int LoopSample = 10000;

void RlogEach(const std::string& work, int files) {
    for (int i = 0; i < std::min(files, LoopSample); ++i) Run({"rlog", "-h", "RCS/" + FileName(i) + ",v"}, work);
}

// The window made and its list filled: what the key starts (the template,
// WM_INITDIALOG and its pass), then shown and painted once.
double KeyToListFilled(LRESULT* rows) {
    auto start = Clock::now();
    HWND dialog = CreateDialog(GetAppInstance(), "Status", 0, STATUSDLGPROC);
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    double ms = Milliseconds(start);
    *rows = SendDlgItemMessage(dialog, StatusList, LB_GETCOUNT, 0, 0);
    DestroyWindow(dialog);
    return ms;
}


// Rounds interleave the floor with the window, so that both see the same
// cache and machine; the peers' commands run once each, after them.
void Measure(const std::string& work, const std::string& rcs, int files, int rounds) {
    const std::string label = "status " + std::to_string(files) + ": ";
    Floor(work, rcs);
    bench::Rounds floor, window, locked, each;
    LRESULT rows = 0;
    for (int round = 0; round < rounds; ++round) {
        floor.time([&] {
            if (Floor(work, rcs) != files) std::fprintf(stderr, "bench_status: the floor missed files\n");
        });
        window.add(KeyToListFilled(&rows));
    }
    if (rows != files) std::fprintf(stderr, "bench_status: %ld rows for %d files\n", static_cast<long>(rows), files);
    locked.time([&] { RlogLocked(work, files); });
    each.add(bench::Rounds().time([&] { RlogEach(work, files); }) * files / std::min(files, LoopSample));
    bench::Print(label + "key to list filled", window, floor, "readdir of both, a stat a file, each header read");
    bench::Print(label + "key to list filled", window, locked, "rlog -L -R over them, once");
    bench::Print(label + "key to list filled", window, each,
                 files > LoopSample ? "rlog -h per file, 10,000 scaled, once" : "rlog -h per file, once");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LOGNAME", "bench", 1);
    std::string root = std::filesystem::temp_directory_path() / ("bench_status." + std::to_string(getpid()));
    std::filesystem::create_directories(root + "/home");
    std::filesystem::create_directories(root + "/config");
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    DosReset();
    std::string error;
    if (!InitApplication(&argc, argv, "bench_status", &error)) {
        std::fprintf(stderr, "bench_status: %s\n", error.c_str());
        return 1;
    }
    const std::string home = root + "/home";
    // The first dialog of a process pays for fonts and styles once.
    MakeProject(home + "/warm/work", home + "/warm/work/RCS", 10);
    MakeCurrent("warm", home + "/warm/work", home + "/warm/work/RCS");
    LRESULT unused;
    KeyToListFilled(&unused);
    std::vector<int> sizes = {1000, 10000, 100000};
    if (argc > 1) sizes.clear();
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    for (int files : sizes) {
        const std::string project = "p" + std::to_string(files);
        const std::string work = home + "/" + project, rcs = work + "/RCS";
        MakeProject(work, rcs, files);
        MakeCurrent(project, work, rcs);
        Measure(work, rcs, files, files == 100000 ? 5 : 9);
    }
    std::filesystem::remove_all(root);
    return 0;
}
