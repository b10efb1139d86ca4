// Opening and writing host files that a user can replace by something else:
// a FIFO or a device where a file is expected must neither block the program
// nor receive its data, and a file-size limit must fail a write, not end the
// program halfway through it.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

namespace dos {

namespace {

bool Writes(int flags) { return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)); }

int Refuse(mode_t mode) {
    errno = S_ISDIR(mode) ? EISDIR : EACCES;
    return -1;
}

}  // namespace

void IgnoreFileSizeSignal() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

int OpenRegularFile(const std::string& hostPath, int flags, mode_t mode) {
    if (Writes(flags)) IgnoreFileSizeSignal();
    // What is there already is judged before it is opened: opening a device
    // can act on it.
    struct stat st {};
    if (stat(hostPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Refuse(st.st_mode);
    // Non-blocking, so that a FIFO swapped in meanwhile cannot hold the open.
    const int fd = open(hostPath.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const mode_t found = st.st_mode;
        close(fd);
        return Refuse(found);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int MakeTemporaryFile(std::string* pattern) {
    IgnoreFileSizeSignal();
    return mkostemp(pattern->data(), O_CLOEXEC);
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    for (size_t done = 0; done < size;) {
        const ssize_t w = write(fd, bytes + done, size - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

}  // namespace dos

int OpenHostRegularFile(const std::string& hostPath, int flags, unsigned mode) {
    return dos::OpenRegularFile(hostPath, flags, static_cast<mode_t>(mode));
}
