// A directory seen through a file system that answers each metadata
// request after a fixed delay, as a network share a round trip away does
// (tests/support/delay_fs): mounted while the object lives, where FUSE can
// be had (root, /dev/fuse, the helper built with libfuse3).
#pragma once

#include <string>
#include <sys/types.h>

class DelayedShare {
public:
    // Mounts source on mountPoint (made when missing). hold: once armed,
    // lookups wait until that many are in flight together (see the helper).
    DelayedShare(const std::string& source, const std::string& mountPoint, long delayMicroseconds,
                 int hold = 0);
    ~DelayedShare();
    DelayedShare(const DelayedShare&) = delete;
    DelayedShare& operator=(const DelayedShare&) = delete;
    bool ok() const { return mounted_; }
    // Why it is not mounted.
    const std::string& why() const { return why_; }
    void armHold() const;
    // Requests answered so far, and the most that were in flight at once.
    long long requests() const;
    int mostInFlight() const;

private:
    bool readCounts(long long* requests, int* most) const;
    std::string mountPoint_;
    std::string why_;
    pid_t server_ = -1;
    bool mounted_ = false;
};
