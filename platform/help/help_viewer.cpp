// The window behind WinHelp: one viewer for the program, a topic at a time,
// with Contents and Back, links between topics.
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "platform/help.h"
#include "platform/help/help_file.h"
#include "platform/kernel.h"
#include "platform/resources.h"

namespace {

// Follows the modal dialogs: a window shown while one runs must be its
// child to take input, and must leave it before it goes.
class ModalFollower : public QObject {
public:
    using QObject::QObject;
    std::function<void()> onModalHidden;
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && onModalHidden) onModalHidden();
        return QObject::eventFilter(watched, event);
    }
};

struct Viewer {
    QPointer<QWidget> window;
    QTextBrowser* browser = nullptr;
    QPushButton* back = nullptr;
    ModalFollower* follower = nullptr;
    QPointer<QWidget> host;  // the modal dialog it is a child of, if any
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

// A bare name: the program's embedded copy, else the file beside the
// program (its name matched without regard to case). A path: that file.
bool ReadHelpText(const std::string& name, std::string* text) {
    bool bare = name.find_first_of("/\\:") == std::string::npos;
    QString hostPath;
    if (bare) {
        if (const std::string* embedded = FindResourceFile(name)) {
            *text = *embedded;
            return true;
        }
        QDir dir(QString::fromStdString(ProgramDirectory()));
        for (const QString& entry : dir.entryList(QDir::Files)) {
            if (Lower(entry.toStdString()) == Lower(name)) hostPath = dir.filePath(entry);
        }
    } else {
        std::string resolved = name[0] == '/' ? name : DosToHostPath(name);
        hostPath = QString::fromStdString(resolved);
    }
    if (hostPath.isEmpty()) return false;
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    *text = file.readAll().toStdString();
    return true;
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
    QString title = QString::fromStdString(viewer.file.topics[topic].title);
    viewer.window->setWindowTitle(product.isEmpty() ? title : product + " Help - " + title);
}

void GoTo(Viewer& viewer, int topic) {
    if (topic == viewer.topic && viewer.note.empty()) return;
    viewer.history.push_back(viewer.topic);
    ShowTopic(viewer, topic, "");
}

void FollowModal(Viewer& viewer);

void CreateWindow(Viewer& viewer) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(580, 600);
    auto* layout = new QVBoxLayout(window);
    auto* buttons = new QHBoxLayout;
    auto* contents = new QPushButton("&Contents", window);
    auto* back = new QPushButton("&Back", window);
    auto* close = new QPushButton("C&lose", window);
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    auto* browser = new QTextBrowser(window);
    browser->setOpenLinks(false);
    layout->addWidget(browser, 1);

    viewer.window = window;
    QObject::connect(window, &QObject::destroyed, [&viewer]() { viewer.host = nullptr; });
    viewer.browser = browser;
    viewer.back = back;
    viewer.follower = new ModalFollower(window);
    viewer.follower->onModalHidden = [&viewer]() { FollowModal(viewer); };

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

// While a modal dialog runs, the viewer lives as its child window so that
// it takes input; when that dialog goes, it moves to the next modal dialog
// or back to the top.
void FollowModal(Viewer& viewer) {
    if (!viewer.window) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == viewer.host && modal && modal->isVisible()) return;
    if (modal && !modal->isVisible()) modal = nullptr;
    if (modal == viewer.window->parentWidget()) return;
    if (viewer.host) viewer.host->removeEventFilter(viewer.follower);
    bool visible = viewer.window->isVisible();
    QRect geometry = viewer.window->geometry();
    viewer.window->setParent(modal, Qt::Window);
    viewer.window->setGeometry(geometry);
    viewer.host = modal;
    if (modal) modal->installEventFilter(viewer.follower);
    if (visible) viewer.window->show();
}

void Present(Viewer& viewer) {
    FollowModal(viewer);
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
        if (viewer.host) viewer.host->removeEventFilter(viewer.follower);
        viewer.host = nullptr;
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
    const Viewer& viewer = State();
    return viewer.window && viewer.window->isVisible();
}

std::string HelpViewerTopicTitle() {
    const Viewer& viewer = State();
    if (!viewer.window) return "";
    return viewer.file.topics[static_cast<std::size_t>(viewer.topic)].title;
}

std::string HelpViewerText() {
    const Viewer& viewer = State();
    if (!viewer.window) return "";
    return help::TopicText(viewer.file, viewer.topic, viewer.note);
}
