// Left and Right in a window's menus go round its menu bar's menus and its
// system menu, as on the classic desktop: Left from the first menu opens
// the system menu, Right from the last one too (unless it opens a submenu),
// and from the system menu Left and Right open the last and the first menu.
// Qt's menu bar goes round its own menus only.
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "platform/user/menus.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

// The bar's items that the keys reach, in order.
QList<QAction*> BarItems(QMenuBar* bar) {
    QList<QAction*> items;
    if (bar)
        for (QAction* action : bar->actions())
            if (action->isVisible() && !action->isSeparator()) items.push_back(action);
    return items;
}

// Opens a menu of the bar from the keyboard: highlighted, its first item too.
void OpenBarItem(QMenuBar* bar, QAction* item) {
    bar->setActiveAction(item);
    if (QMenu* popup = item->menu()) HighlightFirstItem(popup);
}

class MenuKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Left && key->key() != Qt::Key_Right) ||
            (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        const bool left = key->key() == Qt::Key_Left;
        HWND window = TopLevelOf(HandleOfWidget(qobject_cast<QWidget*>(object)));
        QMenuBar* bar = MenuBarWidget(window);
        const QList<QAction*> items = BarItems(bar);
        if (!window || items.isEmpty()) return false;
        QAction* toward = left ? items.front() : items.back();  // the end next to the system menu
        QMenu* system = SystemMenuWidget(window);
        if (object == system) {
            system->hide();
            QAction* item = left ? items.back() : items.front();
            QTimer::singleShot(0, bar, [bar, item] { OpenBarItem(bar, item); });
            return true;
        }
        bool fromEnd = false;
        if (object == bar) {
            // The bar highlighted without a menu open (after Alt).
            fromEnd = bar->activeAction() == toward && !(toward->menu() && toward->menu()->isVisible());
        } else if (auto* popup = qobject_cast<QMenu*>(object)) {
            // Right on an item with a submenu opens the submenu.
            QAction* active = popup->activeAction();
            fromEnd = popup == toward->menu() && (left || !(active && active->menu()));
            if (fromEnd) popup->hide();
        }
        if (!fromEnd || !system) return false;
        QTimer::singleShot(0, bar, [window] {
            if (IsWindow(window)) OpenSystemMenuByKey(window);
        });
        return true;
    }
};

}  // namespace

void HighlightFirstItem(QMenu* menu) {
    for (QAction* action : menu->actions())
        if (action->isEnabled() && action->isVisible() && !action->isSeparator()) {
            menu->setActiveAction(action);
            return;
        }
}

void WatchMenuKeys(QWidget* menuOrBar) {
    static MenuKeys* keys = nullptr;
    if (!keys) keys = new MenuKeys(qApp);
    if (menuOrBar) menuOrBar->installEventFilter(keys);
}

}  // namespace user
