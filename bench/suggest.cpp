// Check in and Check out from opening to their lists filled, against the
// floor of a suggestion in the same run: one readdir of the RCS directory,
// two stats per file and a compare. Rounds interleave the floor with each
// dialog, so that both see the same cache and the same machine. And Check
// in on a network share (a file system of the benchmark's own that delays
// every metadata request by 0.5 ms and by 2 ms, where FUSE can be had),
// beside the floor of a pass that keeps the layer's requests in flight:
// round trip x files x 3 / requests in flight.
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

#include "bench/current_project.h"
#include "bench/figures.h"
#include "operations/checkin.h"
#include "operations/checkout.h"
#include "platform/windows.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "tests/support/delayed_share.h"
#include "tests/support/mounts.h"

namespace {

using bench::MakeCurrent;

using bench::Clock;
using bench::MillisecondsSince;
using bench::Rounds;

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
    double ms = MillisecondsSince(start);
    *selected = SendDlgItemMessage(dialog, SelectedList, LB_GETCOUNT, 0, 0);
    DestroyWindow(dialog);
    return ms;
}


void Measure(const std::string& label, const std::string& work, const std::string& rcs,
             int rounds, int expectIn, int expectOut) {
    Floor(work, rcs);  // warm the caches alike
    Rounds floor, checkIn, checkOut;
    LRESULT in = 0, out = 0;
    for (int round = 0; round < rounds; ++round) {
        floor.time([&] { Floor(work, rcs); });
        checkIn.add(OpenToListsFilled("Checkin", CHECKINDLGPROC, &in));
        floor.time([&] { Floor(work, rcs); });
        checkOut.add(OpenToListsFilled("Checkout", CHECKOUTDLGPROC, &out));
    }
    if ((expectIn >= 0 && in != expectIn) || (expectOut >= 0 && out != expectOut))
        std::fprintf(stderr, "bench_suggest %s: %ld and %ld selected, expected %d and %d\n",
                     label.c_str(), static_cast<long>(in), static_cast<long>(out), expectIn,
                     expectOut);
    const std::string floorName = "readdir + 2 stats a file";
    bench::Print("suggest " + label + ": check in", checkIn, floor, floorName);
    bench::Print("suggest " + label + ": check out", checkOut, floor, floorName);
}

// The same files with ",v" RCS files against bare ones, rounds alternating
// between the two projects, so that both see the same cache and machine.
void MeasureSuffixed(const std::string& label, const std::string& bare, const std::string& suffixed,
                     int rounds, int expect) {
    Rounds bareIn, bareOut, suffixedIn, suffixedOut;
    LRESULT in = 0, out = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string* project : {&bare, &suffixed}) {
            const bool isBare = project == &bare;
            CurrentProject = *project;
            CurrentWorkDir = FindProjectWorkDir(*project);
            CurrentRcsDir = FindProjectRcsDir(*project);
            (isBare ? bareIn : suffixedIn).add(OpenToListsFilled("Checkin", CHECKINDLGPROC, &in));
            (isBare ? bareOut : suffixedOut).add(OpenToListsFilled("Checkout", CHECKOUTDLGPROC, &out));
            if (in != expect || out != expect)
                std::fprintf(stderr, "bench_suggest %s: %ld and %ld selected, expected %d\n", project->c_str(),
                             static_cast<long>(in), static_cast<long>(out), expect);
        }
    }
    bench::Print(label + "check in", suffixedIn, bareIn, "the same, bare-named");
    bench::Print(label + "check out", suffixedOut, bareOut, "the same, bare-named");
}

// One request's round trip on the share: the stat of a name the kernel
// knows, in an open directory, which it asks the server for again each time.
Rounds RoundTrip(const std::string& hostDir, const std::string& name) {
    Rounds trips;
    struct stat st;
    const int dirFd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < 100 && dirFd >= 0; ++i) trips.time([&] { fstatat(dirFd, name.c_str(), &st, 0); });
    if (dirFd >= 0) close(dirFd);
    return trips;
}

// Check in on the share, for each delay and size, beside its floor.
void MeasureShare(const std::string& root) {
    if (!PrivateMountsAvailable()) {
        bench::Note("(suggest on a share: not measured, no mount namespace of our own: " + PrivateMountsWhy() + ")");
        return;
    }
    const std::string source = root + "/share-source";
    for (int files : {1000, 10000}) {
        const std::string project = "s" + std::to_string(files);
        MakeProject(source + "/" + project + "/work", source + "/" + project + "/rcs", files);
    }
    for (long delay : {500L, 2000L}) {
        const std::string mount = root + "/home/share" + std::to_string(delay);
        DelayedShare share(source, mount, delay);
        if (!share.ok()) {
            bench::Note("(suggest on a share: not measured: " + share.why() + ")");
            return;
        }
        const double inFlight = static_cast<double>(DosRemoteRequestsInFlight);
        for (int files : {1000, 10000}) {
            const std::string project = "s" + std::to_string(files);
            const std::string work = mount + "/" + project + "/work", rcs = mount + "/" + project + "/rcs";
            MakeCurrent(project + "-" + std::to_string(delay), work, rcs);
            LRESULT in = 0;
            OpenToListsFilled("Checkin", CHECKINDLGPROC, &in);  // the names known to the kernel
            const Rounds trip = RoundTrip(work, FileName(0));
            Rounds checkIn;
            const long long before = share.requests();
            const int rounds = 3;
            for (int round = 0; round < rounds; ++round) checkIn.add(OpenToListsFilled("Checkin", CHECKINDLGPROC, &in));
            const double perFile = static_cast<double>(share.requests() - before) / rounds / files;
            if (in != files / 10)
                std::fprintf(stderr, "bench_suggest share: %ld selected, expected %d\n", static_cast<long>(in), files / 10);
            char label[96], floorName[128];
            std::snprintf(label, sizeof label, "suggest on a share, %.1f ms a request, %d: check in", delay / 1000.0,
                          files);
            std::snprintf(floorName, sizeof floorName, "round trip %.2f ms x %d x 3 / %d in flight; %.1f requests a file",
                          trip.median(), files, static_cast<int>(inFlight), perFile);
            bench::Print(label, checkIn, trip.median() * files * 3 / inFlight, floorName);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A share mounted here is seen by no one else and goes with the process.
    EnterPrivateMounts();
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
    MeasureShare(root);
    std::filesystem::remove_all(root);
    return 0;
}
