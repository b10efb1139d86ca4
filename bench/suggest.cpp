// The Check in and Check out suggestions over projects of 1,000 and 10,000
// RCS files with working files (a tenth of them newer), from opening the
// dialog to its lists filled, beside the bare stat calls they need.
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
    if (std::FILE* f = std::fopen(path.c_str(), "w")) std::fclose(f);
    utimbuf times{time, time};
    utime(path.c_str(), &times);
}

std::string FileName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%05d.c", i);
    return name;
}

void MakeProject(const std::string& home, const std::string& project, int files) {
    std::string work = home + "/" + project + "/work", rcs = home + "/" + project + "/rcs";
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(rcs);
    const std::time_t base = 1700000000;
    for (int i = 0; i < files; ++i) {
        Touch(rcs + "/" + FileName(i), base);
        Touch(work + "/" + FileName(i), i % 10 == 0 ? base + 2 : base);
    }
}

double BareStats(const std::string& home, const std::string& project, int files) {
    std::string work = home + "/" + project + "/work/", rcs = home + "/" + project + "/rcs/";
    auto start = Clock::now();
    struct stat st;
    for (int i = 0; i < files; ++i) {
        stat((work + FileName(i)).c_str(), &st);
        stat((rcs + FileName(i)).c_str(), &st);
    }
    return Milliseconds(start);
}

// Creating the dialog runs WM_INITDIALOG, and with it the suggestion.
double OpenToListsFilled(const char* templateName, DLGPROC procedure, int expectedSelected) {
    auto start = Clock::now();
    HWND dialog = CreateDialog(GetAppInstance(), templateName, 0, procedure);
    double ms = Milliseconds(start);
    LRESULT selected = SendDlgItemMessage(dialog, SelectedList, LB_GETCOUNT, 0, 0);
    if (selected != expectedSelected)
        std::fprintf(stderr, "%s: %ld selected, expected %d\n", templateName,
                     static_cast<long>(selected), expectedSelected);
    DestroyWindow(dialog);
    return ms;
}

void Print(const std::string& name, double figure, const char* unit) {
    std::printf("%-44s %14.2f %s\n", name.c_str(), figure, unit);
}

}  // namespace

int main(int argc, char** argv) {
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
    Settings.ConfirmEmptySuggest = 0;
    const std::string home = root + "/home";
    // The first dialog of a process pays for fonts and styles once.
    MakeProject(home, "warm", 1);
    CurrentWorkDir = "C:\\warm\\work";
    CurrentRcsDir = "C:\\warm\\rcs";
    OpenToListsFilled("Checkin", CHECKINDLGPROC, 1);
    OpenToListsFilled("Checkout", CHECKOUTDLGPROC, 0);
    for (int files : {1000, 10000}) {
        std::string project = "p" + std::to_string(files);
        MakeProject(home, project, files);
        AddProjectRecord(project, "C:\\" + project + "\\work", "C:\\" + project + "\\rcs",
                         SpecIgnored, "");
        CurrentProject = project;
        CurrentWorkDir = "C:\\" + project + "\\work";
        CurrentRcsDir = "C:\\" + project + "\\rcs";
        BareStats(home, project, files);  // warm the caches alike
        double checkIn = OpenToListsFilled("Checkin", CHECKINDLGPROC, files / 10);
        double checkOut = OpenToListsFilled("Checkout", CHECKOUTDLGPROC, 0);
        double stats = BareStats(home, project, files);
        std::string n = std::to_string(files);
        Print("suggest " + n + ": bare stats of the pairs", stats, "ms");
        Print("suggest " + n + ": check in, open to lists filled", checkIn, "ms");
        Print("suggest " + n + ": check out, open to lists filled", checkOut, "ms");
        Print("suggest " + n + ": check in / bare stats", checkIn / stats, "x");
        Print("suggest " + n + ": check out / bare stats", checkOut / stats, "x");
    }
    std::filesystem::remove_all(root);
    return 0;
}
