// The focus always shows: on a list box with no items or no chosen item,
// and on a drop-down list, whose list opens below it.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QWidget>

#include "platform/user/window_table.h"
#include "tests/user/layer_fixture.h"

namespace layertest {
namespace {

// Pixels that change clearly when the control takes the focus.
int FocusShows(Dialog& d, int id) {
    QWidget* control = user::WidgetOf(d.item(id));
    d.key(IDOK, VK_TAB);  // the focus elsewhere
    SetFocus(d.item(IDCANCEL));
    testdriver::Pump(0);
    QImage without = control->grab().toImage();
    SetFocus(d.item(id));
    testdriver::Pump(0);
    EXPECT_TRUE(control->hasFocus());
    QImage with = control->grab().toImage();
    int changed = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (std::abs(QColor(with.pixel(x, y)).lightness() - QColor(without.pixel(x, y)).lightness()) > 60) ++changed;
    return changed;
}

TEST(FocusLook, TheFocusShowsOnListsWithoutAChoiceAndOnDropDownLists) {
    RunLayerDialog([](Dialog& d) {
        EXPECT_GT(FocusShows(d, Available), 20) << "a list with items, none chosen";
        SendDlgItemMessage(d.hwnd(), Selected, LB_RESETCONTENT, 0, 0);
        EXPECT_GT(FocusShows(d, Selected), 20) << "an empty list";
        SendDlgItemMessage(d.hwnd(), Project, CB_SETCURSEL, 1, 0);
        EXPECT_GT(FocusShows(d, Project), 20) << "a drop-down list";
        d.click(IDCANCEL);
    });
}

// A focused drop-down list highlights its choice; with none (an empty
// Project list) it is painted as any empty box, not as a filled band.
TEST(FocusLook, AFocusedDropDownListHighlightsOnlyAChoice) {
    RunLayerDialog([](Dialog& d) {
        QWidget* control = user::WidgetOf(d.item(Project));
        const QColor highlight = control->palette().color(QPalette::Highlight);
        auto highlighted = [&] {
            SetFocus(d.item(Project));
            testdriver::Pump(0);
            EXPECT_TRUE(control->hasFocus());
            QImage picture = control->grab().toImage();
            int count = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (QColor(picture.pixel(x, y)) == highlight) ++count;
            return count;
        };
        SendDlgItemMessage(d.hwnd(), Project, CB_SETCURSEL, 1, 0);
        EXPECT_GT(highlighted(), control->width() * 4) << "a choice";
        SendDlgItemMessage(d.hwnd(), Project, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        EXPECT_LT(highlighted(), control->width()) << "no choice";
        SendDlgItemMessage(d.hwnd(), Project, CB_RESETCONTENT, 0, 0);
        EXPECT_LT(highlighted(), control->width()) << "an empty list";
        d.click(IDCANCEL);
    });
}

// The list drops below the box and leaves the box in sight.
TEST(FocusLook, ADropDownListOpensBelowItsBox) {
    RunLayerDialog([](Dialog& d) {
        auto* combo = qobject_cast<QComboBox*>(user::WidgetOf(d.item(Project)));
        ASSERT_NE(combo, nullptr);
        combo->showPopup();
        testdriver::Pump(0);
        QWidget* list = combo->view()->window();
        ASSERT_TRUE(list->isVisible());
        EXPECT_GE(list->geometry().top(), combo->mapToGlobal(QPoint(0, combo->height() - 1)).y());
        combo->hidePopup();
        d.click(IDCANCEL);
    });
}

}  // namespace
}  // namespace layertest
