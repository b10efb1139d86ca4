// One running copy per user: the first holds a lock on a file in the
// profile directory for its whole life; a later one only tests it.
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

using namespace dos;

bool AnotherInstanceRunning(const char* programName) {
    static int heldLock = -1;
    if (heldLock >= 0) return false;
    std::string name;
    for (const char* p = programName && *programName ? programName : "program"; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? static_cast<char>(std::tolower(*p)) : '_';
    const std::string dir = ProfileDirectory();
    // The first copy creates the directory; a second finds it there.
    if (!MakeHostDirs(dir)) return false;
    const int fd = OpenRegularFile(JoinHost(dir, name + ".lock"), O_RDWR | O_CREAT, 0600);
    // Without a lock file nothing can be told; the program may run.
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held;
    }
    heldLock = fd;
    return false;
}
