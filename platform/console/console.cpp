// The runner's console window: a plain text view that takes a terminal's
// output (line ends, carriage returns, backspaces, tabs; escape sequences
// are dropped), sends typed keys back as a terminal does, and watches the
// runner's descriptors inside Qt's event loop.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTextBlock>
#include <QTimer>

#include "platform/console.h"
#include "platform/resources.h"
#include "platform/wintypes.h"

namespace {

constexpr int DoneTickMilliseconds = 50;
constexpr int FlushMilliseconds = 40;
// The window's width in characters; lines of GNU RCS fit.
constexpr int ConsoleColumns = 80;

class ConsoleView : public QPlainTextEdit {
public:
    int keyboardFd = -1;
    bool closed = false;
    bool waitingForKey = false;
    bool keyPressed = false;
    QEventLoop* loop = nullptr;

    ConsoleView() {
        flushTimer_.setSingleShot(true);
        flushTimer_.setInterval(FlushMilliseconds);
        QObject::connect(&flushTimer_, &QTimer::timeout, this, [this] { flush(); });
    }

    // Takes the tool's output; it reaches the screen at the next flush.
    void feed(const std::string& text);
    // Puts what was fed since the last flush on the screen, in one edit.
    void flush();
    // Shows the window normal on a fresh native window: without a window
    // manager a restore request is never answered, and the old window's
    // minimised state may still be on its way to the display.
    void bringBack() {
        hide();
        destroy();
        setWindowState(Qt::WindowNoState);
        create();
        show();
        raise();
        activateWindow();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void commitLine();

    std::string finished_;   // lines ended since the last flush, as bytes
    std::string line_;       // the line the cursor is on, as bytes
    std::size_t column_ = 0; // the cursor's place in it
    int escape_ = 0;         // 0 none, 1 after ESC, 2 inside a CSI sequence
    bool fed_ = false;       // something is waiting for the flush
    QTimer flushTimer_;
};

struct Console {
    std::unique_ptr<QApplication> app;
    ConsoleView* view = nullptr;
};
Console console;

std::string KeyBytes(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return "\r";
    case Qt::Key_Backspace: return "\x7f";
    case Qt::Key_Tab: return "\t";
    case Qt::Key_Escape: return "\x1b";
    case Qt::Key_Up: return "\x1b[A";
    case Qt::Key_Down: return "\x1b[B";
    case Qt::Key_Right: return "\x1b[C";
    case Qt::Key_Left: return "\x1b[D";
    case Qt::Key_Home: return "\x1b[H";
    case Qt::Key_End: return "\x1b[F";
    case Qt::Key_Delete: return "\x1b[3~";
    default: break;
    }
    return event->text().toLocal8Bit().toStdString();  // includes Ctrl+C as "\x03"
}

void ConsoleView::keyPressEvent(QKeyEvent* event) {
    if (waitingForKey) {
        if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control ||
            event->key() == Qt::Key_Alt || event->key() == Qt::Key_Meta)
            return;
        keyPressed = true;
        if (loop) loop->quit();
        return;
    }
    if (event->matches(QKeySequence::Copy) && textCursor().hasSelection()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    std::string bytes = KeyBytes(event);
    if (keyboardFd >= 0 && !bytes.empty()) (void)!write(keyboardFd, bytes.data(), bytes.size());
}

void ConsoleView::closeEvent(QCloseEvent* event) {
    closed = true;
    if (loop) loop->quit();
    event->accept();
}

void ConsoleView::commitLine() {
    finished_ += line_;
    finished_ += '\n';
    // Lines wider than the window wrap; until one comes, none is laid out
    // for wrapping.
    if (lineWrapMode() == NoWrap && line_.size() > static_cast<std::size_t>(ConsoleColumns))
        setLineWrapMode(WidgetWidth);
    line_.clear();
    column_ = 0;
}

// The last block is the line the cursor was on at the last flush: it is
// replaced by the lines ended since and the line the cursor is on now.
void ConsoleView::flush() {
    flushTimer_.stop();
    if (!fed_) return;
    fed_ = false;
    if (lineWrapMode() == NoWrap && line_.size() > static_cast<std::size_t>(ConsoleColumns))
        setLineWrapMode(WidgetWidth);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    finished_ += line_;
    cursor.insertText(QString::fromLocal8Bit(finished_.data(), static_cast<qsizetype>(finished_.size())));
    finished_.clear();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ConsoleView::feed(const std::string& text) {
    for (char c : text) {
        if (escape_ == 1) {
            escape_ = c == '[' ? 2 : 0;
            continue;
        }
        if (escape_ == 2) {
            if (c >= 0x40 && c <= 0x7e) escape_ = 0;
            continue;
        }
        switch (c) {
        case '\x1b': escape_ = 1; break;
        case '\n': commitLine(); break;
        case '\r': column_ = 0; break;
        case '\b':
            if (column_ > 0) --column_;
            break;
        case '\t': {
            std::size_t next = (column_ / 8 + 1) * 8;
            while (column_ < next) {
                if (column_ < line_.size()) line_[column_] = ' ';
                else line_ += ' ';
                ++column_;
            }
            break;
        }
        case '\a': break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) break;
            if (column_ < line_.size()) line_[column_] = c;
            else line_ += c;
            ++column_;
        }
    }
    fed_ = true;
    // The screen follows a few times a second rather than at every piece of
    // output, so a command of many files is laid out in a few edits.
    if (!flushTimer_.isActive()) flushTimer_.start();
}

// The program's icon at every size the module carries (the build embeds
// its pictures here: the module goes without the program's resources).
QIcon ProgramIcon() {
    QIcon icon;
    std::size_t count = 0;
    const EmbeddedFile* files = EmbeddedResourceFiles(&count);
    for (std::size_t i = 0; i < count; ++i) {
        if (files[i].script) continue;
        // Read as PNG alone: guessing the format would load every image plugin.
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(files[i].data),
                                                   static_cast<qsizetype>(files[i].size));
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage picture = reader.read();
        if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

}  // namespace

void ConsolePrepare() {
    // fontconfig reads its configuration files at its first use, which the
    // window's font would otherwise wait for; Qt loaded it with itself.
    if (void* fontconfig = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD)) {
        if (auto init = reinterpret_cast<int (*)()>(dlsym(fontconfig, "FcInit"))) init();
        dlclose(fontconfig);
    }
}

bool ConsoleStart(int* argc, char** argv) {
    if (!ConsoleDisplayAvailable()) return false;
    // A display that cannot be reached falls back to no window at all
    // rather than ending the runner before it has released the wait.
    const char* asked = std::getenv("QT_QPA_PLATFORM");
    if (!asked || !*asked) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        setenv("QT_QPA_PLATFORM", wayland && *wayland ? "wayland;xcb;offscreen" : "xcb;offscreen", 1);
    } else if (!std::strstr(asked, "offscreen")) {
        // A platform asked for by name aborts the program when it fails.
        setenv("QT_QPA_PLATFORM", (std::string(asked) + ";offscreen").c_str(), 1);
    }
    console.app = std::make_unique<QApplication>(*argc, argv);
    QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") {
        // Gone before exit: destroyed among the exit handlers it crashes.
        console.app.reset();
        return false;
    }
    // The console is one of the program's windows: its icon, and on Wayland
    // (which takes a window's icon from its desktop entry) its entry.
    QGuiApplication::setDesktopFileName("quillmark");
    QApplication::setWindowIcon(ProgramIcon());
    return true;
}

void ConsoleCreate(const std::string& title) {
    console.view = new ConsoleView;
    console.view->setWindowTitle(QString::fromStdString(title));
    console.view->setReadOnly(true);
    console.view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    console.view->setFocusPolicy(Qt::StrongFocus);
    console.view->setUndoRedoEnabled(false);
    console.view->setLineWrapMode(QPlainTextEdit::NoWrap);
    console.view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QPalette palette = console.view->palette();
    palette.setColor(QPalette::Base, QColor(24, 24, 24));
    palette.setColor(QPalette::Text, QColor(220, 220, 210));
    console.view->setPalette(palette);
    QFontMetrics metrics(console.view->font());
    console.view->resize(metrics.horizontalAdvance(QLatin1Char('M')) * (ConsoleColumns + 2), metrics.lineSpacing() * 26);
}

namespace {

// The main window's frame as the program passed it, "left,top,width,height".
bool MainWindowFrame(QRect* frame) {
    const char* given = std::getenv("QUILLMARK_MAIN_WINDOW");
    int left = 0, top = 0, width = 0, height = 0;
    char rest = 0;
    if (!given || std::sscanf(given, "%d,%d,%d,%d%c", &left, &top, &width, &height, &rest) != 4) return false;
    if (width <= 0 || height <= 0) return false;
    *frame = QRect(left, top, width, height);
    return true;
}

// Centred over the program's main window and wholly on the screen that
// holds the main window's middle; where it was not told, the window
// manager places it.
void PlaceOverMainWindow(QWidget* window) {
    QRect main;
    if (!MainWindowFrame(&main)) return;
    QScreen* screen = QGuiApplication::screenAt(main.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    // The frame is not known before the window is shown: leave room for a
    // usual one around the client area.
    const QSize border(8, 32);
    QSize size = window->size().boundedTo(room.size() - border);
    window->resize(size);
    const QSize frame = size + border;
    QPoint corner(main.center().x() - frame.width() / 2, main.center().y() - frame.height() / 2);
    corner.setX(std::clamp(corner.x(), room.left(), room.right() + 1 - frame.width()));
    corner.setY(std::clamp(corner.y(), room.top(), room.bottom() + 1 - frame.height()));
    window->move(corner);
}

}  // namespace

void ConsoleShow(int showState) {
    if (!console.view) return;
    console.view->flush();
    PlaceOverMainWindow(console.view);
    if (showState == SW_SHOWMINIMIZED || showState == SW_MINIMIZE || showState == SW_SHOWMINNOACTIVE)
        console.view->showMinimized();
    else
        console.view->show();
    console.app->processEvents();
}

void ConsoleWrite(const std::string& text) {
    if (console.view && !text.empty()) console.view->feed(text);
}

void ConsoleSetKeyboardTarget(int fd) {
    if (console.view) console.view->keyboardFd = fd;
}

bool ConsoleRunUntil(const std::vector<int>& fds, const std::function<bool(int fd)>& onReadable,
                     const std::function<bool()>& done) {
    if (!console.view) return false;
    QEventLoop loop;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
    auto check = [&] {
        if (done() || console.view->closed) loop.quit();
    };
    for (int fd : fds) {
        if (fd < 0) continue;
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QSocketNotifier* raw = notifier.get();
        QObject::connect(raw, &QSocketNotifier::activated, [&, raw, fd] {
            if (!onReadable(fd)) raw->setEnabled(false);
            check();
        });
        notifiers.push_back(std::move(notifier));
    }
    QTimer tick;
    tick.setInterval(DoneTickMilliseconds);
    QObject::connect(&tick, &QTimer::timeout, check);
    tick.start();
    console.view->loop = &loop;
    if (!done() && !console.view->closed) loop.exec();
    console.view->loop = nullptr;
    return !console.view->closed;
}

void ConsoleWaitForKey(const std::string& prompt, bool bringIntoView) {
    if (!console.view || console.view->closed) return;
    // The prompt stands apart from the tool's output; a failure in red.
    console.view->flush();
    int promptStart = console.view->document()->characterCount() - 1;
    console.view->feed(prompt);
    console.view->flush();
    QTextCursor cursor(console.view->document());
    cursor.setPosition(promptStart);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(bringIntoView ? QColor(255, 110, 95) : QColor(120, 200, 255));
    format.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(format);
    if (bringIntoView) console.view->bringBack();
    console.view->setFocus();
    console.view->waitingForKey = true;
    console.view->keyPressed = false;
    QEventLoop loop;
    console.view->loop = &loop;
    loop.exec();
    console.view->loop = nullptr;
    console.view->waitingForKey = false;
}

void ConsoleClose() {
    if (console.view) {
        console.view->closed = true;
        delete console.view;
        console.view = nullptr;
    }
    console.app.reset();
}

extern "C" const ConsoleFunctions* QuillmarkConsoleFunctions() {
    static const ConsoleFunctions functions = {
        .prepare = ConsolePrepare,
        .start = ConsoleStart,
        .create = ConsoleCreate,
        .show = ConsoleShow,
        .write = ConsoleWrite,
        .setKeyboardTarget = ConsoleSetKeyboardTarget,
        .runUntil = ConsoleRunUntil,
        .waitForKey = ConsoleWaitForKey,
        .close = ConsoleClose,
    };
    return &functions;
}
