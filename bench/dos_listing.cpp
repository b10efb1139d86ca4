// Listing one directory of 10,000 files through the DOS layer (names, times,
// attributes and sizes, sorted), as a directory list box is filled from it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/kernel.h"

int main() {
    constexpr int FileCount = 10000;
    std::string dir = (std::filesystem::temp_directory_path() / "qmbench.XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    for (int i = 0; i < FileCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/File%05d.c", (i * 7919) % FileCount);
        const int fd = open((dir + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) close(fd);
    }
    DosMapDrive('D', dir);
    std::vector<DosFileInfo> entries;
    const auto start = std::chrono::steady_clock::now();
    const bool listed = DosListDirectory("D:\\", &entries);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(dir);
    if (!listed || entries.size() != FileCount) {
        std::fprintf(stderr, "dos_listing: %zu of %d files listed\n", entries.size(), FileCount);
        return 1;
    }
    std::printf("%-44s %14.2f %s\n", "DOS listing: 10,000 files", ms, "ms");
    return 0;
}
