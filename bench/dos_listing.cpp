// Listing one directory of 10,000 files through the DOS layer: sorted, as a
// listing is kept, and for a pass (one readdir and one stat per entry, in
// the directory's order), beside the bare readdir and stats it needs.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/figures.h"
#include "platform/kernel.h"

namespace {

// Counts the entries that can be stat'ed and whose names don't begin with a dot, which leaves out
// "." and "..". A directory that can't be opened gives 0, which main's count check then rejects.
std::size_t BareListing(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = fd >= 0 ? fdopendir(fd) : nullptr;
    std::size_t n = 0;
    while (const dirent* entry = listing ? readdir(listing) : nullptr) {
        struct stat st;
        // The stat goes through the directory's descriptor, so no path is built per entry. That
        // descriptor belongs to the DIR stream once fdopendir succeeds, and closedir closes it.
        if (entry->d_name[0] != '.' && fstatat(fd, entry->d_name, &st, 0) == 0) ++n;
    }
    if (listing) closedir(listing);
    return n;
}

}  // namespace

int main() {
    constexpr int FileCount = 10000;
    constexpr int Rounds = 9;
    std::string dir = (std::filesystem::temp_directory_path() / "qmbench.XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    for (int i = 0; i < FileCount; ++i) {
        char name[32];
        // 7919 shares no factor with 10000, so each number comes up exactly once but out of order:
        // i = 0, 1, 2 gives File00000, File07919, File05838.
        std::snprintf(name, sizeof name, "/File%05d.c", (i * 7919) % FileCount);
        const int fd = open((dir + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) close(fd);
    }
    DosMapDrive('D', dir);
    BareListing(dir);  // warm the caches alike
    bench::Rounds floor, sorted, pass;
    std::size_t bare = 0;
    std::vector<DosFileInfo> sortedEntries, passEntries;
    bool listed = true, read = true;
    for (int round = 0; round < Rounds; ++round) {
        floor.time([&] { bare = BareListing(dir); });
        DosFlushDirectoryCache();
        // The call stands before "&& listed" so that it runs in every round, and one failed round
        // keeps the flag false to the end.
        sorted.time([&] { listed = DosListDirectory("D:\\", &sortedEntries) && listed; });
        pass.time([&] { read = DosReadDirectory("D:\\", &passEntries) && read; });
    }
    // Removed before the check, so that a failed run leaves no directory behind either.
    std::filesystem::remove_all(dir);
    if (!listed || !read || sortedEntries.size() != FileCount || passEntries.size() != FileCount ||
        bare != FileCount) {
        std::fprintf(stderr, "dos_listing: %zu, %zu and %zu of %d files listed\n", sortedEntries.size(),
                     passEntries.size(), bare, FileCount);
        return 1;
    }
    bench::Print("DOS listing: 10,000 files, sorted", sorted, floor, "readdir + a stat a file");
    bench::Print("DOS listing: 10,000 files, for a pass", pass, floor, "readdir + a stat a file");
    return 0;
}
