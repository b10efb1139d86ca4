// The script of a test: the dialogs and message boxes it expects, in order,
// and what to do with each. Runs inside each modal loop as it starts.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cctype>

#include "platform/bwcc.h"
#include "platform/testdriver/driver_internal.h"
#include "platform/user/dialog.h"
#include "platform/user/menus.h"
#include "platform/user/message_loop.h"

namespace testdriver {
namespace {

// Answers the modal windows a test causes, from inside the modal runs themselves. A test queues
// steps through Ui, and the observer is called as a modal run starts, compares the window with the
// front step, then runs the step's handler or clicks its button. A window that nothing accounts
// for fails the test and is cancelled, so the run can return. Ui, RunDialog and the observer meet
// only through the pointer CurrentScript() holds, so the Ui must exist before the program opens a
// window that a step is meant for.
constexpr int WatchdogMilliseconds = 10000;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 0x7F can have.
bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Handlers may open further modal windows, so modalStarted can be entered again while an outer
// handler is still running. State kept across a handler call must allow for that.
class Observer : public user::ModalObserver {
public:
    Observer() {
        watchdog_.setSingleShot(true);
        watchdog_.setInterval(WatchdogMilliseconds);
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            HWND stuck = user::InnermostModal();
            if (!stuck) return;
            // A handler at work (a runner that takes its time) is progress.
            if (handlers_ > 0) {
                // The timer is single shot, so without this restart the rest of the modal run
                // would go unwatched.
                watchdog_.start();
                return;
            }
            ADD_FAILURE() << "a modal run went " << WatchdogMilliseconds / 1000
                          << " s without script progress; it is cancelled";
            Cancel(stuck);
        });
    }

    // A test's script is over: nothing is watched until the next modal
    // run, so that a slow clean-up (a big tree removed) is not taken for
    // the next test's modal run standing still.
    void scriptEnded() { watchdog_.stop(); }

    // Only the front step is compared, so steps are used strictly in order. A window that goes to
    // the otherwise handler or fails leaves that step in the queue for a later window.
    void modalStarted(HWND dialog) override {
        watchdog_.start();
        std::string text, caption;
        UINT type = 0;
        Script* script = CurrentScript();
        Step* step = script && !script->steps.empty() ? &script->steps.front() : nullptr;
        if (user::MessageBoxInfo(dialog, &text, &caption, &type)) {
            WindowRecordOwner owner{GetParent(dialog)};
            // Recorded before any matching, so messages() also holds the boxes that no step
            // expected.
            if (script) script->messages.push_back(MessageSeen{text, caption, type, owner.hwnd});
            if (step && !step->dialog && text.find(step->match) != std::string::npos) {
                // step points into the deque and dangles after pop_front, so button and handler
                // are taken out first. The pop comes before the handler runs, so that a window the
                // handler opens meets the next step.
                int button = step->button;
                std::function<void(Dialog&)> handler = std::move(step->handler);
                script->steps.pop_front();
                if (handler) RunHandler(dialog, handler, "message box \"" + text + "\"");
                else Answer(dialog, button, text);
                return;
            }
            if (script && script->otherwise) {
                RunHandler(dialog, script->otherwise, "message box \"" + text + "\"");
                return;
            }
            ADD_FAILURE() << "unexpected message box: \"" << text << "\" (" << caption << ")";
            Cancel(dialog);
            return;
        }
        user::DialogState* state = user::DialogOf(dialog);
        std::string name = state ? state->templateName : std::string();
        caption = GetWindowString(dialog);
        std::function<void(Dialog&)> handler;
        bool expected = false;
        // Only the innermost RunDialog entry is looked at, and a handler still present means its
        // dialog has not started yet. Message boxes were dealt with above, so one shown while the
        // dialog opens uses a queued step and leaves this entry alone.
        if (script && !script->opened.empty() && SameNoCase(script->opened.back().match, name) &&
            script->opened.back().handler) {
            handler = std::move(script->opened.back().handler);
            // A moved-from std::function has an unspecified state. The explicit null marks the
            // entry as used, so a second dialog of the same template goes to the queue, and
            // RunDialog can tell that its dialog did start.
            script->opened.back().handler = nullptr;
            expected = true;
        } else if (step && step->dialog && (SameNoCase(step->match, name) || step->match == caption)) {
            handler = std::move(step->handler);
            script->steps.pop_front();
            expected = true;
        }
        if (expected) {
            RunHandler(dialog, handler, "dialog \"" + name + "\"");
            return;
        }
        if (script && script->otherwise) {
            RunHandler(dialog, script->otherwise, "dialog \"" + name + "\"");
            return;
        }
        if (step && step->dialog)
            ADD_FAILURE() << "dialog \"" << name << "\" opened where the script expects \"" << step->match << "\"";
        else if (step)
            ADD_FAILURE() << "dialog \"" << name << "\" opened where the script expects a message box with \""
                          << step->match << "\"";
        else
            ADD_FAILURE() << "unexpected dialog \"" << name << "\" (" << caption << ")";
        Cancel(dialog);
    }

private:
    // The handler must leave the dialog closed or ended, otherwise the test fails and the dialog
    // is cancelled. An empty handler is skipped but the same check follows, so it suits only a
    // dialog that ends by itself.
    void RunHandler(HWND dialog, const std::function<void(Dialog&)>& handler, const std::string& what) {
        Dialog d(dialog);
        Settle();
        // A count rather than a flag, because handlers nest: a dialog opened and handled inside
        // another's handler takes it from 1 to 2 and back to 1, and the outer one still counts as
        // at work.
        ++handlers_;
        if (handler) handler(d);
        --handlers_;
        Settle();
        if (IsWindow(dialog) && !user::ModalEnded(dialog)) {
            ADD_FAILURE() << what << " is still open after its script step; it is cancelled";
            Cancel(dialog);
        }
        // The enclosing modal run gets a full interval again, counted from the end of this
        // handler.
        watchdog_.start();
    }

    struct WindowRecordOwner {
        HWND hwnd;
    };

    static void Answer(HWND box, int button, const std::string& text) {
        HWND control = GetDlgItem(box, button);
        if (!control) {
            ADD_FAILURE() << "message box \"" << text << "\" has no button " << button;
            Cancel(box);
            return;
        }
        ClickWidget(user::WidgetOf(control));
        // The click may already have destroyed the box, hence IsWindow first. If the box is still
        // running, it is ended directly with the same result.
        if (IsWindow(box) && !user::ModalEnded(box)) EndDialog(box, button);
    }

    QTimer watchdog_;
    int handlers_ = 0;
};

Observer* TheObserver() {
    // Created on first use and never deleted, so its QTimer is not destroyed among the static
    // objects after main returns.
    static Observer* observer = new Observer;
    return observer;
}

}  // namespace

Script*& CurrentScript() {
    static Script* script = nullptr;
    return script;
}

void InstallModalObserver() { user::SetModalObserver(TheObserver()); }

Ui::Ui() {
    if (CurrentScript()) ADD_FAILURE() << "only one Ui may run at a time";
    CurrentScript() = new Script;
}

// A step still queued means an expected window never came, which fails the test here.
Ui::~Ui() {
    Script* script = CurrentScript();
    if (script) {
        for (const Step& step : script->steps)
            ADD_FAILURE() << "the script's step for " << (step.dialog ? "dialog \"" : "a message box with \"") << step.match
                          << "\" was never used";
        delete script;
    }
    CurrentScript() = nullptr;
    TheObserver()->scriptEnded();
}

Ui& Ui::onDialog(const std::string& templateOrCaption, std::function<void(Dialog&)> handler) {
    CurrentScript()->steps.push_back(Step{true, templateOrCaption, std::move(handler), IDOK});
    return *this;
}

Ui& Ui::onMessage(const std::string& textContains, int button) {
    CurrentScript()->steps.push_back(Step{false, textContains, nullptr, button});
    return *this;
}

// The handler has to end the box itself. If it is empty, the box is answered with IDOK instead.
Ui& Ui::onMessage(const std::string& textContains, std::function<void(Dialog&)> handler) {
    CurrentScript()->steps.push_back(Step{false, textContains, std::move(handler), IDOK});
    return *this;
}

Ui& Ui::otherwise(std::function<void(Dialog&)> handler) {
    CurrentScript()->otherwise = std::move(handler);
    return *this;
}

// The reference points into the script, so it is valid only while this Ui lives.
const std::vector<MessageSeen>& Ui::messages() const { return CurrentScript()->messages; }

namespace {

void Pick(HWND window, const std::vector<std::string>& path, bool system) {
    int picked = user::PickMenuItem(window, path, system);
    if (picked < 0) {
        std::string joined;
        // The path {"File", "Open"} is joined as "File > Open"; the separator is left out while
        // joined is still empty.
        for (const std::string& p : path) joined += (joined.empty() ? "" : " > ") + p;
        ADD_FAILURE() << "no menu item " << joined;
    }
    Settle();
}

}  // namespace

void Ui::menu(HWND window, const std::string& popup, const std::string& item) { Pick(window, {popup, item}, false); }

void Ui::menu(HWND window, const std::string& popup, const std::string& subPopup, const std::string& item) {
    Pick(window, {popup, subPopup, item}, false);
}

// A missing item fails the test and also returns false; an item that is found returns true only
// for state 1.
bool Ui::menuEnabled(HWND window, const std::string& popup, const std::string& item) {
    int state = user::PickMenuItem(window, {popup, item}, false, false);
    if (state < 0) ADD_FAILURE() << "no menu item " << popup << " > " << item;
    Settle();
    return state == 1;
}

void Ui::systemMenu(HWND window, const std::string& item) { Pick(window, {item}, true); }

void Ui::openMenu(HWND window, bool systemMenu) {
    if (user::OpenMenu(window, systemMenu) == 0) ADD_FAILURE() << "no menu on window " << window;
    Settle();
}

void Ui::key(HWND window, UINT virtualKey, BYTE modifiers) {
    QWidget* w = user::WidgetOf(window);
    if (!w) {
        ADD_FAILURE() << "no window " << window;
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    // The key goes to the focused widget if that is the window or lies inside it, otherwise to the
    // window itself, so focus in another window does not draw it away.
    PressKey(focus && (focus == w || w->isAncestorOf(focus)) ? focus : w, virtualKey, modifiers);
}

void Ui::pump(int milliseconds) { Pump(milliseconds); }

void Pump(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    // The body runs before the clock is checked, so Pump(0) still makes one pass over the pending
    // events.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        Settle();
    } while (clock.elapsed() < milliseconds);
}

bool EndSession() {
    bool agreed = user::AskEndSession();
    Settle();
    return agreed;
}

bool Ui::scriptDone() const { return CurrentScript()->steps.empty(); }

// Works with or without a live Ui. Without one it makes a script for this call and removes it
// afterwards; with one it borrows that script, and unused steps are left for ~Ui to report.
int RunDialog(const char* templateName, HWND owner, BOOL (*procedure)(HWND, UINT, WPARAM, LPARAM),
              std::function<void(Dialog&)> handler, LPARAM initParam) {
    bool own = CurrentScript() == nullptr;
    if (own) CurrentScript() = new Script;
    Script* script = CurrentScript();
    // A missing handler is replaced by one that does nothing, because a null handler in this entry
    // means the dialog has already started.
    script->opened.push_back(Step{true, templateName, handler ? std::move(handler) : [](Dialog&) {}, IDOK});
    int result = BWCCModalDialog(GetAppInstance(), templateName, owner, procedure, initParam);
    // A dialog may itself end with -1, so the result alone proves nothing. Only if the handler is
    // also still unused did the dialog never start.
    if (result == -1 && script->opened.back().handler) ADD_FAILURE() << "no dialog template \"" << templateName << "\"";
    script->opened.pop_back();
    if (own) {
        for (const Step& step : script->steps)
            ADD_FAILURE() << "the script's step for \"" << step.match << "\" was never used";
        delete script;
        CurrentScript() = nullptr;
    }
    return result;
}

}  // namespace testdriver
