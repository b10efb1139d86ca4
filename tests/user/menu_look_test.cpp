// A menu's separators show whatever item is highlighted beside them.
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QWidget>

#include "platform/user/window_table.h"
#include "tests/user/layer_fixture.h"

namespace layertest {
namespace {

// Whether the rows between the two items hold a line darker than the
// ground, set apart from both by a row of the ground: a line that touches a
// highlight reads as its edge.
bool SeparatorShows(QMenu* menu, QAction* above, QAction* below) {
    QImage picture = menu->grab().toImage();
    qreal scale = picture.devicePixelRatio();
    QRect upper = menu->actionGeometry(above), lower = menu->actionGeometry(below);
    QColor ground = picture.pixelColor(static_cast<int>((upper.left() + 2) * scale), static_cast<int>((upper.bottom() + 1) * scale));
    auto rowIs = [&](int y, auto test) {
        int hits = 0, count = 0;
        for (int x = upper.left() + upper.width() / 4; x < upper.right() - upper.width() / 4; ++x, ++count)
            if (test(picture.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale)))) ++hits;
        return hits * 2 > count;
    };
    auto isGround = [&](const QColor& c) { return c == ground; };
    auto isLine = [&](const QColor& c) { return c.lightness() < ground.lightness() - 40; };
    if (!rowIs(upper.bottom() + 1, isGround) || !rowIs(lower.top() - 1, isGround)) return false;
    for (int y = upper.bottom() + 2; y < lower.top() - 1; ++y)
        if (rowIs(y, isLine)) return true;
    return false;
}

TEST(MenuLook, ASeparatorShowsBesideAHighlightedItem) {
    LoadTemplates();
    HWND window = BWCCModelessDialog(GetAppInstance(), "LayerMain", 0, nullptr);
    ShowWindow(window, SW_SHOW);
    QMenuBar* bar = user::WidgetOf(window)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* file = bar->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    QList<QAction*> items = file->actions();  // Check in, the separator, Exit
    ASSERT_EQ(items.size(), 3);
    ASSERT_TRUE(items[1]->isSeparator());
    file->ensurePolished();
    file->resize(file->sizeHint());
    for (QAction* active : {static_cast<QAction*>(nullptr), items[0], items[2]}) {
        SCOPED_TRACE(active ? active->text().toStdString() : std::string("nothing highlighted"));
        file->setActiveAction(active);
        EXPECT_TRUE(SeparatorShows(file, items[0], items[2]));
    }
    DestroyWindow(window);
}

}  // namespace
}  // namespace layertest
