// Where a run shows itself: the console window, or nothing but the
// runner's own standard output when there is no display.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct SessionHost {
    bool window = false;
    // Shows text as the console would.
    std::function<void(const std::string&)> write;
    // Watches the descriptors until done() holds; false when the window was closed.
    std::function<bool(const std::vector<int>&, const std::function<bool(int)>&,
                       const std::function<bool()>&)>
        runUntil;
    // Where the keyboard's bytes go (-1: nowhere).
    std::function<void(int)> keyboardTo;
    // Waits for a key (a window only).
    std::function<void(const std::string&, bool)> waitForKey;
};

// The host without a window: output to standard output, poll() for waiting.
SessionHost WindowlessHost();
