// Listing one directory of 10,000 files through the DOS layer: sorted, as a
// listing is kept, and for a pass (one readdir and one stat per entry, in
// the directory's order), beside the bare readdir and stats it needs.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kernel.h"

namespace {

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

std::size_t BareListing(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // fdopendir takes over the descriptor, so closedir closes it too and a separate close would be
    // wrong. If opening fails, the loop does not run and the count is 0.
    DIR* listing = fd >= 0 ? fdopendir(fd) : nullptr;
    std::size_t n = 0;
    while (const dirent* entry = listing ? readdir(listing) : nullptr) {
        struct stat st;
        // The leading dot test leaves out "." and "..". The stat goes by the open directory, which
        // spares building and resolving a full path for each entry.
        if (entry->d_name[0] != '.' && fstatat(fd, entry->d_name, &st, 0) == 0) ++n;
    }
    if (listing) closedir(listing);
    return n;
}

}  // namespace

int main() {
    constexpr int FileCount = 10000;
    std::string dir = (std::filesystem::temp_directory_path() / "qmbench.XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on dir holds the real name.
    if (!mkdtemp(dir.data())) return 1;
    for (int i = 0; i < FileCount; ++i) {
        char name[32];
        // 7919 and 10000 share no factor, so each number from 0 to 9999 comes up once, in
        // scattered order: 0, 7919, 5838, 3757. The files are therefore not created in sorted
        // order.
        std::snprintf(name, sizeof name, "/File%05d.c", (i * 7919) % FileCount);
        const int fd = open((dir + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) close(fd);
    }
    DosMapDrive('D', dir);
    BareListing(dir);  // warm the caches alike
    auto start = std::chrono::steady_clock::now();
    const std::size_t bare = BareListing(dir);
    const double bareMs = Milliseconds(start);
    std::vector<DosFileInfo> sorted, pass;
    start = std::chrono::steady_clock::now();
    const bool listed = DosListDirectory("D:\\", &sorted);
    const double sortedMs = Milliseconds(start);
    start = std::chrono::steady_clock::now();
    const bool read = DosReadDirectory("D:\\", &pass);
    const double passMs = Milliseconds(start);
    // Removed before the check, so that a failed run leaves no files behind either.
    std::filesystem::remove_all(dir);
    // A listing that missed files would look fast, so no times are printed unless all three counts
    // are 10,000.
    if (!listed || !read || sorted.size() != FileCount || pass.size() != FileCount || bare != FileCount) {
        std::fprintf(stderr, "dos_listing: %zu, %zu and %zu of %d files listed\n", sorted.size(),
                     pass.size(), bare, FileCount);
        return 1;
    }
    std::printf("%-44s %14.2f %s\n", "DOS listing: 10,000 files, readdir+stat floor", bareMs, "ms");
    std::printf("%-44s %14.2f %s\n", "DOS listing: 10,000 files, sorted", sortedMs, "ms");
    std::printf("%-44s %14.2f %s\n", "DOS listing: 10,000 files, for a pass", passMs, "ms");
    std::printf("%-44s %14.2f %s\n", "DOS listing: for a pass / floor", passMs / bareMs, "x");
    return 0;
}
