// Opening a file a listing has just shown, by its name in the listed
// directory, for a pass that reads thousands of them: no path is resolved,
// and the file must still be the one listed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

HFILE DosDirectoryFiles::openListed(const DosFileInfo& listed) const {
    // What the listing found no regular file is never opened: opening a
    // device can act on it.
    if (fd_ < 0 || listed.name.empty() || listed.name.find('/') != std::string::npos ||
        (listed.attributes & (DOS_A_SUBDIR | DOS_A_DEVICE)))
        return HFILE_ERROR;
    // Non-blocking, so that a FIFO put in its place since cannot hold the open.
    const int fd = openat(fd_, listed.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return HFILE_ERROR;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_dev) != listed.id.device ||
        static_cast<unsigned long long>(st.st_ino) != listed.id.inode) {
        close(fd);
        return HFILE_ERROR;
    }
    // O_NONBLOCK stays: a regular file's reads never wait for it.
    return fd;
}
