// The window behind WinHelp: one viewer for the program, a topic at a time,
// with Contents and Back, links between topics.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <cctype>
#include <string>
#include <vector>

#include "platform/help.h"
#include "platform/help/help_file.h"
#include "platform/kernel.h"
#include "platform/resources.h"
#include "platform/user/wayland_focus.h"

namespace {

struct Viewer {
    QPointer<QWidget> window;
    QTextBrowser* browser = nullptr;
    QPushButton* back = nullptr;
    std::string fileName;
    help::File file;
    int topic = 0;
    std::string note;
    std::vector<int> history;
    bool loadFailed = false;
};

Viewer& State() {
    static Viewer viewer;
    return viewer;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A bare name: the file beside the program (the build tree) or in
// QUILLMARK_DATA_FROM_BIN ("../share/quillmark", an installation), its name
// matched without regard to case, else the program's embedded copy. A
// path: that file.
bool ReadHelpText(const std::string& name, std::string* text) {
    bool bare = name.find_first_of("/\\:") == std::string::npos;
    QString hostPath;
    if (bare) {
        const QString program = QString::fromStdString(ProgramDirectory());
        for (const QString& place : {program, program + "/" QUILLMARK_DATA_FROM_BIN}) {
            QDir dir(place);
            for (const QString& entry : dir.entryList(QDir::Files)) {
                if (Lower(entry.toStdString()) == Lower(name)) hostPath = dir.filePath(entry);
            }
            if (!hostPath.isEmpty()) break;
        }
    } else {
        std::string resolved = name[0] == '/' ? name : DosToHostPath(name);
        hostPath = QString::fromStdString(resolved);
    }
    QFile file(hostPath);
    if (!hostPath.isEmpty() && file.open(QIODevice::ReadOnly)) {
        *text = file.readAll().toStdString();
        return true;
    }
    const std::string* embedded = bare ? FindResourceFile(name) : nullptr;
    if (embedded) *text = *embedded;
    return embedded != nullptr;
}

// Never an empty window: a file that cannot be read becomes a topic that
// says so.
void LoadFile(Viewer& viewer, const std::string& name) {
    viewer.fileName = name;
    viewer.history.clear();
    std::string text, error;
    if (!ReadHelpText(name, &text)) {
        error = "The help file " + name + " cannot be found.";
    } else if (!help::ParseHelpFile(text, &viewer.file, &error)) {
        error = "The help file " + name + " cannot be read (" + error + ").";
    }
    viewer.loadFailed = !error.empty();
    if (viewer.loadFailed) {
        viewer.file = help::File{};
        help::Topic topic;
        topic.title = "Help is not available";
        topic.lines.push_back(error);
        viewer.file.topics.push_back(topic);
    }
}

void ShowTopic(Viewer& viewer, int topic, const std::string& note) {
    viewer.topic = topic;
    viewer.note = note;
    viewer.browser->setHtml(QString::fromStdString(help::TopicHtml(viewer.file, topic, note)));
    viewer.back->setEnabled(!viewer.history.empty());
    QString product = QApplication::applicationName();
    QString window = product.isEmpty() ? QString("Help") : product + " Help";
    QString title = QString::fromStdString(viewer.file.topics[topic].title);
    // A topic named like the window (the contents, "Quillmark Help") is not
    // said twice.
    viewer.window->setWindowTitle(title.compare(window, Qt::CaseInsensitive) == 0 ? window : window + " - " + title);
}

void GoTo(Viewer& viewer, int topic) {
    if (topic == viewer.topic && viewer.note.empty()) return;
    viewer.history.push_back(viewer.topic);
    ShowTopic(viewer, topic, "");
}

// A dialog without modality: Esc closes it like its Close button. It goes
// off the screen as the layer's windows do, so that the keyboard passes on
// at once.
class HelpWindow : public QDialog {
public:
    HelpWindow() : QDialog(nullptr, Qt::Window) {}
    void setVisible(bool visible) override {
        if (!visible) user::UnmapBeforeHiding(this);
        QDialog::setVisible(visible);
    }
};

void CreateWindow(Viewer& viewer) {
    auto* window = new HelpWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("HelpViewer"));
    // Smaller where the screen is (a small one, or a large scale), with room
    // for the desktop's frame: the title bar must stay within reach.
    QSize size(580, 600);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 80));
    window->resize(size);
    auto* layout = new QVBoxLayout(window);
    auto* buttons = new QHBoxLayout;
    auto* contents = new QPushButton("&Contents", window);
    auto* back = new QPushButton("&Back", window);
    auto* close = new QPushButton("C&lose", window);
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(close);
    for (QPushButton* button : {contents, back, close}) button->setAutoDefault(false);
    layout->addLayout(buttons);
    auto* browser = new QTextBrowser(window);
    browser->setOpenLinks(false);
    // The caret shows where the focus is, and the keys move and select.
    browser->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    layout->addWidget(browser, 1);

    viewer.window = window;
    viewer.browser = browser;
    viewer.back = back;

    QObject::connect(contents, &QPushButton::clicked, [&viewer]() { GoTo(viewer, 0); });
    QObject::connect(back, &QPushButton::clicked, [&viewer]() {
        if (viewer.history.empty()) return;
        int previous = viewer.history.back();
        viewer.history.pop_back();
        ShowTopic(viewer, previous, "");
    });
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
    QObject::connect(browser, &QTextBrowser::anchorClicked, [&viewer](const QUrl& url) {
        QString fragment = url.fragment();
        if (!fragment.startsWith("topic-")) return;
        bool ok = false;
        int topic = fragment.mid(6).toInt(&ok);
        if (ok && topic >= 0 && topic < static_cast<int>(viewer.file.topics.size()))
            GoTo(viewer, topic);
    });
}

// A top-level window of its own: the dialogs' modality disables their
// owners only, so the viewer takes input beside any dialog.
void Present(Viewer& viewer) {
    viewer.window->show();
    viewer.window->raise();
    viewer.window->activateWindow();
}

// Creates the viewer or loads another file into it; true when the viewer
// starts afresh (no topic on view worth going back to).
bool Open(const char* helpFile) {
    Viewer& viewer = State();
    std::string name = helpFile ? helpFile : "";
    if (!viewer.window) {
        CreateWindow(viewer);
        LoadFile(viewer, name);
        return true;
    }
    if (Lower(name) != Lower(viewer.fileName)) {
        LoadFile(viewer, name);
        return true;
    }
    return false;
}

}  // namespace

BOOL WinHelp(HWND owner, const char* helpFile, UINT command, std::uintptr_t data) {
    (void)owner;
    Viewer& viewer = State();
    if (command == HELP_QUIT) {
        delete viewer.window.data();
        return TRUE;
    }
    if (command != HELP_INDEX && command != HELP_KEY) return FALSE;
    bool fresh = Open(helpFile);
    int topic = 0;
    std::string note;
    if (command == HELP_KEY) {
        std::string keyword = data ? reinterpret_cast<const char*>(data) : "";
        topic = help::FindTopicByKeyword(viewer.file, keyword);
        if (topic < 0) {
            topic = 0;
            if (!viewer.loadFailed)
                note = "There is no topic for \"" + keyword + "\"; here are the contents.";
        }
    }
    if (!fresh && topic != viewer.topic) viewer.history.push_back(viewer.topic);
    ShowTopic(viewer, topic, note);
    Present(viewer);
    return TRUE;
}

bool HelpViewerOpen() {
    QWidget* window = State().window;
    return window && window->isVisible();
}

std::string HelpViewerTopicTitle() {
    const Viewer& viewer = State();
    if (!viewer.window) return "";
    return viewer.file.topics[static_cast<std::size_t>(viewer.topic)].title;
}

std::string HelpViewerCaption() {
    const Viewer& viewer = State();
    return viewer.window ? viewer.window->windowTitle().toStdString() : std::string();
}

std::string HelpViewerText() {
    const Viewer& viewer = State();
    if (!viewer.window) return "";
    return help::TopicText(viewer.file, viewer.topic, viewer.note);
}
