// The fixed cost of the first dialog in a process: the program's "Checkin"
// template opened and closed twice in a fresh process, as the very first
// dialog and as the first after the main window and the About box (as the
// program opens it), each with and without the layer's warm-up run first,
// as the program runs it once it is idle. Each figure is the median of
// several fresh processes, interleaved.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/windows.h"

namespace {

using Clock = std::chrono::steady_clock;

void Settle() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Opens the template, shows it, lets it paint and closes it; milliseconds.
double OpenAndClose(const char* templateName) {
    auto start = Clock::now();
    HWND dialog = CreateDialog(GetAppInstance(), templateName, 0, nullptr);
    ShowWindow(dialog, SW_SHOW);
    Settle();
    DestroyWindow(dialog);
    Settle();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One fresh process: prints the first and second opening of "Checkin".
int Child(bool afterStart, bool warm) {
    int argc = 1;
    char name[] = "bench_first_dialog";
    char* argv[] = {name, nullptr};
    std::string error;
    if (!InitApplication(&argc, argv, "bench_first_dialog", &error)) {
        std::fprintf(stderr, "bench_first_dialog: %s\n", error.c_str());
        return 1;
    }
    HWND main = 0;
    if (afterStart) {
        main = CreateDialog(GetAppInstance(), "verdex", 0, nullptr);
        ShowWindow(main, SW_SHOW);
        Settle();
        OpenAndClose("About");
    }
    double warming = 0;
    if (warm) {
        auto start = Clock::now();
        WarmUpDialogs();
        warming = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    double first = OpenAndClose("Checkin");
    double second = OpenAndClose("Checkin");
    std::printf("%.3f %.3f %.3f\n", first, second, warming);
    if (main) DestroyWindow(main);
    return 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void Report(const std::string& name, double figure, const char* unit) {
    std::printf("%-44s %14.2f %s\n", name.c_str(), figure, unit);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return Child(std::strcmp(argv[2], "1") == 0, std::strcmp(argv[3], "1") == 0);
    struct Scenario {
        const char* name;
        bool afterStart, warm;
        std::vector<double> first, second, warming;
    };
    Scenario scenarios[] = {
        {"first of a process", false, false, {}, {}, {}},
        {"first, warmed up", false, true, {}, {}, {}},
        {"first after the About box", true, false, {}, {}, {}},
        {"after About, warmed up", true, true, {}, {}, {}},
    };
    constexpr int Rounds = 7;
    for (int round = 0; round < Rounds; ++round)
        for (Scenario& s : scenarios) {
            std::string command = std::string(argv[0]) + " --child " + (s.afterStart ? "1" : "0") + " " +
                                  (s.warm ? "1" : "0");
            FILE* child = popen(command.c_str(), "r");
            double first = 0, second = 0, warming = 0;
            if (!child || std::fscanf(child, "%lf %lf %lf", &first, &second, &warming) != 3) {
                std::fprintf(stderr, "bench_first_dialog: a child gave no figures\n");
                if (child) pclose(child);
                return 1;
            }
            pclose(child);
            s.first.push_back(first);
            s.second.push_back(second);
            s.warming.push_back(warming);
        }
    for (Scenario& s : scenarios) {
        double first = Median(s.first), second = Median(s.second);
        Report(std::string("Checkin: ") + s.name, first, "ms");
        Report(std::string("Checkin: ") + s.name + ", again", second, "ms");
        Report(std::string("Checkin: ") + s.name + ", fixed cost", first - second, "ms");
        if (s.warm) Report(std::string("the warm-up itself, ") + (s.afterStart ? "after the About box" : "first"),
                           Median(s.warming), "ms");
    }
    return 0;
}
