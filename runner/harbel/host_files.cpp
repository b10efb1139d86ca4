/*
 * Low-level opening, reading and writing of whole files, with failure told by the return value.
 * The reader goes through the opener, whose descriptor the caller must close, and both loops go on
 * after a call that a signal interrupted.
 */
#include "runner/harbel/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int OpenWithoutBlocking(const std::string& hostPath, int flags, bool regularOnly, std::string* reason) {
    int fd = open(hostPath.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return -1;
    }
    // The kind is checked on the open descriptor, not on the path, so the file judged is the very
    // one that will be read or written.
    struct stat st;
    if (fstat(fd, &st) != 0 || (regularOnly && !S_ISREG(st.st_mode))) {
        close(fd);
        *reason = "not a regular file";
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for callers that print it.
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadRegularFileText(const std::string& hostPath, std::string* text) {
    std::string reason;
    int fd = OpenWithoutBlocking(hostPath, O_RDONLY, true, &reason);
    if (fd < 0) return false;
    text->clear();
    char buffer[8192];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return false;
        }
        text->append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return true;
}
