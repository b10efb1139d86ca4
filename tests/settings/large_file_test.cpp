// A settings file that has grown large (another program's sections, a
// damaged file): each load reads it once, in memory about its size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

#include "tests/support/settings_world.h"

namespace {

class LargeSettingsFile : public SettingsWorld {
protected:
    // A full section: 64 projects and every preference.
    static std::string FullSection() {
        std::string text = "[Quillmark]\nWinPos=40,30\nCurrProject=p07\nTabStop=4\nConfirmDel=0\n"
                           "FontName=Terminal\n";
        for (int n = 1; n <= MaxProjects; ++n) {
            const std::string name = (n < 10 ? "p0" : "p") + std::to_string(n);
            text += "Project" + std::to_string(n) + "=" + name + ",c:\\" + name + ",c:\\" + name +
                    "\\rcs,153,*.c\n";
        }
        return text;
    }
    void ExpectFullSectionLoaded() {
        EXPECT_EQ(ProjectCount(), MaxProjects);
        EXPECT_EQ(ProjectTable.Projects[63].Name, "p64");
        EXPECT_EQ(Settings.WinPos, "40,30");
        EXPECT_EQ(CurrentProject, "p07");
        EXPECT_EQ(Settings.TabStop, "4");
        EXPECT_EQ(Settings.ConfirmDel, 0);
        EXPECT_EQ(Settings.FontName, "Terminal");
    }
};

// A section of another program of that many bytes, in short lines.
std::string OtherSection(std::size_t bytes) {
    std::string text = "[Other]\n";
    for (int n = 0; text.size() < bytes; ++n) text += "k" + std::to_string(n) + "=1\n";
    return text;
}

// How many times the file was opened while the work ran. Closes are
// watched too: the kernel would fold a run of equal events into one.
int OpensDuring(const std::string& hostPath, const std::function<void()>& work) {
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watcher < 0 || inotify_add_watch(watcher, hostPath.c_str(), IN_OPEN | IN_CLOSE) < 0) return -1;
    work();
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(watcher, buffer, sizeof buffer)) > 0;)
        for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
            opens += (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) != 0;
    close(watcher);
    return opens;
}

TEST_F(LargeSettingsFile, EachLoadReadsTheFileOnce) {
    WriteSettings(OtherSection(1 << 20) + FullSection());
    const std::string path = ProfileFilePath(file);
    EXPECT_EQ(OpensDuring(path, [&] { LoadSettings(file, ProjectTable, ProjectsMode); }), 1);
    EXPECT_EQ(OpensDuring(path, [&] { LoadSettings(file, ProjectTable, PreferencesMode); }), 1);
    ExpectFullSectionLoaded();
}

long StatusKilobytes(const char* field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long value = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0) value = std::atol(line + length);
    std::fclose(status);
    return value;
}

// Short lines are what cost most where a file is held line by line.
TEST_F(LargeSettingsFile, ALoadTakesMemoryAboutTheFilesSize) {
    const std::string text = OtherSection(std::size_t{8} << 20) + FullSection();
    WriteSettings(text);
    const int reset = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (reset < 0 || write(reset, "5", 1) != 1) {
        if (reset >= 0) close(reset);
        GTEST_SKIP() << "the peak of the resident memory cannot be reset here";
    }
    close(reset);
    const long before = StatusKilobytes("VmRSS:");
    LoadAll();
    const long peak = StatusKilobytes("VmHWM:");
    ASSERT_GT(before, 0);
    EXPECT_LE(peak - before, static_cast<long>(3 * text.size() / 1024))
        << "a load of " << text.size() / 1024 << " kB took " << peak - before << " kB";
    ExpectFullSectionLoaded();
}

}  // namespace
