// Path resolution in one directory of 10,000 files: names given in another
// letter case (the fall-back, served from one scan), exact names, and names
// that are not there, asked right after the directory was written.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

#include "platform/kernel.h"

namespace {

constexpr int FileCount = 10000;

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

std::string Name(const char* format, int i) {
    char name[32];
    std::snprintf(name, sizeof name, format, i);
    return name;
}

// Resolves every file once by the given name form; returns the time taken.
double LookUpAll(const char* format, size_t* found) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < FileCount; ++i)
        if (DosFileExists("D:\\" + Name(format, (i * 7919) % FileCount))) ++*found;
    return Milliseconds(start);
}

void Print(const char* name, double figure, const char* unit) {
    std::printf("%-44s %14.2f %s\n", name, figure, unit);
}

}  // namespace

int main() {
    std::string dir = (std::filesystem::temp_directory_path() / "qmbench.XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    for (int i = 0; i < FileCount; ++i) {
        const int fd = open((dir + "/" + Name("File%05d.txt", i)).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) close(fd);
    }
    DosMapDrive('D', dir);

    size_t found = 0;
    // Just written: every hit of the fall-back is confirmed on disk.
    const double otherCaseFresh = LookUpAll("FILE%05d.TXT", &found);
    const double exact = LookUpAll("File%05d.txt", &found);
    // Just changed again: a miss looks again only while a change could
    // still hide behind the time stamp the scan saw.
    const std::string marker = dir + "/changed";
    close(open(marker.c_str(), O_CREAT | O_WRONLY, 0644));
    unlink(marker.c_str());
    DosFlushDirectoryCache();
    size_t none = 0;
    const double missesFresh = LookUpAll("Other%05d.txt", &none);
    // A directory left alone for a while: its scan alone answers.
    const timespec anHourAgo[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, dir.c_str(), anHourAgo, 0);
    DosFlushDirectoryCache();
    const double otherCaseSettled = LookUpAll("file%05d.TXT", &found);
    std::filesystem::remove_all(dir);
    if (found != 3u * FileCount || none != 0) {
        std::fprintf(stderr, "path_lookup: %zu of %d names found\n", found, 3 * FileCount);
        return 1;
    }
    Print("path lookup: 10,000 other-case, fresh dir", otherCaseFresh, "ms");
    Print("path lookup: 10,000 missing names, fresh dir", missesFresh, "ms");
    Print("path lookup: 10,000 other-case, settled dir", otherCaseSettled, "ms");
    Print("path lookup: 10,000 exact names", exact, "ms");
    return 0;
}
