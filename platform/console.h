// The runner's console window: a terminal view of an RCS tool's output, the
// keyboard going back to the tool, a prompt for a key at the end. The runner
// drives it from one thread; descriptors are watched inside the window's
// event loop. No Qt in this header.
#pragma once

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// True when a display is there to open a window on: DISPLAY or
// WAYLAND_DISPLAY is set and QT_QPA_PLATFORM does not ask for "offscreen".
// Inline, so that a program can ask before it loads the window's code.
inline bool ConsoleDisplayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && (std::strncmp(platform, "offscreen", 9) == 0 || std::strncmp(platform, "minimal", 7) == 0))
        return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}
// What needs no application (the font configuration read), on any thread,
// while the application starts on the runner's.
void ConsolePrepare();
// The window comes up in steps, so that a runner can see to its tool in
// between. Starts the application on the display; false when no window can
// be opened there.
bool ConsoleStart(int* argc, char** argv);
// Makes the window with its title, not shown yet.
void ConsoleCreate(const std::string& title);
// Shows it as the show state says (SW_SHOWMINIMIZED starts it minimised).
void ConsoleShow(int showState);
// Appends terminal output as it comes (line ends, carriage returns,
// backspaces and escape sequences are taken as a terminal takes them).
void ConsoleWrite(const std::string& text);
// Keys typed go to this descriptor as a terminal sends them; -1 drops them.
void ConsoleSetKeyboardTarget(int fd);
// Runs the window until done() holds, calling onReadable(fd) whenever one of
// the descriptors can be read (data, end of file or hang-up); a descriptor
// whose onReadable gives false is watched no more. done() is also asked at
// short intervals. false when the user closed the window before that.
bool ConsoleRunUntil(const std::vector<int>& fds, const std::function<bool(int fd)>& onReadable,
                     const std::function<bool()>& done);
// Shows the prompt and waits for a key or for the window to be closed. With
// bringIntoView a minimised window is restored first.
void ConsoleWaitForKey(const std::string& prompt, bool bringIntoView);
// Closes the window and ends the application (also after ConsoleStart alone).
void ConsoleClose();

// The window's code as a module the runner loads only when there is a
// display, so that a windowless run does not pay for loading Qt.
struct ConsoleFunctions {
    void (*prepare)();
    bool (*start)(int* argc, char** argv);
    void (*create)(const std::string& title);
    void (*show)(int showState);
    void (*write)(const std::string& text);
    void (*setKeyboardTarget)(int fd);
    bool (*runUntil)(const std::vector<int>& fds, const std::function<bool(int fd)>& onReadable,
                     const std::function<bool()>& done);
    void (*waitForKey)(const std::string& prompt, bool bringIntoView);
    void (*close)();
};
// The module's one entry point, found by name.
#define CONSOLE_MODULE_ENTRY "QuillmarkConsoleFunctions"
extern "C" const ConsoleFunctions* QuillmarkConsoleFunctions();
