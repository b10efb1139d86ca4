// The text viewer's figures: from the call to the viewer shown with a report
// of 65,534 bytes loaded, beside a plain read() of the same file in the same
// run; for a report of lines and for one of a single line.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/windows.h"
#include "viewer/text_viewer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT Shown = WM_USER + 1;
constexpr int Runs = 15;

Clock::time_point shownAt;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void Report(const char* name, double figure, const char* unit) { std::printf("%-44s %14.2f %s\n", name, figure, unit); }

// The viewer, told when it is on the screen: the message posted at its
// opening comes once it has been shown and painted.
BOOL TimedViewer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == Shown) {
        shownAt = Clock::now();
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    BOOL result = EDITWINDOWDLGPROC(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) PostMessage(dialog, Shown, 0, 0);
    return result;
}

double Median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

double ViewerShown(const std::string& dosName) {
    std::vector<double> figures;
    for (int i = 0; i < Runs; ++i) {
        const ViewerInputs inputs{dosName, "Report", "Diff"};
        Clock::time_point start = Clock::now();
        DialogBoxParam(GetAppInstance(), ViewerTemplate, 0, TimedViewer, reinterpret_cast<LPARAM>(&inputs));
        figures.push_back(Milliseconds(start, shownAt));
    }
    return Median(figures);
}

double PlainRead(const std::string& hostPath) {
    std::vector<double> figures;
    std::vector<char> buffer(0x10000);
    for (int i = 0; i < Runs; ++i) {
        Clock::time_point start = Clock::now();
        int fd = open(hostPath.c_str(), O_RDONLY);
        ssize_t total = 0, n;
        while ((n = read(fd, buffer.data(), buffer.size())) > 0) total += n;
        close(fd);
        figures.push_back(Milliseconds(start, Clock::now()));
        if (total != 65534) std::fprintf(stderr, "bench_viewer_load: read %zd bytes\n", total);
    }
    return Median(figures);
}

void Measure(const std::string& root, const char* name, const std::string& bytes, const char* label) {
    std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    DosFlushDirectoryCache();
    double viewer = ViewerShown(std::string("C:\\") + name);
    double plain = PlainRead(root + "/" + name);
    std::string line = std::string("viewer shown: ") + label;
    Report(line.c_str(), viewer, "ms");
    line = std::string("read(): ") + label;
    Report(line.c_str(), plain, "ms");
    line = std::string("viewer / read(): ") + label;
    Report(line.c_str(), plain > 0 ? viewer / plain : 0, "x");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string error;
    if (!InitApplication(&argc, argv, "bench_viewer_load", &error)) {
        std::fprintf(stderr, "bench_viewer_load: %s\n", error.c_str());
        return 1;
    }
    std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/qm-bench-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return 1;
    std::string root = buffer.data();
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    DosReset();

    // A log as rlog writes it: lines of up to 70 characters, LF line ends.
    std::string log;
    for (int i = 0; log.size() < 65534; ++i)
        log += "revision 1." + std::to_string(i) + "\ndate: 2024/01/02 10:11:12;  author: someone;  state: Exp;  lines: +1 -0\n";
    log.resize(65534);
    Measure(root, "lines.tmp", log, "64 KB report of lines");
    Measure(root, "oneline.tmp", std::string(65534, 'x'), "64 KB report of one line");

    std::filesystem::remove_all(root);
    return 0;
}
