// Path resolution in one directory of 10,000 files: names given in another
// letter case (the fall-back, served from one scan), exact names, and names
// that are not there, asked right after the directory was written. Then the
// cost of a missing name in a directory of 100,000 files that has just
// changed, with fine time stamps and with whole seconds (a file system that
// counts in seconds, or a stamp set by a tool).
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
constexpr int LargeCount = 100000;

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// stem, i in six digits, extension: "File000042.txt".
std::string Name(const char* stem, int i, const char* extension) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06d", i);
    return std::string(stem) + digits + extension;
}

// Resolves count names of the given form once each; returns the time taken.
double LookUpAll(const char* stem, const char* extension, size_t* found, int count = FileCount) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        if (DosFileExists("D:\\" + Name(stem, (i * 7919) % count, extension))) ++*found;
    return Milliseconds(start);
}

void Print(const char* name, double figure, const char* unit) {
    std::printf("%-44s %14.2f %s\n", name, figure, unit);
}

std::string MakeDirectory(int files) {
    std::string dir = (std::filesystem::temp_directory_path() / "qmbench.XXXXXX").string();
    if (!mkdtemp(dir.data())) std::exit(1);
    for (int i = 0; i < files; ++i) {
        const int fd = open((dir + "/" + Name("File", i, ".txt")).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) close(fd);
    }
    return dir;
}

struct MissCost {
    double firstMs = 0;   // the first miss after a change: the scan
    double furtherUs = 0; // each miss after it
};

// Missing names in a directory that has just changed (a file was made),
// round after round. wholeSeconds sets the directory's stamp to the current
// whole second after each change. A first round, not counted, shows the
// cache that the directory keeps changing.
MissCost MissAfterChange(const std::string& dir, bool wholeSeconds, size_t* wrong) {
    constexpr int Rounds = 4;
    constexpr int Misses = 50;
    MissCost cost;
    for (int round = -1; round < Rounds; ++round) {
        if (round == 0) cost = MissCost();
        const int n = round + 1 + (wholeSeconds ? Rounds + 1 : 0);
        close(open((dir + "/" + Name("Made", n, ".txt")).c_str(), O_CREAT | O_WRONLY, 0644));
        if (wholeSeconds) {
            const timespec stamp[2] = {{0, UTIME_OMIT}, {time(nullptr), 0}};
            utimensat(AT_FDCWD, dir.c_str(), stamp, 0);
        }
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Misses; ++i) {
            if (DosFileExists("D:\\" + Name("Other", n * Misses + i, ".txt"))) ++*wrong;
            if (i == 0) {
                cost.firstMs += Milliseconds(start) / Rounds;
                start = std::chrono::steady_clock::now();
            }
        }
        cost.furtherUs += Milliseconds(start) * 1000.0 / (Rounds * (Misses - 1));
        // The file just made is found, in another letter case.
        if (!DosFileExists("D:\\" + Name("MADE", n, ".TXT"))) ++*wrong;
    }
    return cost;
}

}  // namespace

int main() {
    std::string dir = MakeDirectory(FileCount);
    DosMapDrive('D', dir);

    size_t found = 0;
    // Just written: every hit of the fall-back is confirmed on disk.
    const double otherCaseFresh = LookUpAll("FILE", ".TXT", &found);
    const double exact = LookUpAll("File", ".txt", &found);
    // Just changed again: a miss looks again only while a change could
    // still hide behind the time stamp the scan saw.
    const std::string marker = dir + "/changed";
    close(open(marker.c_str(), O_CREAT | O_WRONLY, 0644));
    unlink(marker.c_str());
    DosFlushDirectoryCache();
    size_t none = 0;
    const double missesFresh = LookUpAll("Other", ".txt", &none);
    // A directory left alone for a while: its scan alone answers.
    const timespec anHourAgo[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, dir.c_str(), anHourAgo, 0);
    DosFlushDirectoryCache();
    const double otherCaseSettled = LookUpAll("file", ".TXT", &found);
    std::filesystem::remove_all(dir);

    dir = MakeDirectory(LargeCount);
    DosMapDrive('D', dir);
    DosFlushDirectoryCache();
    const MissCost fine = MissAfterChange(dir, false, &none);
    const MissCost wholeSeconds = MissAfterChange(dir, true, &none);
    std::filesystem::remove_all(dir);

    if (found != 3u * FileCount || none != 0) {
        std::fprintf(stderr, "path_lookup: %zu of %d names found, %zu wrong answers\n", found,
                     3 * FileCount, none);
        return 1;
    }
    Print("path lookup: 10,000 other-case, fresh dir", otherCaseFresh, "ms");
    Print("path lookup: 10,000 missing names, fresh dir", missesFresh, "ms");
    Print("path lookup: 10,000 other-case, settled dir", otherCaseSettled, "ms");
    Print("path lookup: 10,000 exact names", exact, "ms");
    // 100,000 entries, just changed: the first miss reads the directory
    // again, the further ones need not.
    Print("path lookup: 100,000, first miss after change", fine.firstMs, "ms");
    Print("path lookup: 100,000, further misses", fine.furtherUs, "us/miss");
    Print("path lookup: same, whole-second stamps: first", wholeSeconds.firstMs, "ms");
    Print("path lookup: same, whole-second: further", wholeSeconds.furtherUs, "us/miss");
    return 0;
}
