/*
 * Swaps one directory prefix for another in a file's keyword values, either in place or into a new
 * copy. Both ways read the file through Pass twice. The first pass only looks for a value that
 * would change, and the second writes the new text, so a file without such a value costs no
 * writing.
 */
#include "runner/harbel/keyword_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "runner/harbel/host_files.h"
#include "runner/harbel/path_filter.h"

namespace {

// Feeds the whole file through the filter (and into out, when given);
// stops early, without out, once a keyword value was found.
bool Pass(int fd, PathFilter& filter, int out) {
    if (lseek(fd, 0, SEEK_SET) != 0) return false;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // At end of file the flush gives out what the filter still holds back; without it the end
        // of the text could be lost.
        std::string shown = n > 0 ? filter.feed(std::string(buffer, static_cast<std::size_t>(n))) : filter.flush();
        if (out >= 0 && !WriteAll(out, shown)) return false;
        if (n == 0 || (out < 0 && filter.keywordReplacements() > 0)) return true;
    }
}

}  // namespace

bool PutHostPathInKeywords(const std::string& workingHost, const std::string& linkDirectory,
                           const std::string& hostDirectory, std::string* error) {
    const std::vector<PathShown> replacement = {{linkDirectory, linkDirectory, hostDirectory}};
    int fd = open(workingHost.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOENT) return true;  // a link, or nothing written
        *error = std::strerror(errno);
        return false;
    }
    struct stat st;
    PathFilter scan(replacement);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !Pass(fd, scan, -1) || scan.keywordReplacements() == 0) {
        close(fd);
        return true;
    }
    // The new text goes beside the file and takes its place whole.
    std::string temporary = workingHost.substr(0, workingHost.rfind('/') + 1) + ".harbel.XXXXXX";
    // For /w/a.c the pattern is /w/.harbel.XXXXXX; without a slash, npos + 1 is 0 and the name is
    // relative. Staying in the file's own directory lets the later rename replace it in one step.
    int out = mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        *error = std::strerror(errno);
        close(fd);
        return false;
    }
    // The scan's filter stopped part way through the text and keeps its state and count, so the
    // rewrite starts with a fresh one.
    PathFilter filter(replacement);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    int failure = 0;
    errno = 0;
    // Mode and times come after the last write: mkostemp makes the file with mode 0600, and
    // writing moves its modification time.
    if (!Pass(fd, filter, out))
        failure = errno ? errno : EIO;
    else if (fchmod(out, st.st_mode & 07777) != 0 || futimens(out, times) != 0)
        failure = errno;
    // Closed before the rename, so that a write error reported only here still leaves the working
    // file as it was.
    if (close(out) != 0 && !failure) failure = errno;
    close(fd);
    if (!failure && rename(temporary.c_str(), workingHost.c_str()) != 0) failure = errno;
    if (!failure) return true;
    unlink(temporary.c_str());
    *error = std::strerror(failure);
    return false;
}

bool CopyWithLinkInKeywords(const std::string& workingHost, const std::string& hostDirectory,
                            const std::string& linkDirectory, const std::string& copyHost, std::string* error) {
    const std::vector<PathShown> replacement = {{hostDirectory, hostDirectory, linkDirectory}};
    std::string reason;
    int fd = OpenWithoutBlocking(workingHost, O_RDONLY, true, &reason);
    if (fd < 0) return false;  // rcsdiff says what is wrong with it
    PathFilter scan(replacement);
    if (!Pass(fd, scan, -1) || scan.keywordReplacements() == 0) {
        close(fd);
        return false;
    }
    // O_EXCL makes an existing copyHost an error; out is then negative, so the cleanup below does
    // not remove a file this call did not create.
    int out = open(copyHost.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    PathFilter filter(replacement);
    errno = 0;
    bool ok = out >= 0 && Pass(fd, filter, out);
    int failure = ok ? 0 : (errno ? errno : EIO);
    if (out >= 0 && close(out) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    close(fd);
    if (ok) return true;
    if (out >= 0) unlink(copyHost.c_str());
    *error = std::strerror(failure);
    return false;
}
