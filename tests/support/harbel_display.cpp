/*
 * Runs a private Xvfb server and acts on its windows as a plain X client. The constructor starts
 * the server, learns its display number through a pipe and opens a connection, which the other
 * methods share; they need ready() to be true first. Lookups ask the server for window properties
 * and geometry, while typing and closing send synthetic events. The destructor closes the
 * connection and then ends the server.
 */
#include "tests/support/harbel_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* Of(void* display) { return static_cast<Display*>(display); }

}  // namespace

VirtualDisplay::VirtualDisplay() {
    // Without an executable Xvfb display_ stays null, so ready() is false.
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    // Servers started at the same moment can race for a display number.
    for (int attempt = 0; attempt < 5 && !display_; ++attempt) {
        // The wait grows with the attempt and differs by process, so that rivals drift apart. With
        // getpid() % 7 equal to 3, the second retry waits 50 + 37 * 2 * 3 = 272 ms.
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(50 + 37 * attempt * (getpid() % 7)));
        start();
    }
}

VirtualDisplay::~VirtualDisplay() {
    // The connection closes before the server is stopped, because Xlib ends the whole process when
    // it finds its server gone.
    if (display_) XCloseDisplay(Of(display_));
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::string VirtualDisplay::describe() const {
    Display* display = Of(display_);
    ::Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    std::string out;
    // The list holds the root's direct children, the top-level windows. Those without a title are
    // left out.
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            char* title = nullptr;
            XWindowAttributes a;
            XGetWindowAttributes(display, children[i], &a);
            if (XFetchName(display, children[i], &title) && title) {
                out += std::to_string(children[i]) + " '" + title + "' map=" + std::to_string(a.map_state) +
                       " hidden=" + std::to_string(hidden(children[i])) + "\n";
                XFree(title);
            }
        }
        if (children) XFree(children);
    }
    return out;
}

VirtualDisplay::Window VirtualDisplay::console() const {
    Display* display = Of(display_);
    ::Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        // The search stops at the first match, in the server's stacking order from the bottom up.
        // Every title fetched is freed, matching or not.
        for (unsigned i = 0; i < count && !found; ++i) {
            char* title = nullptr;
            if (XFetchName(display, children[i], &title) && title) {
                if (std::strncmp(title, "RCS:", 4) == 0) found = children[i];
                XFree(title);
            }
        }
        if (children) XFree(children);
    }
    return found;
}

bool VirtualDisplay::hidden(Window window) const {
    Display* display = Of(display_);
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom hiddenAtom = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    bool result = false;
    // The property is a list of atoms, of which the first 32 are read. Xlib hands out 32-bit items
    // as longs, the width of Atom, so the data can be indexed as Atom. A window without the
    // property counts as not hidden.
    if (XGetWindowProperty(display, window, state, 0, 32, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success && data) {
        for (unsigned long i = 0; i < count; ++i)
            if (reinterpret_cast<Atom*>(data)[i] == hiddenAtom) result = true;
        XFree(data);
    }
    return result;
}

VirtualDisplay::Place VirtualDisplay::place(Window window) const {
    Display* display = Of(display_);
    // Waits until the server has handled all earlier requests, so the answer reflects them.
    XSync(display, False);
    XWindowAttributes a;
    ::Window child;
    int left = 0, top = 0;
    // The attributes give a position relative to the parent window, so the window's own corner (0,
    // 0) is translated to root coordinates instead. Only the size comes from the attributes.
    if (!XGetWindowAttributes(display, window, &a) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child))
        return {};
    return {left, top, a.width, a.height};
}

std::string VirtualDisplay::title(Window window) const {
    Display* display = Of(display_);
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    // The length counts 4-byte units, so at most 4096 bytes of the name are read. Xlib adds a zero
    // byte after the data, which lets it be taken as a C string below.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) != Success || !data)
        return "";
    std::string name = reinterpret_cast<char*>(data);
    XFree(data);
    return name;
}

std::map<int, std::vector<std::uint32_t>> VirtualDisplay::icons(Window window) const {
    Display* display = Of(display_);
    std::map<int, std::vector<std::uint32_t>> pictures;
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 22, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) != Success || !data)
        return pictures;
    // Xlib gives 32-bit items as longs.
    const unsigned long* items = reinterpret_cast<unsigned long*>(data);
    // The property is a run of pictures, each a width, a height and then width * height pixels: a
    // 16 x 16 picture takes 2 + 256 items, so the next one starts at item 258. A picture that is
    // not square, or that claims more pixels than remain, ends the reading; those before it are
    // kept.
    for (unsigned long i = 0; i + 2 <= count;) {
        const unsigned long width = items[i], height = items[i + 1];
        i += 2;
        if (width != height || i + width * height > count) break;
        auto& pixels = pictures[static_cast<int>(width)];
        for (unsigned long j = 0; j < width * height; ++j) pixels.push_back(static_cast<std::uint32_t>(items[i + j]));
        i += width * height;
    }
    XFree(data);
    return pictures;
}

void VirtualDisplay::type(Window window, const std::string& keys) const {
    Display* display = Of(display_);
    for (char c : keys) {
        // XStringToKeysym wants names for Return, space and period, while a letter or digit is its
        // own name. The event's state stays 0, meaning no Shift, so keys should hold characters
        // that need none.
        std::string name = c == '\n' ? "Return" : c == ' ' ? "space" : c == '.' ? "period" : std::string(1, c);
        KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name.c_str()));
        for (int type : {KeyPress, KeyRelease}) {
            XKeyEvent event = {};
            event.type = type;
            event.display = display;
            event.window = window;
            event.root = DefaultRootWindow(display);
            event.keycode = code;
            event.same_screen = True;
            event.time = CurrentTime;
            // The event is addressed to the window itself, so it does not depend on which window
            // has the focus.
            XSendEvent(display, window, True, KeyPressMask | KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
        }
    }
    // Xlib buffers requests, and nothing here waits for a reply that would push them out.
    XFlush(display);
}

void VirtualDisplay::closeWindow(Window window) const {
    Display* display = Of(display_);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // A close request under the window manager conventions is a WM_PROTOCOLS message whose first
    // item is WM_DELETE_WINDOW. The window's program decides what to do with it, so the window may
    // still be there when this returns.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

void VirtualDisplay::start() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        // The server must not outlive a test that died.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        std::string fd = std::to_string(fds[1]);
        // With -displayfd the server picks a free display number itself and writes it to the pipe
        // once it can take connections. TCP is off, so clients connect locally.
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
              "1024x768x24", static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    ::close(fds[1]);
    char number[16] = {};
    // Blocks until the server reports its number. The parent's write end is already closed, so a
    // server that dies first ends the read with 0 instead of leaving it waiting.
    ssize_t n = read(fds[0], number, sizeof number - 1);
    ::close(fds[0]);
    if (n > 0) {
        // The server writes the number with a newline: "99\n" becomes the display name ":99".
        name_ = ":" + std::string(number, static_cast<std::size_t>(n));
        while (!name_.empty() && name_.back() == '\n') name_.pop_back();
        display_ = XOpenDisplay(name_.c_str());
        // A window that went away between two looks is no failure.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    if (!display_) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}
