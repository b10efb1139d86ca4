// Start-up's reading of the settings file (the projects, then the
// preferences) and one write of WinPos, for a file of 64 projects alone,
// with other sections that take it to the profile's size limit, and for a
// file of a gigabyte (sparse), beyond the limit. The memory figure is the
// peak of the resident memory during the loads, above what was resident
// before them. The floors, in the same run and in turns: one read of the
// file as far as the size limit; the same bytes written beside a copy,
// synced, renamed over it and the directory synced (what any write that
// never loses the file costs); the bytes read, for the memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "platform/kernel.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"

namespace {

using bench::Rounds;
constexpr int Runs = 5;

// The floor of a load: the file read as far as the size limit.
std::string ReadFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    const std::size_t size = fd >= 0 && fstat(fd, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
    std::string text(std::min(size, ProfileSizeLimit), '\0');
    std::size_t have = 0;
    while (fd >= 0 && have < text.size()) {
        const ssize_t n = read(fd, text.data() + have, text.size() - have);
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (fd >= 0) close(fd);
    text.resize(have);
    return text;
}

// The floor of a write: the text written beside a copy of the file,
// synced, renamed over the copy, and the directory synced.
void WriteSafely(const std::string& text, const std::string& copy) {
    const std::string beside = copy + ".new";
    const int fd = open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = fsync(fd) == 0 && ok;
    close(fd);
    if (ok && rename(beside.c_str(), copy.c_str()) == 0) {
        const int dirFd = open(std::filesystem::path(copy).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            fsync(dirFd);
            close(dirFd);
        }
    }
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
void Measure(const std::string& label, const std::string& name, const std::string& dir) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child > 0) {
        waitpid(child, nullptr, 0);
        return;
    }
    Rounds loads, writes, reads, safeWrites, memory, bytes;
    std::string text;
    for (int run = 0; run < Runs; ++run) {
        text = std::string();  // nothing of the floor's resident while the program loads
        const bool peakKnown = ResetPeakMemory();
        const long before = StatusKilobytes("VmRSS:");
        loads.time([&] {
            LoadSettings(name, ProjectTable, ProjectsMode);
            LoadSettings(name, ProjectTable, PreferencesMode);
        });
        // The first load's alone: later ones reuse what it left resident.
        if (peakKnown && run == 0) memory.add(static_cast<double>(StatusKilobytes("VmHWM:") - before) / 1024);
        reads.time([&] { text = ReadFile(dir + name); });
        bytes.add(static_cast<double>(text.size()) / (1024 * 1024));
        safeWrites.time([&] { WriteSafely(text, dir + "floor.ini"); });
        writes.time(
            [&] { WritePrivateProfileString(SettingsSection, "WinPos", run % 2 ? "40,30" : "41,31", name.c_str()); });
    }
    std::filesystem::remove(dir + "floor.ini");
    if (ProjectCount() != MaxProjects)
        std::fprintf(stderr, "bench_settings_load: %s gave %d projects\n", label.c_str(), ProjectCount());
    bench::Print("settings load, " + label, loads, reads, "one read of the file, as far as the limit");
    if (!memory.empty())
        bench::Print("settings load memory, " + label, memory, bytes, "the bytes read", "MB");
    bench::Print("WinPos write, " + label, writes, safeWrites, "its text written beside, synced, renamed");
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
    Measure("64 projects", "small.ini", dir);
    WriteFile(dir + "limit.ini", ProfileSizeLimit - 8192, 0);
    Measure("16 MB, at the size limit", "limit.ini", dir);
    WriteFile(dir + "huge.ini", 0, off_t{1} << 30);
    Measure("1 GB, beyond the limit", "huge.ini", dir);

    std::filesystem::remove_all(root);
    return 0;
}
