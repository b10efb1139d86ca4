// Menus behind HMENU handles: the menu bar of a window, its popups and the
// window's own system menu, as Qt menus whose picks post WM_COMMAND (or
// WM_SYSCOMMAND) to the window.
#pragma once

#include <QPoint>

#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/user.h"

class QMenu;
class QMenuBar;
class QWidget;

namespace user {

HMENU MenuFromTemplate(const MenuTemplate& tmpl);
// Puts the menu bar of the menu on the window (a dialog).
void AttachMenuBar(HWND window, HMENU menu);
void OpenSystemMenu(HWND window, const QPoint& globalPosition);
// The system menu opened from the keyboard: under its box (in the title
// bar, or at the left end of the menu bar), its first item highlighted.
// The keys are Alt+Hyphen, which the desktops leave to programs, and
// Alt+Space where the desktop lets it through.
void OpenSystemMenuByKey(HWND window);
// The Qt menus behind a window's system menu and menu bar, nullptr when
// it has none (yet).
QMenu* SystemMenuWidget(HWND window);
QMenuBar* MenuBarWidget(HWND window);
// Left and Right go round the menu bar's menus and the system menu, as on
// the classic desktop (menu_navigation.cpp): for the bar, its popups and
// the system menu.
void WatchMenuKeys(QWidget* menuOrBar);
// Highlights the menu's first item that can be chosen, as a menu opened by
// a key shows.
void HighlightFirstItem(QMenu* menu);
// Frees the menus a window holds when it is destroyed.
void ReleaseWindowMenus(HWND window);
// Whether the command is grayed in the window's menu (or its system menu).
bool CommandGrayed(HWND window, UINT command);
// A command that is an item of the window's menu (or of its system menu),
// about to be carried out without the menu (an accelerator): the window
// gets WM_INITMENU for that menu, as when the menu opens, so that the
// item's state is current before it is judged.
void InitMenuOfCommand(HWND window, UINT command);

// Opens the window's menu bar, or its system menu, as a user does, without
// showing it: the window gets WM_INITMENU (and, for the system menu, its
// WM_INITMENUPOPUP). Gives the menu's handle.
HMENU OpenMenu(HWND window, bool systemMenu);
// Picks a menu item as a user does: the menu is opened (WM_INITMENU), and
// the popups on the way (WM_INITMENUPOPUP), then the item is chosen. 1 when it was chosen, 0 when
// it (or a popup on the way) is grayed and nothing happened, -1 when an item
// of the path is not there. Texts match with or without their & and keys.
// With choose false the popups open all the same and the item is only
// looked at: 1 when it could be chosen.
int PickMenuItem(HWND window, const std::vector<std::string>& path, bool systemMenu,
                 bool choose = true);

}  // namespace user
