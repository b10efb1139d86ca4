// The program's application object. A desktop program without a display
// ends with one clear line instead of Qt's abort.
#include <QApplication>
#include <QSessionManager>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/user.h"
#include "platform/user/bwcc_look.h"
#include "platform/user/gdi_objects.h"
#include "platform/user/layer_style.h"
#include "platform/user/keyboard.h"
#include "platform/user/message_loop.h"
#include "platform/user/window_table.h"
#include "platform/user/window_positions.h"

namespace {

// The command's own name, as the shell shows it.
std::string CommandName = "quillmark";
std::string FirstComplaint;

// Only while the application object is made: Qt reports a display it
// cannot open as warnings followed by a fatal message.
void DisplayMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (FirstComplaint.empty()) FirstComplaint = message.toStdString();
    if (type != QtFatalMsg) return;
    std::string reason = FirstComplaint;
    std::size_t newline = reason.find('\n');
    if (newline != std::string::npos) reason.resize(newline);
    std::fprintf(stderr, "%s: cannot open a display: %s\n", CommandName.c_str(), reason.c_str());
    std::fflush(stderr);
    _exit(1);
}

bool Headless(const char* platform) {
    return platform && (std::strncmp(platform, "offscreen", 9) == 0 ||
                        std::strncmp(platform, "minimal", 7) == 0 ||
                        std::strncmp(platform, "vnc", 3) == 0);
}

bool Defined(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

namespace user {

// When the desktop session ends every top-level window is asked
// (WM_QUERYENDSESSION); one that answers 0 cancels the shutdown.
bool AskEndSession() {
    for (HWND hwnd : AllWindows()) {
        WindowRecord* record = FindRecord(hwnd);
        if (!record || record->parent || record->owner) continue;
        if (!SendMessage(hwnd, WM_QUERYENDSESSION, 0, 0)) return false;
    }
    return true;
}

// The program's main window is its first top-level window that no other
// owns; the programs it starts are told its frame while it is shown, not
// minimised, and its place is known (not on Wayland).
bool MainWindowFrame(RECT* frame) {
    if (!TopLevelPositionsKnown()) return false;
    for (HWND hwnd : AllWindows()) {
        WindowRecord* record = FindRecord(hwnd);
        if (!record || record->parent || record->owner) continue;
        QWidget* widget = record->widget;
        if (!widget || !widget->isVisible() || widget->isMinimized()) return false;
        return GetWindowRect(hwnd, frame) != FALSE;
    }
    return false;
}

void SetUpApplication(QApplication* application) {
    MainWindowFrameHook = MainWindowFrame;
    QApplication::setStyle(new LayerStyle);
    QApplication::setPalette(look::Palette());
    QApplication::setWindowIcon(ProgramIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    InstallKeyboardFilter();
    WatchProgramEnds();
    QObject::connect(application, &QGuiApplication::commitDataRequest, application, [](QSessionManager& manager) {
        if (!manager.allowsInteraction()) return;
        bool agreed = AskEndSession();
        manager.release();
        if (!agreed) manager.cancel();
    });
}

}  // namespace user

HINSTANCE GetAppInstance() { return 1; }

bool InitApplication(int* argc, char** argv, const char* programName, std::string* error) {
    if (QApplication::instance()) return true;
    if (*argc > 0 && argv[0]) {
        CommandName = argv[0];
        std::size_t slash = CommandName.rfind('/');
        if (slash != std::string::npos) CommandName.erase(0, slash + 1);
    }
    // "-platform" on the command line overrides QT_QPA_PLATFORM, as in Qt.
    std::string platform;
    if (*argc > 1) platform = ToolkitPlatformOption(std::vector<std::string>(argv + 1, argv + *argc));
    if (platform.empty() && std::getenv("QT_QPA_PLATFORM")) platform = std::getenv("QT_QPA_PLATFORM");
    if (!Headless(platform.c_str()) && !Defined("DISPLAY") && !Defined("WAYLAND_DISPLAY")) {
        *error = "cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    QtMessageHandler previous = qInstallMessageHandler(DisplayMessageHandler);
    // Lives for the whole run, like the program's instance.
    auto* application = new QApplication(*argc, argv);
    qInstallMessageHandler(previous);
    QApplication::setApplicationName(programName);
    user::SetUpApplication(application);
    return true;
}
