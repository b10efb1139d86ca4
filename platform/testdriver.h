// The test driver: opens dialogs through the program's own calls and acts on
// them as a user does, through the real widgets; answers message boxes and
// nested dialogs by a script and fails the test on an unexpected one;
// observes what a user sees. Headless on Qt's offscreen platform.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace testdriver {

using Items = std::vector<std::string>;

// Once per test program, before anything else: Qt offscreen, the
// application object, the program's resources.
void InitTestApplication(int* argc, char** argv);

// A fresh world per test: HOME (drive C:) and XDG_CONFIG_HOME point at a new
// temporary directory, the drive map and current directories are reset.
class TempDrives {
public:
    TempDrives();
    ~TempDrives();
    const std::string& root() const;   // host path of the temporary directory
    std::string home() const;          // host root of C:
    // Maps another drive onto a new subdirectory of the temporary directory.
    std::string mapDrive(char letter);
    // Creates a file (and its directories) below C: with the given text.
    std::string write(const std::string& relativeHostPath, const std::string& text);
private:
    std::string root_;
};

// A dialog as the user sees it. Every action goes through the real widget
// and then lets the dialog's messages run, as after real input.
// A row of a text view as it shows: one column (left) or two, with the
// line of each (-1 for a filler) and the row's mark (DIFF_SAME, ...).
struct ViewRow {
    std::string left, right;
    long long leftLine = -1, rightLine = -1;
    int mark = 0;
};

class Dialog {
public:
    explicit Dialog(HWND hwnd) : hwnd_(hwnd) {}
    HWND hwnd() const { return hwnd_; }
    HWND item(int id) const;

    // Seeing
    std::string caption() const;
    std::string text(int id) const;         // a control's text (edit, static, button)
    Items items(int id) const;              // a list box's or combo box's items, in order
    std::string selected(int id) const;     // the current item's text, "" for none
    Items selectedItems(int id) const;      // every selected item of a list, in order
    bool checked(int id) const;
    bool enabled(int id) const;
    bool visible(int id) const;
    bool hasFocus(int id) const;
    bool isOpen() const;
    // A text view's rows, and the first one on the screen.
    std::vector<ViewRow> rows(int id) const;
    std::size_t firstVisibleRow(int id) const;
    // The selected text of a text view or a multi-line edit.
    std::string selectedText(int id) const;

    // Acting
    void click(int id);                                  // button, check box, radio
    // An item of a list is named by its text or, in a list with tab stops,
    // by its first cell (the text up to its first tab).
    void select(int id, const std::string& item);        // list or combo: pick the entry
    void selectAlso(int id, const std::string& item);    // list of several: Ctrl and click the item
    void doubleClick(int id, const std::string& item);   // list: double-click the entry
    void type(int id, const std::string& text);          // focus the edit and type
    void clear(int id);                                  // select all and delete
    void key(int id, UINT virtualKey, BYTE modifiers = 0);  // a key on a control (FSHIFT...)
    void close();                                        // the window's Close command

private:
    HWND hwnd_;
};

struct MessageSeen {
    std::string text;
    std::string caption;
    UINT type = 0;
    HWND owner = 0;
};

// The script of one test: what to do when a dialog opens or a message box
// appears, in order. An unexpected dialog or message box fails the test and
// is cancelled; a dialog still open when its handler returns fails the test
// and is cancelled; every modal run has a time-out.
class Ui {
public:
    Ui();
    ~Ui();
    // The next dialog to open must have this template name (or caption).
    Ui& onDialog(const std::string& templateOrCaption, std::function<void(Dialog&)> handler);
    // The next message box must contain this text; it is answered with button.
    Ui& onMessage(const std::string& textContains, int button = IDOK);
    // The next message box must contain this text; the handler acts on it
    // as a user does and must end it.
    Ui& onMessage(const std::string& textContains, std::function<void(Dialog&)> handler);
    // Every dialog or message box that no step of the script expects goes
    // to this handler (which must end it) instead of failing the test; the
    // message boxes are recorded in messages() as always.
    Ui& otherwise(std::function<void(Dialog&)> handler);
    // Every message box shown so far (answered or not).
    const std::vector<MessageSeen>& messages() const;
    // Picks a menu item of a top-level window by its texts ("&File", "&Check in...").
    void menu(HWND window, const std::string& popup, const std::string& item);
    void menu(HWND window, const std::string& popup, const std::string& subPopup,
              const std::string& item);
    // Opens the popup as a user does (the window gets WM_INITMENUPOPUP) and
    // tells whether the item could be chosen, without choosing it.
    bool menuEnabled(HWND window, const std::string& popup, const std::string& item);
    // Picks an item of the window's system menu by its text.
    void systemMenu(HWND window, const std::string& item);
    // Opens the window's menu bar (or its system menu) as a user does, so
    // that the window gets WM_INITMENU, and closes it again: its items then
    // show what the user would see there.
    void openMenu(HWND window, bool systemMenu = false);
    // A key pressed while the window has the focus (through the message loop).
    void key(HWND window, UINT virtualKey, BYTE modifiers = 0);
    // Runs the program's messages for a while (timers, posted messages).
    void pump(int milliseconds);
    // True when every scripted step was used.
    bool scriptDone() const;
};

// Runs the program's messages for a while (timers, posted messages), with
// or without a Ui.
void Pump(int milliseconds);

// The desktop session ends: every top-level window is asked
// (WM_QUERYENDSESSION) as the session manager asks; false when one refused,
// which cancels the shutdown.
bool EndSession();

// Opens a dialog the way the program does (ModalDialog) and runs the
// handler inside its modal loop. Gives the dialog's result. The handler is
// matched to this dialog by its template, so the message boxes of its
// opening and the dialogs it opens may be scripted on a Ui beforehand.
// Keys pressed in a main window go through the program's own loop handling
// when the program has set it (SetMainLoopFilter).
int RunDialog(const char* templateName, HWND owner, BOOL (*procedure)(HWND, UINT, WPARAM, LPARAM),
              std::function<void(Dialog&)> handler, LPARAM initParam = 0);

}  // namespace testdriver
