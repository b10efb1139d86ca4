// Running without a display: the tool's console output goes to the
// runner's standard output, and the keyboard is empty input.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "runner/harbel/session.h"

namespace {

constexpr int TickMilliseconds = 50;

bool RunUntil(const std::vector<int>& fds, const std::function<bool(int)>& onReadable,
              const std::function<bool()>& done) {
    // A copy, so that a descriptor whose reader returns false can be set to -1 and left out of
    // later rounds.
    std::vector<int> watched = fds;
    while (!done()) {
        std::vector<struct pollfd> polls;
        for (int fd : watched)
            if (fd >= 0) polls.push_back({fd, POLLIN, 0});
        // The timeout has done() asked again about every 50 ms even when nothing arrives or no
        // descriptor is left.
        int ready = poll(polls.data(), polls.size(), TickMilliseconds);
        // After EINTR the revents are still 0, so the loop below does nothing and done() is asked
        // again.
        if (ready < 0 && errno != EINTR) return true;
        for (const struct pollfd& p : polls) {
            // A hangup or error counts as well as data, so onReadable learns of a closed pipe.
            if (p.revents == 0) continue;
            if (!onReadable(p.fd)) {
                for (int& fd : watched)
                    if (fd == p.fd) fd = -1;
            }
        }
    }
    return true;
}

}  // namespace

SessionHost WindowlessHost() {
    SessionHost host;
    host.window = false;
    host.write = [](const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            // write may take only part of the text; the loop goes on from there, and an error
            // other than EINTR drops the rest.
            ssize_t n = write(1, text.data() + done, text.size() - done);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    };
    host.runUntil = RunUntil;
    host.keyboardTo = [](int) {};
    host.waitForKey = [](const std::string&, bool) {};
    return host;
}
