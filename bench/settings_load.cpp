// Start-up's reading of the settings file (the projects, then the
// preferences) and one write of WinPos, for a file of 64 projects alone,
// with other sections that take it to the profile's size limit, and for a
// file of a gigabyte (sparse), beyond the limit. The memory figure is the
// peak of the resident memory during the loads, above what was resident
// before them.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Runs = 5;

void Report(const std::string& name, double figure, const char* unit) {
    std::printf("%-44s %14.2f %s\n", name.c_str(), figure, unit);
}

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, std::strlen(field), field) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

bool ResetPeakMemory() {
    const int fd = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    const bool done = fd >= 0 && write(fd, "5", 1) == 1;
    if (fd >= 0) close(fd);
    return done;
}

std::string Section() {
    std::string text = "[Quillmark]\nWinPos=40,30\nCurrProject=p01\n";
    for (int n = 1; n <= MaxProjects; ++n)
        text += "Project" + std::to_string(n) + "=p" + std::to_string(n) + ",c:\\p" + std::to_string(n) +
                ",c:\\p" + std::to_string(n) + "\\rcs,153,*.c,*.h\n";
    return text;
}

// Other programs' keys in front of ours, in lines of some 20 bytes.
void WriteFile(const std::string& path, std::size_t otherBytes, off_t sparseSize) {
    std::string text;
    if (otherBytes) text = "[Other]\n";
    for (int n = 0; text.size() + 24 < otherBytes; ++n) text += "SomeKey" + std::to_string(n) + "=value\n";
    text += Section();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    if (sparseSize && truncate(path.c_str(), sparseSize) != 0) std::perror("truncate");
}

// In a process of its own, so that no case finds the memory of another
// already resident.
void Measure(const std::string& label, const std::string& name) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child > 0) {
        waitpid(child, nullptr, 0);
        return;
    }
    std::vector<double> loads, writes;
    long memory = -1;
    for (int run = 0; run < Runs; ++run) {
        const bool peakKnown = ResetPeakMemory();
        const long before = StatusKilobytes("VmRSS:");
        const Clock::time_point start = Clock::now();
        LoadSettings(name, ProjectTable, ProjectsMode);
        LoadSettings(name, ProjectTable, PreferencesMode);
        loads.push_back(Milliseconds(start));
        if (peakKnown) memory = std::max(memory, StatusKilobytes("VmHWM:") - before);
        const Clock::time_point written = Clock::now();
        WritePrivateProfileString(SettingsSection, "WinPos", run % 2 ? "40,30" : "41,31", name.c_str());
        writes.push_back(Milliseconds(written));
    }
    if (ProjectCount() != MaxProjects)
        std::fprintf(stderr, "bench_settings_load: %s gave %d projects\n", label.c_str(), ProjectCount());
    std::sort(loads.begin(), loads.end());
    std::sort(writes.begin(), writes.end());
    Report("settings load, " + label, loads[Runs / 2], "ms");
    if (memory >= 0) Report("settings load memory, " + label, memory / 1024.0, "MB");
    Report("WinPos write, " + label, writes[Runs / 2], "ms");
    std::fflush(stdout);
    _exit(0);
}

}  // namespace

int main() {
    const std::string root =
        std::filesystem::temp_directory_path() / ("bench_settings_load." + std::to_string(getpid()));
    std::filesystem::create_directories(root + "/home");
    std::filesystem::create_directories(root + "/config/quillmark");
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    DosReset();
    const std::string dir = root + "/config/quillmark/";

    WriteFile(dir + "small.ini", 0, 0);
    Measure("64 projects", "small.ini");
    WriteFile(dir + "limit.ini", ProfileSizeLimit - 8192, 0);
    Measure("16 MB, at the size limit", "limit.ini");
    WriteFile(dir + "huge.ini", 0, off_t{1} << 30);
    Measure("1 GB, beyond the limit", "huge.ini");

    std::filesystem::remove_all(root);
    return 0;
}
