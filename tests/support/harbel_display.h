// A virtual display (Xvfb) of a test's own, and what a test does there
// with the runner's console: find it, tell whether it is hidden, read its
// title and icons, type into it, close it as a window manager's Close
// button does. Without Xvfb it is
// not ready. No X header here: its macros clash with the test framework's.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class VirtualDisplay {
public:
    using Window = unsigned long;

    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool ready() const { return display_ != nullptr; }
    const std::string& name() const { return name_; }

    // The top-level windows with their titles and states, for a failure.
    std::string describe() const;
    // The runner's console: the top-level window whose title begins "RCS:"
    // (0 when there is none).
    Window console() const;
    bool hidden(Window window) const;
    // Where the window is on the screen (1024 x 768) and how big: left,
    // top, width, height; all 0 when it cannot tell.
    struct Place { int left = 0, top = 0, width = 0, height = 0; };
    Place place(Window window) const;
    // The window's name as the desktop shows it (UTF-8).
    std::string title(Window window) const;
    // The window's icon pictures by size: ARGB pixels, top row first.
    std::map<int, std::vector<std::uint32_t>> icons(Window window) const;
    void type(Window window, const std::string& keys) const;
    // What a window manager sends for the window's Close button.
    void closeWindow(Window window) const;

private:
    void start();

    pid_t pid_ = -1;
    std::string name_;
    void* display_ = nullptr;
};
