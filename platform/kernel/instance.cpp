// One running copy per user: the copy that runs holds a lock on a file in
// the profile directory; a later one finds it held and takes nothing.
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

using namespace dos;

namespace {

std::string LockFileName(const char* programName) {
    std::string name;
    for (const char* p = programName && *programName ? programName : "program"; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? static_cast<char>(std::tolower(*p)) : '_';
    return name + ".lock";
}

}  // namespace

bool InstanceLock::take(const char* programName) {
    if (held()) return true;
    const std::string dir = ProfileDirectory();
    // The first copy creates the directory; a second finds it there.
    if (!MakeHostDirs(dir)) return true;
    const int fd = OpenRegularFile(JoinHost(dir, LockFileName(programName)), O_RDWR | O_CREAT, 0600);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool heldElsewhere = errno == EWOULDBLOCK;
        close(fd);
        return !heldElsewhere;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::release() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
}
