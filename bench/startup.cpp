// Start-up against its floor, seen from the X server: from the exec of the
// program to its main window mapped and painted, beside a bare Qt Widgets
// program that shows one window (the same platform plugin, no window
// manager), in turns on a display of the benchmark's own (Xvfb). The root
// is painted a colour no window has, so the first paint is the moment the
// window's middle is no longer that colour.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/harbel_display.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Rounds {
    std::vector<double> values;
    double min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double median() const {
        if (values.empty()) return 0;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

// The figure, its minimum and median, the floor's median and the ratio of
// the medians, as the other benchmarks print theirs.
void Print(const std::string& name, const Rounds& figure, const Rounds& floor, const std::string& floorName) {
    const double ratio = floor.median() > 0 ? figure.median() / floor.median() : 0;
    std::printf("%-52s %10.2f %10.2f %10.2f %9.2fx  ms (floor: %s)\n", name.c_str(), figure.min(), figure.median(),
                floor.median(), ratio, floorName.c_str());
}

constexpr int RoundCount = 15;
constexpr unsigned long RootColour = 0xff00ff;  // magenta
constexpr int WaitMilliseconds = 10000;

pid_t Start(const std::vector<std::string>& words) {
    std::vector<std::string> args = words;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The first top-level window mapped after now, once its middle is painted;
// milliseconds since start, or 0 when none came in time.
double FirstWindowPainted(Display* display, Clock::time_point start) {
    const auto deadline = start + std::chrono::milliseconds(WaitMilliseconds);
    Window mapped = 0;
    while (!mapped && Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) mapped = event.xmap.window;
        }
        if (!mapped) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (!mapped) return 0;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, mapped, &attributes)) return 0;
    const int x = attributes.width / 2, y = attributes.height / 2;
    while (Clock::now() < deadline) {
        XImage* image = XGetImage(display, mapped, x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xffffff : RootColour;
        if (image) XDestroyImage(image);
        if (pixel != RootColour) return MillisecondsSince(start);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return 0;
}

// One start of the program: the time to its first window painted; the
// program is then ended and its windows gone before the next start.
double TimedStart(Display* display, const std::vector<std::string>& words) {
    XSync(display, True);  // what came before is no map of this start
    const auto start = Clock::now();
    const pid_t pid = Start(words);
    const double shown = FirstWindowPainted(display, start);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XSync(display, True);
    return shown;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/bench-startup.XXXXXX";
    const std::string root = mkdtemp(pattern);
    for (const char* directory : {"/home", "/config", "/tmp"}) std::filesystem::create_directories(root + directory);
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/tmp").c_str(), 1);
    setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    // The warnings about the environment come after the main window.
    setenv("LOGNAME", "bench", 1);
    setenv("ROOTDIR", root.c_str(), 1);
    VirtualDisplay xvfb;
    Display* display = xvfb.ready() ? XOpenDisplay(xvfb.name().c_str()) : nullptr;
    if (!display) {
        std::printf("(no Xvfb: start-up was not measured)\n");
        std::filesystem::remove_all(root);
        return 0;
    }
    setenv("DISPLAY", xvfb.name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    const Window rootWindow = DefaultRootWindow(display);
    XSetWindowBackground(display, rootWindow, RootColour);
    XClearWindow(display, rootWindow);
    XSelectInput(display, rootWindow, SubstructureNotifyMask);
    XSync(display, False);

    Rounds program, floor;
    for (int round = 0; round < RoundCount; ++round) {
        const double bare = TimedStart(display, {STARTUP_FLOOR_PATH});
        const double shown = TimedStart(display, {QUILLMARK_PATH});
        // A start that showed nothing is said, not counted.
        if (bare > 0) floor.values.push_back(bare);
        if (shown > 0) program.values.push_back(shown);
    }
    if (program.values.size() < RoundCount || floor.values.size() < RoundCount)
        std::printf("(start-up: %zu of the program's and %zu of the bare program's starts showed no window)\n",
                    RoundCount - program.values.size(), RoundCount - floor.values.size());
    Print("start-up, exec to the main window painted", program, floor,
                 "a bare Qt Widgets program's window");
    XCloseDisplay(display);
    std::filesystem::remove_all(root);
    return 0;
}
