/*
 * Keeps menus as plain records in one table under numeric handles and mirrors them into Qt menu
 * bars and popups. Attaching a menu to a window builds the Qt actions from the records, and items
 * remember their action so that a later change by handle shows on screen. Choosing an action posts
 * WM_COMMAND or WM_SYSCOMMAND, while opening a popup first sends the window its WM_INITMENU and
 * WM_INITMENUPOPUP messages, in which it may still change the items. PickMenuItem walks the same
 * records by item text and sends the same kinds of messages without showing a popup. Handle 0
 * stands for no menu throughout.
 */
#include "platform/user/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>

#include <map>

#include "platform/user/bwcc_look.h"
#include "platform/user/caption_bar.h"
#include "platform/user/dialog.h"

namespace user {
namespace {

// GetSystemMenu fills the fields by position, so their order matters. An item with a popup is
// reached through that handle, and searches by command do not compare its id.
struct MenuItem {
    UINT id = 0;
    UINT flags = 0;
    std::string text;
    HMENU popup = 0;
    // Becomes null by itself when Qt deletes the action along with its menu, so it is tested
    // before use.
    QPointer<QAction> action;
};

// window and system are noted when the Qt side is built, so that AppendMenu can later add an
// action that reports to the same window in the same way.
struct MenuRecord {
    std::vector<MenuItem> items;
    HWND window = 0;
    bool system = false;
    QPointer<QMenu> menu;  // a popup's Qt menu once it is shown on a window
};

struct Menus {
    std::map<HMENU, MenuRecord> table;
    HMENU next = 1;
};

Menus& menus() {
    static Menus m;
    return m;
}

// The map keeps a record in place while others are added, so the pointer holds until that menu is
// freed. Pointers into its items do not survive an append.
MenuRecord* Find(HMENU menu) {
    auto it = menus().table.find(menu);
    return it == menus().table.end() ? nullptr : &it->second;
}

// The counter only goes forward, so a freed handle is not handed out again until it wraps around;
// the loop then skips 0 and handles still in use.
HMENU NewMenu() {
    Menus& m = menus();
    while (m.table.count(m.next) || m.next == 0) ++m.next;
    HMENU handle = m.next++;
    m.table[handle] = MenuRecord{};
    return handle;
}

// Frees the menu and, recursively, the popups below it. An unknown or already freed handle does
// nothing.
void FreeMenu(HMENU menu) {
    MenuRecord* record = Find(menu);
    if (!record) return;
    // The popup handles are copied first because erasing the record destroys its items.
    std::vector<HMENU> popups;
    for (const MenuItem& item : record->items)
        if (item.popup) popups.push_back(item.popup);
    // Only a system menu's QMenu is deleted here; the bar's popups belong to their menu bar.
    // deleteLater waits for the event loop, so a call from one of the menu's own signals does not
    // destroy it under itself.
    if (record->menu && record->system) record->menu->deleteLater();
    // Erased before the recursion, so a popup that leads back to this menu finds no record and the
    // recursion ends.
    menus().table.erase(menu);
    for (HMENU popup : popups) FreeMenu(popup);
}

bool Grayed(UINT flags) { return flags & (MF_GRAYED | MF_DISABLED); }

// Posting rather than sending lets the menu finish its own handling before the window acts on the
// command.
void Post(HWND window, bool system, UINT id) {
    if (IsWindow(window)) PostMessage(window, system ? WM_SYSCOMMAND : WM_COMMAND, id, 0);
}

void FillPopup(HMENU handle, QMenu* menu, HWND window, bool system);

// Needs an existing owner and a valid position, as neither is checked. A popup item builds its
// whole submenu through FillPopup before it returns.
QAction* MakeAction(HMENU owner, std::size_t position, QMenu* menu, HWND window, bool system) {
    MenuItem& item = Find(owner)->items[position];
    QAction* action = nullptr;
    if (item.flags & MF_SEPARATOR) {
        action = menu->addSeparator();
    } else if (item.flags & MF_POPUP) {
        QMenu* sub = menu->addMenu(ToQt(item.text));
        FillPopup(item.popup, sub, window, system);
        action = sub->menuAction();
    } else {
        action = menu->addAction(ToQt(item.text));
        // The id is copied for the lambda, since a reference into the items would dangle once an
        // append moves them.
        UINT id = item.id;
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        QObject::connect(action, &QAction::triggered, action, [window, system, id] { Post(window, system, id); });
    }
    action->setEnabled(!Grayed(item.flags));
    item.action = action;
    return action;
}

// Ties the record to a window and a Qt menu and creates its actions. The handler below captures
// the handle and not the record, which may be freed before the menu is next opened.
void FillPopup(HMENU handle, QMenu* menu, HWND window, bool system) {
    MenuRecord* record = Find(handle);
    if (!record) return;
    record->window = window;
    record->system = system;
    record->menu = menu;
    for (std::size_t i = 0; i < record->items.size(); ++i) MakeAction(handle, i, menu, window, system);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [handle, window, system] {
        // Which place the popup has in its menu bar. One of the bar's own
        // opens the menu: the window is told first (going from one of them
        // to the next opens it again).
        int position = 0;
        // Stays 0 for a nested popup, so moving into a submenu does not send WM_INITMENU again.
        HMENU opened = 0;
        if (DialogState* d = DialogOf(window))
            if (MenuRecord* bar = Find(d->menu))
                for (std::size_t i = 0; i < bar->items.size(); ++i)
                    if (bar->items[i].popup == handle) {
                        position = static_cast<int>(i);
                        opened = d->menu;
                    }
        // The system menu is left out here because GetSystemMenu connects its own handler for that
        // message.
        if (opened && !system) SendMessage(window, WM_INITMENU, opened, 0);
        // The third menu of the bar sends position 2 with a high word of 0; the system menu sends
        // 0 with a high word of 1.
        SendMessage(window, WM_INITMENUPOPUP, handle, MAKELPARAM(system ? 0 : position, system ? 1 : 0));
    });
}

// Builds a menu and, recursively, its popups as records only; Qt objects come when it is attached
// to a window.
HMENU FromItems(const std::vector<MenuItemTemplate>& items) {
    HMENU handle = NewMenu();
    for (const MenuItemTemplate& t : items) {
        MenuItem item;
        item.text = t.text;
        item.flags = t.flags;
        item.id = t.id;
        if (!t.items.empty() || (t.flags & MF_POPUP)) {
            // A template item may have children without carrying the flag. It is set here because
            // MakeAction and AttachMenuBar go by the flag and not by the handle.
            item.flags |= MF_POPUP;
            item.popup = FromItems(t.items);
        }
        Find(handle)->items.push_back(item);
    }
    return handle;
}

// The item of the menu or of its popups with that command.
MenuItem* FindCommand(HMENU menu, UINT id) {
    MenuRecord* record = Find(menu);
    if (!record) return nullptr;
    for (MenuItem& item : record->items) {
        // The search goes depth first in menu order, so the first of two items with the same id
        // wins.
        if (item.popup) {
            if (MenuItem* inner = FindCommand(item.popup, id)) return inner;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

// With MF_BYPOSITION, id is a zero-based index into this menu alone; otherwise it is a command
// looked for in the popups too. The pointer holds only until the menu's items change.
MenuItem* FindItem(HMENU menu, UINT id, UINT flags) {
    MenuRecord* record = Find(menu);
    if (!record) return nullptr;
    if (flags & MF_BYPOSITION) return id < record->items.size() ? &record->items[id] : nullptr;
    return FindCommand(menu, id);
}

// Besides an exact match, texts agree when they are equal without their ampersands and without
// what follows a tab, so "Close" finds "&Close\tAlt+F4". Case counts.
bool TextMatches(const std::string& itemText, const std::string& wanted) {
    auto plain = [](std::string t) {
        std::size_t tab = t.find('\t');
        if (tab != std::string::npos) t.resize(tab);
        std::string result;
        for (char c : t)
            if (c != '&') result += c;
        return result;
    };
    return itemText == wanted || plain(itemText) == plain(wanted);
}

// The small button at the left end of the menu bar that opens the
// system menu, drawn as the classic bar in a box.
class SystemMenuButton : public QToolButton {
public:
    SystemMenuButton(HWND window, QWidget* parent) : QToolButton(parent), window_(window) {
        // Without a focus policy a click on the box leaves the keyboard focus on the dialog's
        // control.
        setFocusPolicy(Qt::NoFocus);
        setToolTip(QStringLiteral("System menu (Alt+Hyphen)"));
        setFixedSize(22, 18);
        connect(this, &QToolButton::clicked, this, [this] { OpenSystemMenu(window_, mapToGlobal(QPoint(0, height()))); });
    }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The fixed size of 22 by 18 leaves a box of 17 by 13 pixels. Light and shadow edges
        // change places while the button is down, which makes it look pressed.
        QRect r = rect().adjusted(2, 2, -3, -3);
        p.fillRect(r, look::Face());
        p.setPen(isDown() ? look::Shadow() : look::Light());
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(isDown() ? look::Light() : look::Shadow());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        QRect bar(r.center().x() - 5, r.center().y() - 1, 11, 3);
        p.fillRect(bar.translated(1, 1), look::Shadow());
        p.fillRect(bar, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(bar);
    }
private:
    HWND window_;
};

// Restore is available only while the window is minimized, Minimize only while it is not and has
// WS_MINIMIZEBOX. It works on the records, so it may run before the Qt actions exist.
void RefreshSystemMenu(HWND hwnd, HMENU menu) {
    WindowRecord* w = FindRecord(hwnd);
    bool iconic = IsIconic(hwnd);
    EnableMenuItem(menu, SC_RESTORE, iconic ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, SC_MINIMIZE, !iconic && w && (w->style & WS_MINIMIZEBOX) ? MF_ENABLED : MF_GRAYED);
}

}  // namespace

HMENU MenuFromTemplate(const MenuTemplate& tmpl) { return FromItems(tmpl.items); }

// Builds a new bar from the menu's items and puts it on the window's frame. Without a frame or
// with an unknown handle nothing happens.
void AttachMenuBar(HWND window, HMENU menu) {
    DialogWindow* frame = FrameOf(window);
    MenuRecord* record = Find(menu);
    if (!frame || !record) return;
    auto* bar = new QMenuBar(frame);
    // Keeps the bar inside the window on platforms where Qt would hand it to the desktop's global
    // menu bar.
    bar->setNativeMenuBar(false);
    record->window = window;
    for (std::size_t i = 0; i < record->items.size(); ++i) {
        MenuItem& item = record->items[i];
        if (item.flags & MF_POPUP) {
            QMenu* popup = bar->addMenu(ToQt(item.text));
            FillPopup(item.popup, popup, window, false);
            item.action = popup->menuAction();
        } else if (!(item.flags & MF_SEPARATOR)) {
            UINT id = item.id;
            item.action = bar->addAction(ToQt(item.text));
            QObject::connect(item.action, &QAction::triggered, item.action, [window, id] { Post(window, false, id); });
        }
        // A separator gets no action in the bar, hence the test.
        if (item.action) item.action->setEnabled(!Grayed(item.flags));
    }
    WindowRecord* w = FindRecord(window);
    // A frame with its own caption bar offers the system menu there, so the corner box is added
    // only without one.
    if (w && (w->style & WS_SYSMENU) && !frame->hasCaptionBar())
        bar->setCornerWidget(new SystemMenuButton(window, bar), Qt::TopLeftCorner);
    // The key filter goes on the bar and its direct popups. Submenus further down do not get it,
    // so Left and Right there stay with Qt.
    WatchMenuKeys(bar);
    for (QAction* action : bar->actions())
        if (action->menu()) WatchMenuKeys(action->menu());
    // Measured before the bar is set, because the bar takes its height from the frame; setting the
    // client size again afterwards makes the frame grow instead.
    QSize client = frame->client()->size();
    frame->setMenuBar(bar);
    if (!client.isEmpty()) {
        // Equal limits mean a frame of fixed size. They must be lifted before it can grow, and are
        // then set again at the new size.
        bool fixed = frame->minimumSize() == frame->maximumSize();
        frame->setMinimumSize(0, 0);
        frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        frame->setClientSize(client);
        if (fixed) frame->setFixedSize(frame->size());
    }
}

void OpenSystemMenu(HWND window, const QPoint& globalPosition) {
    if (QMenu* menu = SystemMenuWidget(window)) menu->popup(globalPosition);
}

// Asking for the menu also creates it on first use. A window without a dialog yields handle 0,
// which has no record, and so null.
QMenu* SystemMenuWidget(HWND window) {
    MenuRecord* record = Find(GetSystemMenu(window, FALSE));
    return record ? record->menu.data() : nullptr;
}

QMenuBar* MenuBarWidget(HWND window) {
    DialogWindow* frame = FrameOf(window);
    return frame ? frame->menuBar() : nullptr;
}

namespace {

// Null when there is no bar or its corner holds something else. The class has no Q_OBJECT macro,
// so qobject_cast cannot be used.
SystemMenuButton* CornerButton(HWND window) {
    QMenuBar* bar = MenuBarWidget(window);
    return bar ? dynamic_cast<SystemMenuButton*>(bar->cornerWidget(Qt::TopLeftCorner)) : nullptr;
}

// Where the system menu drops: under its box, else at the client's corner.
QPoint SystemMenuPlace(HWND window) {
    DialogWindow* frame = FrameOf(window);
    if (!frame) return QPoint();
    if (CaptionBar* caption = frame->captionBar()) return caption->systemMenuPlace();
    if (SystemMenuButton* button = CornerButton(window)) return button->mapToGlobal(QPoint(0, button->height()));
    return frame->client()->mapToGlobal(QPoint(0, 0));
}

// The box shows pressed while its menu is open.
void ShowSystemMenuBoxOpen(HWND window, bool open) {
    DialogWindow* frame = FrameOf(window);
    if (!frame) return;
    if (CaptionBar* caption = frame->captionBar()) caption->setMenuOpen(open);
    if (SystemMenuButton* button = CornerButton(window)) button->setDown(open);
}

}  // namespace

void OpenSystemMenuByKey(HWND window) {
    QMenu* menu = SystemMenuWidget(window);
    if (!menu) return;
    menu->popup(SystemMenuPlace(window));
    // Runs after popup(), which has emitted aboutToShow and so refreshed the graying; on a window
    // that is not minimized the highlight therefore passes over Restore.
    HighlightFirstItem(menu);
}

void ReleaseWindowMenus(HWND window) {
    DialogState* dialog = DialogOf(window);
    if (!dialog) return;
    if (dialog->menu) FreeMenu(dialog->menu);
    if (dialog->systemMenu) FreeMenu(dialog->systemMenu);
    // The handles are cleared so that later lookups find no menu and a second call does nothing.
    dialog->menu = 0;
    dialog->systemMenu = 0;
}

// The window's own menu is searched before the system menu and the first match decides. A command
// found in neither counts as not grayed.
bool CommandGrayed(HWND window, UINT command) {
    DialogState* dialog = DialogOf(window);
    if (!dialog) return false;
    for (HMENU menu : {dialog->menu, dialog->systemMenu}) {
        if (MenuItem* item = FindCommand(menu, command)) return Grayed(item->flags);
    }
    return false;
}

// Sends WM_INITMENU for the first menu that holds the command, and nothing if none does. The
// window may regray items in response, so read their state only after this call.
void InitMenuOfCommand(HWND window, UINT command) {
    DialogState* dialog = DialogOf(window);
    if (!dialog) return;
    for (HMENU menu : {dialog->menu, dialog->systemMenu}) {
        if (FindCommand(menu, command)) {
            SendMessage(window, WM_INITMENU, menu, 0);
            return;
        }
    }
}

// Sends what the window would receive on opening the menu. The system menu is itself a popup and
// gets WM_INITMENUPOPUP here; for the bar's popups PickMenuItem sends it on the way down.
HMENU OpenMenu(HWND window, bool systemMenu) {
    DialogState* dialog = DialogOf(window);
    if (!dialog) return 0;
    HMENU menu = systemMenu ? GetSystemMenu(window, FALSE) : dialog->menu;
    if (systemMenu) RefreshSystemMenu(window, menu);
    SendMessage(window, WM_INITMENU, menu, 0);
    if (systemMenu) SendMessage(window, WM_INITMENUPOPUP, menu, MAKELPARAM(0, 1));
    return menu;
}

// Returns 1 when the item can be chosen, 0 when the window is disabled or an item on the path is
// grayed, and -1 when the path does not lead to a command. For the path "File", "Exit" the first
// step enters the popup and the second triggers the item. With choose false the messages are still
// sent, but no command follows.
int PickMenuItem(HWND window, const std::vector<std::string>& path, bool systemMenu, bool choose) {
    DialogState* dialog = DialogOf(window);
    if (!dialog || path.empty()) return -1;
    if (!IsWindowEnabled(window)) return 0;
    HMENU menu = OpenMenu(window, systemMenu);
    for (std::size_t step = 0; step < path.size(); ++step) {
        // Looked up anew at each step, since the window may have changed or freed the menu while
        // handling the last message.
        MenuRecord* record = Find(menu);
        if (!record) return -1;
        MenuItem* found = nullptr;
        int position = 0;
        for (std::size_t i = 0; i < record->items.size(); ++i)
            if (!(record->items[i].flags & MF_SEPARATOR) && TextMatches(record->items[i].text, path[step])) {
                found = &record->items[i];
                position = static_cast<int>(i);
                break;
            }
        if (!found) return -1;
        if (Grayed(found->flags)) return 0;
        if (step + 1 < path.size()) {
            if (!found->popup) return -1;
            // Copied before the message is sent: a handler that appends items can leave found
            // dangling.
            HMENU popup = found->popup;
            SendMessage(window, WM_INITMENUPOPUP, popup, MAKELPARAM(position, systemMenu ? 1 : 0));
            menu = popup;
            continue;
        }
        if (found->popup) return -1;
        if (!choose) return 1;
        // Triggering the action ends in the same Post as a click; an item without a Qt action
        // posts its command directly.
        if (found->action) found->action->trigger();
        else Post(window, systemMenu, found->id);
        return 1;
    }
    return -1;
}

}  // namespace user

using namespace user;

// Each call builds a separate menu, so freeing one leaves the others from the same template
// intact. A null or unknown name gives 0.
HMENU LoadMenu(HINSTANCE, const char* menuName) {
    const MenuTemplate* tmpl = menuName ? FindMenuTemplate(menuName) : nullptr;
    return tmpl ? MenuFromTemplate(*tmpl) : 0;
}

HMENU GetMenu(HWND hwnd) {
    DialogState* dialog = DialogOf(hwnd);
    return dialog ? dialog->menu : 0;
}

// The window takes over the menu: replacing it frees the old one with its popups. Passing the
// current handle keeps the records and only builds the bar again.
BOOL SetMenu(HWND hwnd, HMENU menu) {
    DialogState* dialog = DialogOf(hwnd);
    if (!dialog || !dialog->window) return FALSE;
    if (dialog->menu && dialog->menu != menu) FreeMenu(dialog->menu);
    dialog->menu = menu;
    if (menu) AttachMenuBar(hwnd, menu);
    else dialog->window->setMenuBar(nullptr);
    return TRUE;
}

// Gives 0 for a position out of range as well as for an item that opens no popup.
HMENU GetSubMenu(HMENU menu, int position) {
    MenuRecord* record = Find(menu);
    if (!record || position < 0 || position >= static_cast<int>(record->items.size())) return 0;
    return record->items[static_cast<std::size_t>(position)].popup;
}

// Builds the system menu on the first call and returns the same handle from then on, until
// ReleaseWindowMenus clears it. The second argument is ignored.
HMENU GetSystemMenu(HWND hwnd, BOOL) {
    DialogState* dialog = DialogOf(hwnd);
    if (!dialog || !dialog->window) return 0;
    if (dialog->systemMenu) return dialog->systemMenu;
    HMENU menu = NewMenu();
    MenuRecord* record = Find(menu);
    record->items.push_back(MenuItem{SC_RESTORE, MF_STRING, "&Restore", 0, nullptr});
    record->items.push_back(MenuItem{SC_MINIMIZE, MF_STRING, "Mi&nimize", 0, nullptr});
    record->items.push_back(MenuItem{0, MF_SEPARATOR, "", 0, nullptr});
    record->items.push_back(MenuItem{SC_CLOSE, MF_STRING, "&Close\tAlt+F4", 0, nullptr});
    dialog->systemMenu = menu;
    auto* qmenu = new QMenu(dialog->window);
    // Restore and Minimize follow the window's state, before the program's
    // own WM_INITMENU and WM_INITMENUPOPUP, so that what it grays stays gray.
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [hwnd, menu] {
        RefreshSystemMenu(hwnd, menu);
        ShowSystemMenuBoxOpen(hwnd, true);
        SendMessage(hwnd, WM_INITMENU, menu, 0);
    });
    QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [hwnd] { ShowSystemMenuBoxOpen(hwnd, false); });
    WatchMenuKeys(qmenu);
    // Must follow the connection above: Qt calls slots in the order they were connected, so
    // WM_INITMENU goes out before the WM_INITMENUPOPUP that FillPopup connects.
    FillPopup(menu, qmenu, hwnd, true);
    // Sets the graying already now, so that queries by handle are right before the menu is first
    // opened.
    RefreshSystemMenu(hwnd, menu);
    return menu;
}

// With MF_POPUP, id carries the handle of the popup, which from then on is freed together with
// this menu.
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const char* text) {
    MenuRecord* record = Find(menu);
    if (!record) return FALSE;
    MenuItem item;
    item.flags = flags;
    item.text = text ? text : "";
    if (flags & MF_POPUP) item.popup = static_cast<HMENU>(id);
    else item.id = id;
    record->items.push_back(item);
    // A popup that already has its Qt menu gets the new action at once; otherwise the item waits
    // in the record until the menu is built.
    if (record->menu) MakeAction(menu, record->items.size() - 1, record->menu, record->window, record->system);
    return TRUE;
}

// Returns the earlier gray bits, or -1 if there is no such item. Other flags stay: enabling a
// checked, grayed item returns MF_GRAYED and leaves it checked.
int EnableMenuItem(HMENU menu, UINT id, UINT flags) {
    MenuItem* item = FindItem(menu, id, flags);
    if (!item) return -1;
    int previous = static_cast<int>(item->flags & (MF_GRAYED | MF_DISABLED));
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    if (item->action) item->action->setEnabled(!Grayed(item->flags));
    return previous;
}

// A missing item gives all bits set. An item that opens a popup can be asked for only by position,
// as the search by command passes over it.
UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    MenuItem* item = FindItem(menu, id, flags);
    if (!item) return static_cast<UINT>(-1);
    return item->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
}

// Nothing needs drawing here because changes go straight to the Qt actions; the result only tells
// whether the window exists.
BOOL DrawMenuBar(HWND hwnd) { return IsWindow(hwnd); }
