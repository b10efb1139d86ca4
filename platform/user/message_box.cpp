// Message boxes in the library's look: an icon, the text, and the buttons
// of the type (OK; OK and Cancel; Yes and No; Yes, No and Cancel), run as a
// modal dialog of their own with the owner disabled.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <map>

#include "platform/user/caption_bar.h"
#include "platform/user/dialog.h"

namespace user {
namespace {

struct Box {
    UINT type;
    std::string text;
    std::string caption;
};

std::vector<int> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    default: return {IDOK};
    }
}

const char* ButtonText(int id) {
    switch (id) {
    case IDCANCEL: return "Cancel";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    default: return "OK";
    }
}

BOOL MessageBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND) return FALSE;
    DialogState* state = DialogOf(hwnd);
    if (!state) return FALSE;
    int id = LOWORD(wParam);
    std::vector<int> buttons = ButtonsOf(static_cast<UINT>(state->user));
    bool has = std::find(buttons.begin(), buttons.end(), id) != buttons.end();
    // Escape or Close: Cancel where there is one, OK in a box with only OK,
    // nothing in a Yes/No box.
    if (id == IDCANCEL && !has) {
        if (buttons.size() == 1) EndDialog(hwnd, IDOK);
        return TRUE;
    }
    if (has) EndDialog(hwnd, id);
    return TRUE;
}

// One rule for every box: centred over its owner (over the place of a
// dialog that is still opening), else over the screen; wholly on the screen.
QPoint BoxPlace(HWND owner, const QSize& frame) {
    QRect area;
    if (QWidget* over = WidgetOf(owner); over && !over->isMinimized())
        area = over->isVisible() ? over->frameGeometry() : over->geometry();
    if (area.isEmpty()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    }
    return KeepOnScreen(area.center() - QPoint(frame.width() / 2, frame.height() / 2), frame);
}

std::map<HWND, Box>& boxes() {
    static std::map<HWND, Box> b;
    return b;
}

}  // namespace

bool MessageBoxInfo(HWND hwnd, std::string* text, std::string* caption, UINT* type) {
    auto it = boxes().find(hwnd);
    if (it == boxes().end()) return false;
    if (text) *text = it->second.text;
    if (caption) *caption = it->second.caption;
    if (type) *type = it->second.type;
    return true;
}

int RunMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    DialogTemplate t;
    t.name = "#MessageBox";
    t.className = "bordlg";
    t.caption = caption ? caption : "Error";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.fontName = "Helv";
    t.fontSize = 8;
    std::string body = text ? text : "";

    // Lay the box out in dialog units from the text's size.
    int baseX, baseY;
    QFont font = DialogFont(t.fontName, t.fontSize);
    DialogBaseUnits(font, &baseX, &baseY);
    QFontMetrics fm(font);
    QScreen* screen = QGuiApplication::primaryScreen();
    int maxWidth = std::min(420, screen ? screen->availableGeometry().width() * 2 / 3 : 420);
    QRect textPx = fm.boundingRect(QRect(0, 0, maxWidth, 2000), Qt::TextWordWrap, ToQt(body));
    auto du = [&](int px, int base, int units) { return (px * units + base - 1) / base; };
    int textW = std::max(60, du(textPx.width() + 4, baseX, 4));
    int textH = std::max(20, du(textPx.height() + 2, baseY, 8));
    bool icon = (type & MB_ICONMASK) != 0;
    int left = icon ? 40 : 10;
    std::vector<int> buttons = ButtonsOf(type);
    int buttonW = 50, buttonH = 22, gap = 8;
    int rowW = static_cast<int>(buttons.size()) * buttonW + (static_cast<int>(buttons.size()) - 1) * gap;
    // As wide as its caption needs, so that the title is never cut.
    int captionW = du(CaptionBar::WidthFor(ToQt(t.caption)) + 2 * OwnFrameWidth, baseX, 4);
    int width = std::max({left + textW + 10, rowW + 20, captionW});
    int top = std::max(textH, icon ? 24 : 0);
    t.cx = width;
    t.cy = 10 + top + 10 + 2 + 8 + buttonH + 8;
    if (icon) t.controls.push_back(ControlTemplate{"", -1, "QmMessageIcon", WS_CHILD | WS_VISIBLE | (type & MB_ICONMASK), 10, 10, 22, 22});
    t.controls.push_back(ControlTemplate{body, 0xFFFF, "STATIC", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, left, 10 + (top - textH) / 2, textW, textH});
    t.controls.push_back(ControlTemplate{"", -1, "BorShade", WS_CHILD | WS_VISIBLE | BSS_HDIP, 4, 10 + top + 8, width - 8, 4});
    int x = (width - rowW) / 2;
    int y = 10 + top + 10 + 2 + 6;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON | WS_GROUP : BS_PUSHBUTTON);
        t.controls.push_back(ControlTemplate{ButtonText(buttons[i]), buttons[i], "BorBtn", style, x, y, buttonW, buttonH});
        x += buttonW + gap;
    }
    HWND ownerWindow = TopLevelOf(owner);
    HWND box = 0;
    int result = RunModalDialog(t, ownerWindow, MessageBoxProc, static_cast<LPARAM>(type), [&](HWND hwnd) {
        box = hwnd;
        // A box has nothing to type into: Y and N answer it as Alt+Y and Alt+N do.
        if (DialogState* state = DialogOf(hwnd)) state->plainMnemonics = true;
        boxes()[hwnd] = Box{type, body, t.caption};
        if (QWidget* w = WidgetOf(hwnd)) w->move(BoxPlace(ownerWindow, w->frameGeometry().size()));
    });
    if (box) boxes().erase(box);
    return result < 0 ? 0 : result;
}

}  // namespace user

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    return user::RunMessageBox(owner, text, caption, type);
}
