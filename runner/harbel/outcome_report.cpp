/*
 * Writes the encoded outcome to a new file that only its owner can open, and reports success only
 * when every byte was written and the close succeeded.
 */
#include "runner/harbel/outcome_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool WriteOutcomeReport(const std::string& hostPath, const RunOutcome& outcome) {
    if (hostPath.empty()) return false;
    unlink(hostPath.c_str());
    // O_EXCL fails if the name has reappeared since the unlink, instead of writing into that file.
    const int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string text = EncodeRunOutcome(outcome);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool whole = close(fd) == 0 && done == text.size();
    if (!whole) unlink(hostPath.c_str());
    return whole;
}
