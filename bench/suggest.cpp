// Check in and Check out from opening to their lists filled, against the
// floor of a suggestion in the same run: one readdir of the RCS directory,
// two stats per file and a compare. Rounds interleave the floor with each
// dialog, so that both see the same cache and the same machine.
//
//   bench_suggest                    builds projects of 10,000 and 100,000 files,
//                                    and 10,000 named as GNU RCS names them
//   bench_suggest WORKDIR RCSDIR     measures an existing tree as well
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "operations/checkin.h"
#include "operations/checkout.h"
#include "platform/windows.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void Touch(const std::string& path, std::time_t time) {
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return;
    timespec times[2] = {{time, 0}, {time, 0}};
    futimens(fd, times);
    close(fd);
}

std::string FileName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%06d.c", i);
    return name;
}

// A tenth of the working files newer than their RCS files, a tenth older.
// The RCS files carry the suffix after the working file's name.
void MakeProject(const std::string& work, const std::string& rcs, int files, const char* suffix = "") {
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(rcs);
    const std::time_t base = 1700000000;
    for (int i = 0; i < files; ++i) {
        Touch(rcs + "/" + FileName(i) + suffix, base);
        Touch(work + "/" + FileName(i), i % 10 == 0 ? base + 2 : i % 10 == 1 ? base - 2 : base);
    }
}

// The floor: what any suggestion must do. Gives the number of newer files.
int Floor(const std::string& work, const std::string& rcs) {
    const int workFd = open(work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int rcsFd = open(rcs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = rcsFd >= 0 ? fdopendir(rcsFd) : nullptr;
    int newer = 0;
    while (dir && workFd >= 0) {
        const dirent* entry = readdir(dir);
        if (!entry) break;
        if (entry->d_name[0] == '.') continue;
        struct stat r, w;
        if (fstatat(rcsFd, entry->d_name, &r, 0) != 0) continue;
        if (fstatat(workFd, entry->d_name, &w, 0) != 0) continue;
        if (w.st_mtim.tv_sec > r.st_mtim.tv_sec) ++newer;
    }
    if (dir) closedir(dir);
    else if (rcsFd >= 0) close(rcsFd);
    if (workFd >= 0) close(workFd);
    return newer;
}

// Creating the dialog runs WM_INITDIALOG, and with it the suggestion.
double OpenToListsFilled(const char* templateName, DLGPROC procedure, LRESULT* selected) {
    auto start = Clock::now();
    HWND dialog = CreateDialog(GetAppInstance(), templateName, 0, procedure);
    double ms = Milliseconds(start);
    *selected = SendDlgItemMessage(dialog, SelectedList, LB_GETCOUNT, 0, 0);
    DestroyWindow(dialog);
    return ms;
}

struct Figures {
    std::vector<double> samples;
    double min() const { return *std::min_element(samples.begin(), samples.end()); }
    double median() const {
        std::vector<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

void Print(const std::string& name, double figure, const char* unit) {
    std::printf("%-44s %14.2f %s\n", name.c_str(), figure, unit);
}

// Host directories as the program names them (under the drive that holds them).
void MakeCurrent(const std::string& name, const std::string& work, const std::string& rcs) {
    std::string workDos = HostToDosPath(std::filesystem::canonical(work).string());
    std::string rcsDos = HostToDosPath(std::filesystem::canonical(rcs).string());
    AddProjectRecord(name, workDos, rcsDos, SpecIgnored, "");
    CurrentProject = name;
    CurrentWorkDir = workDos;
    CurrentRcsDir = rcsDos;
}

void Measure(const std::string& label, const std::string& work, const std::string& rcs,
             int rounds, int expectIn, int expectOut) {
    Floor(work, rcs);  // warm the caches alike
    Figures floor, checkIn, checkOut;
    LRESULT in = 0, out = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        Floor(work, rcs);
        floor.samples.push_back(Milliseconds(start));
        checkIn.samples.push_back(OpenToListsFilled("Checkin", CHECKINDLGPROC, &in));
        start = Clock::now();
        Floor(work, rcs);
        floor.samples.push_back(Milliseconds(start));
        checkOut.samples.push_back(OpenToListsFilled("Checkout", CHECKOUTDLGPROC, &out));
    }
    if ((expectIn >= 0 && in != expectIn) || (expectOut >= 0 && out != expectOut))
        std::fprintf(stderr, "bench_suggest %s: %ld and %ld selected, expected %d and %d\n",
                     label.c_str(), static_cast<long>(in), static_cast<long>(out), expectIn,
                     expectOut);
    Print("suggest " + label + ": floor, median", floor.median(), "ms");
    Print("suggest " + label + ": floor, min", floor.min(), "ms");
    Print("suggest " + label + ": check in, median", checkIn.median(), "ms");
    Print("suggest " + label + ": check in, min", checkIn.min(), "ms");
    Print("suggest " + label + ": check out, median", checkOut.median(), "ms");
    Print("suggest " + label + ": check out, min", checkOut.min(), "ms");
    Print("suggest " + label + ": check in / floor (medians)", checkIn.median() / floor.median(), "x");
    Print("suggest " + label + ": check out / floor (medians)", checkOut.median() / floor.median(), "x");
}

// The same files with ",v" RCS files against bare ones, rounds alternating
// between the two projects, so that both see the same cache and machine.
void MeasureSuffixed(const std::string& label, const std::string& bare, const std::string& suffixed,
                     int rounds, int expect) {
    Figures bareIn, bareOut, suffixedIn, suffixedOut;
    LRESULT in = 0, out = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string* project : {&bare, &suffixed}) {
            const bool isBare = project == &bare;
            CurrentProject = *project;
            CurrentWorkDir = FindProjectWorkDir(*project);
            CurrentRcsDir = FindProjectRcsDir(*project);
            (isBare ? bareIn : suffixedIn).samples.push_back(OpenToListsFilled("Checkin", CHECKINDLGPROC, &in));
            (isBare ? bareOut : suffixedOut).samples.push_back(OpenToListsFilled("Checkout", CHECKOUTDLGPROC, &out));
            if (in != expect || out != expect)
                std::fprintf(stderr, "bench_suggest %s: %ld and %ld selected, expected %d\n", project->c_str(),
                             static_cast<long>(in), static_cast<long>(out), expect);
        }
    }
    Print(label + "check in, median", suffixedIn.median(), "ms");
    Print(label + "check out, median", suffixedOut.median(), "ms");
    Print(label + "bare check in, median", bareIn.median(), "ms");
    Print(label + "bare check out, median", bareOut.median(), "ms");
    Print(label + "check in / bare (medians)", suffixedIn.median() / bareIn.median(), "x");
    Print(label + "check out / bare (medians)", suffixedOut.median() / bareOut.median(), "x");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string root = std::filesystem::temp_directory_path() /
                       ("bench_suggest." + std::to_string(getpid()));
    std::filesystem::create_directories(root + "/home");
    std::filesystem::create_directories(root + "/config");
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    DosReset();
    std::string error;
    if (!InitApplication(&argc, argv, "bench_suggest", &error)) {
        std::fprintf(stderr, "bench_suggest: %s\n", error.c_str());
        return 1;
    }
    if (argc != 1 && argc != 3) {
        std::fprintf(stderr, "usage: bench_suggest [WORKDIR RCSDIR]\n");
        return 2;
    }
    Settings.ConfirmEmptySuggest = 0;
    const std::string home = root + "/home";
    // The first dialog of a process pays for fonts and styles once.
    MakeProject(home + "/warm/work", home + "/warm/rcs", 10);
    MakeCurrent("warm", home + "/warm/work", home + "/warm/rcs");
    LRESULT unused;
    OpenToListsFilled("Checkin", CHECKINDLGPROC, &unused);
    OpenToListsFilled("Checkout", CHECKOUTDLGPROC, &unused);
    if (argc == 3) {
        MakeCurrent("tree", argv[1], argv[2]);
        Measure("tree", argv[1], argv[2], 5, -1, -1);
    }
    for (int files : {10000, 100000}) {
        std::string project = "p" + std::to_string(files);
        std::string work = home + "/" + project + "/work", rcs = home + "/" + project + "/rcs";
        MakeProject(work, rcs, files);
        MakeCurrent(project, work, rcs);
        Measure(std::to_string(files), work, rcs, files > 10000 ? 5 : 9, files / 10, files / 10);
        if (files != 10000) continue;
        const std::string suffixed = project + "v";
        MakeProject(home + "/" + suffixed + "/work", home + "/" + suffixed + "/RCS", files, ",v");
        MakeCurrent(suffixed, home + "/" + suffixed + "/work", home + "/" + suffixed + "/RCS");
        MeasureSuffixed("suggest " + std::to_string(files) + ",v: ", project, suffixed, 9, files / 10);
    }
    std::filesystem::remove_all(root);
    return 0;
}
