// Interrupts the system calls of this thread that block once a few seconds
// have gone (an open of a FIFO waiting for its other end), so that a test of
// "never blocks" fails instead of hanging.
#pragma once

#include <csignal>
#include <ctime>
#include <unistd.h>

class BlockingGuard {
public:
    explicit BlockingGuard(int seconds = 3) {
        fired_ = 0;
        struct sigaction action = {};
        action.sa_handler = [](int) { fired_ = 1; };
        sigemptyset(&action.sa_mask);  // no SA_RESTART: the call returns EINTR
        sigaction(SIGALRM, &action, &previous_);
        sigevent event = {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGALRM;
        event._sigev_un._tid = gettid();  // sigev_notify_thread_id, which this C library does not name
        timer_create(CLOCK_MONOTONIC, &event, &timer_);
        itimerspec when = {};
        when.it_value.tv_sec = seconds;
        when.it_interval.tv_nsec = 200000000;  // and every call that blocks after it
        timer_settime(timer_, 0, &when, nullptr);
    }
    ~BlockingGuard() {
        timer_delete(timer_);
        sigaction(SIGALRM, &previous_, nullptr);
    }
    BlockingGuard(const BlockingGuard&) = delete;
    BlockingGuard& operator=(const BlockingGuard&) = delete;

    // True when something blocked until the guard had to interrupt it.
    bool fired() const { return fired_ != 0; }

private:
    static inline volatile std::sig_atomic_t fired_ = 0;
    struct sigaction previous_ = {};
    timer_t timer_ = {};
};
