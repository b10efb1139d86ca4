// Path resolution in one directory of 10,000 files: names given in another
// letter case (the fall-back, served from one scan), exact names, and names
// that are not there, asked right after the directory changed and once it
// has been left alone. Then the cost of a missing name in a directory of
// 100,000 files that has just changed, with fine time stamps and with whole
// seconds (a file system that counts in seconds, or a stamp set by a tool).
// Each beside its floor in the same run, rounds in turns: a stat of each
// name as it is on disk, a stat of each missing name, one readdir of the
// directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/figures.h"
#include "platform/kernel.h"

namespace {

using bench::Rounds;

constexpr int FileCount = 10000;
constexpr int LargeCount = 100000;
constexpr int LookUpRounds = 7;

// stem, i in six digits, extension: "File000042.txt".
std::string Name(const char* stem, int i, const char* extension) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06d", i);
    return std::string(stem) + digits + extension;
}

// Resolves count names of the given form once each.
void LookUpAll(const char* stem, const char* extension, size_t* found, int count = FileCount) {
    for (int i = 0; i < count; ++i)
        if (DosFileExists("D:\\" + Name(stem, (i * 7919) % count, extension))) ++*found;
}

// The floor: a stat of each name of the given form, in the same order.
void StatAll(const std::string& dir, const char* stem, const char* extension, int count = FileCount) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    for (int i = 0; i < count; ++i) fstatat(fd, Name(stem, (i * 7919) % count, extension).c_str(), &st, 0);
    close(fd);
}

// The floor of a scan: one readdir of the whole directory.
void ReadWhole(const std::string& dir) {
    DIR* listing = opendir(dir.c_str());
    while (listing && readdir(listing)) {
    }
    if (listing) closedir(listing);
}

// A change that the cache must notice, as a tool's writing makes.
void Change(const std::string& dir) {
    const std::string marker = dir + "/changed";
    close(open(marker.c_str(), O_CREAT | O_WRONLY, 0644));
    unlink(marker.c_str());
    DosFlushDirectoryCache();
}

// A directory left alone for a while: its scan alone answers.
void Settle(const std::string& dir) {
    const timespec anHourAgo[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, dir.c_str(), anHourAgo, 0);
    DosFlushDirectoryCache();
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
    Rounds first;    // the first miss after a change: the scan (ms)
    Rounds further;  // each miss after it (us)
    Rounds scan;     // the first's floor: one readdir (ms)
    Rounds stat;     // the others' floor: a stat of a missing name (us)
};

// Missing names in a directory that has just changed (a file was made),
// round after round. wholeSeconds sets the directory's stamp to the current
// whole second after each change. A first round, not counted, shows the
// cache that the directory keeps changing.
MissCost MissAfterChange(const std::string& dir, bool wholeSeconds, size_t* wrong) {
    constexpr int ChangeRounds = 5;
    constexpr int Misses = 50;
    MissCost cost;
    for (int round = -1; round < ChangeRounds; ++round) {
        const int n = round + 1 + (wholeSeconds ? ChangeRounds + 1 : 0);
        close(open((dir + "/" + Name("Made", n, ".txt")).c_str(), O_CREAT | O_WRONLY, 0644));
        if (wholeSeconds) {
            const timespec stamp[2] = {{0, UTIME_OMIT}, {time(nullptr), 0}};
            utimensat(AT_FDCWD, dir.c_str(), stamp, 0);
        }
        bench::Clock::time_point start = bench::Clock::now();
        double first = 0;
        for (int i = 0; i < Misses; ++i) {
            if (DosFileExists("D:\\" + Name("Other", n * Misses + i, ".txt"))) ++*wrong;
            if (i == 0) {
                first = bench::MillisecondsSince(start);
                start = bench::Clock::now();
            }
        }
        const double further = bench::MillisecondsSince(start) * 1000.0 / (Misses - 1);
        // The file just made is found, in another letter case.
        if (!DosFileExists("D:\\" + Name("MADE", n, ".TXT"))) ++*wrong;
        const double scan = Rounds().time([&] { ReadWhole(dir); });
        const double stat = Rounds().time([&] { StatAll(dir, "Missing", ".txt", Misses); }) * 1000.0 / Misses;
        if (round < 0) continue;
        cost.first.add(first);
        cost.further.add(further);
        cost.scan.add(scan);
        cost.stat.add(stat);
    }
    return cost;
}

}  // namespace

int main() {
    std::string dir = MakeDirectory(FileCount);
    DosMapDrive('D', dir);

    // Just changed: every hit of the fall-back is confirmed on disk, and a
    // miss looks again while a change could still hide behind the time
    // stamp the scan saw. Settled: the scan alone answers.
    size_t found = 0, none = 0;
    Rounds otherCaseFresh, exact, missesFresh, otherCaseSettled, statNames, statMissing;
    for (int round = 0; round < LookUpRounds; ++round) {
        statNames.time([&] { StatAll(dir, "File", ".txt"); });
        Change(dir);
        otherCaseFresh.time([&] { LookUpAll("FILE", ".TXT", &found); });
        exact.time([&] { LookUpAll("File", ".txt", &found); });
        statMissing.time([&] { StatAll(dir, "Other", ".txt"); });
        Change(dir);
        missesFresh.time([&] { LookUpAll("Other", ".txt", &none); });
        Settle(dir);
        otherCaseSettled.time([&] { LookUpAll("file", ".TXT", &found); });
    }
    std::filesystem::remove_all(dir);

    dir = MakeDirectory(LargeCount);
    DosMapDrive('D', dir);
    DosFlushDirectoryCache();
    const MissCost fine = MissAfterChange(dir, false, &none);
    const MissCost wholeSeconds = MissAfterChange(dir, true, &none);
    std::filesystem::remove_all(dir);

    if (found != 3u * FileCount * LookUpRounds || none != 0) {
        std::fprintf(stderr, "path_lookup: %zu of %d names found, %zu wrong answers\n", found,
                     3 * FileCount * LookUpRounds, none);
        return 1;
    }
    const char* named = "a stat of each name as on disk";
    bench::Print("path lookup: 10,000 other-case, just changed", otherCaseFresh, statNames, named);
    bench::Print("path lookup: 10,000 exact names", exact, statNames, named);
    bench::Print("path lookup: 10,000 other-case, settled dir", otherCaseSettled, statNames, named);
    bench::Print("path lookup: 10,000 missing names, just changed", missesFresh, statMissing,
                 "a stat of each missing name");
    // 100,000 entries, just changed: the first miss reads the directory
    // again, the further ones need not.
    bench::Print("path lookup: 100,000, first miss after change", fine.first, fine.scan, "one readdir of the directory");
    bench::Print("path lookup: 100,000, further misses", fine.further, fine.stat, "a stat of a missing name",
                 "us/miss");
    bench::Print("path lookup: same, whole-second stamps: first", wholeSeconds.first, wholeSeconds.scan,
                 "one readdir of the directory");
    bench::Print("path lookup: same, whole-second: further", wholeSeconds.further, wholeSeconds.stat,
                 "a stat of a missing name", "us/miss");
    return 0;
}
