// Lists of several selected items and lists whose tabs line their items up
// in columns, as a user drives them.
#include <QImage>
#include <QListView>

#include "platform/user/list_tabs.h"
#include "platform/user/window_table.h"
#include "tests/user/layer_fixture.h"

namespace layertest {
namespace {

constexpr int Columns = 40, Plain = 41;

const char* Script = R"(
LayerColumns DIALOG 20, 20, 220, 110
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CLASS "bordlg"
CAPTION "Columns"
FONT 8, "Helv"
BEGIN
  CONTROL "", 40, "LISTBOX", LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 204, 60
  CONTROL "", 41, "LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 72, 150, 30
  CONTROL "Button", 2, "BorBtn", BS_PUSHBUTTON | WS_TABSTOP, 170, 76, 40, 26
END
)";

std::vector<WORD> notifications;

BOOL ColumnsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        for (const char* row : {"main.c\tchanged\t1.4", "util.c\tup to date\t1.1", "a\tb", "z.c\tnew"})
            SendDlgItemMessage(dialog, Columns, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        SendDlgItemMessage(dialog, Plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("tab\there"));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == Columns) notifications.push_back(HIWORD(lParam));
        if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

void RunColumns(std::function<void(Dialog&)> handler) {
    ResourceError error;
    ASSERT_TRUE(AddResourceScript(Script, "columns_test.rc", &error)) << error.text();
    notifications.clear();
    testdriver::RunDialog("LayerColumns", 0, ColumnsProc, std::move(handler));
}

std::vector<int> SelectedRows(HWND list) {
    LRESULT count = SendMessage(list, LB_GETSELCOUNT, 0, 0);
    std::vector<int> rows(static_cast<std::size_t>(std::max<LRESULT>(count, 0)) + 1, -1);
    LRESULT given = SendMessage(list, LB_GETSELITEMS, rows.size(), reinterpret_cast<LPARAM>(rows.data()));
    rows.resize(static_cast<std::size_t>(given));
    return rows;
}

TEST(ListSelection, ClicksWithCtrlChooseSeveralAndTheProgramReadsThemInOrder) {
    RunColumns([](Dialog& d) {
        HWND list = d.item(Columns);
        d.select(Columns, "util.c");
        d.selectAlso(Columns, "main.c");
        d.selectAlso(Columns, "z.c");
        EXPECT_EQ(SelectedRows(list), (std::vector<int>{0, 1, 3}));
        EXPECT_EQ(SendMessage(list, LB_GETSEL, 2, 0), 0);
        EXPECT_EQ(SendMessage(list, LB_GETSEL, 3, 0), 1);
        EXPECT_EQ(std::count(notifications.begin(), notifications.end(), LBN_SELCHANGE), 3);
        // A second Ctrl-click takes one back; a plain click keeps one.
        d.selectAlso(Columns, "main.c");
        EXPECT_EQ(SelectedRows(list), (std::vector<int>{1, 3}));
        d.select(Columns, "a");
        EXPECT_EQ(d.selectedItems(Columns), Items{"a\tb"});

        // The program's own choices are silent, and each item's state
        // moves with it when items come and go.
        const std::size_t heard = notifications.size();
        EXPECT_EQ(SendMessage(list, LB_SETSEL, TRUE, 0), 0);
        EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first\tx")), 0);
        EXPECT_EQ(SelectedRows(list), (std::vector<int>{1, 3}));
        SendMessage(list, LB_DELETESTRING, 1, 0);
        EXPECT_EQ(SelectedRows(list), (std::vector<int>{2}));
        // Redrawing off and on again shows the same choice.
        SendMessage(list, WM_SETREDRAW, FALSE, 0);
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("last\ty"));
        SendMessage(list, LB_SETSEL, TRUE, 4);
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
        EXPECT_EQ(SelectedRows(list), (std::vector<int>{2, 4}));
        EXPECT_EQ(d.selectedItems(Columns), (Items{"a\tb", "last\ty"}));
        EXPECT_EQ(SendMessage(list, LB_SETSEL, FALSE, -1), 0);
        EXPECT_TRUE(d.selectedItems(Columns).empty());
        EXPECT_EQ(SendMessage(list, LB_SETSEL, TRUE, 9), LB_ERR);
        EXPECT_EQ(notifications.size(), heard);
        // A list of one selected item has no states of several.
        EXPECT_EQ(SendMessage(d.item(Plain), LB_GETSELCOUNT, 0, 0), LB_ERR);
        EXPECT_EQ(SendMessage(d.item(Plain), LB_SETSEL, TRUE, 0), LB_ERR);
        d.click(IDCANCEL);
    });
}

// Find in a list of several selected items goes on after the item with the
// focus and chooses the item found alone, as a click does, and tells so.
TEST(ListSelection, FindGoesOnAfterTheFocusAndChoosesTheItemFoundAlone) {
    RunColumns([](Dialog& d) {
        HWND list = d.item(Columns);
        auto find = [list](const char* text, WPARAM flags = 0) {
            return SendMessage(list, WM_FINDTEXT, flags, reinterpret_cast<LPARAM>(text)) != 0;
        };
        d.select(Columns, "main.c");
        d.selectAlso(Columns, "util.c");
        notifications.clear();
        EXPECT_TRUE(find(".c"));  // after util.c, which has the focus
        EXPECT_EQ(SelectedRows(list), std::vector<int>{3});
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
        EXPECT_FALSE(find("up to date")) << "the search went round the end";
        EXPECT_EQ(SelectedRows(list), std::vector<int>{3}) << "a text not found keeps the choice";
        EXPECT_TRUE(find("UP TO DATE", FT_FROMTOP));
        EXPECT_EQ(d.selectedItems(Columns), Items{"util.c\tup to date\t1.1"});
        EXPECT_EQ(std::count(notifications.begin(), notifications.end(), LBN_SELCHANGE), 2);
        d.click(IDCANCEL);
    });
}

TEST(ListColumns, EachTabMovesTheTextOnToTheNextStopBeyondIt) {
    // Stops at 10, 50 and 90 pixels: a cell that ends before a stop waits
    // for it, one that passes it goes to the next, and past the last a tab
    // is a blank wide.
    struct Case {
        std::vector<int> widths, stops;
        bool evenly;
        std::vector<int> offsets;
    };
    const Case cases[] = {
        {{4, 6, 8}, {10, 50, 90}, false, {0, 10, 50}},
        {{30, 6}, {10, 50, 90}, false, {0, 50}},
        {{95, 6}, {10, 50, 90}, false, {0, 98}},
        {{0, 3, 3}, {10, 50, 90}, false, {0, 10, 50}},
        {{12, 30, 1}, {20}, true, {0, 20, 60}},
        {{20, 1}, {20}, true, {0, 40}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(user::CellOffsets(c.widths, c.stops, c.evenly, 3), c.offsets)
            << "cells " << c.widths.size() << " of width " << c.widths[0];
}

// The leftmost column of the row's band in which the grab differs from
// the list's ground (the band kept clear of a focus rectangle).
int FirstInkColumn(const QImage& image, int top, int bottom, int from) {
    const QColor ground = image.pixelColor(image.width() - 3, bottom - 1);
    for (int x = from; x < image.width(); ++x)
        for (int y = top; y < bottom; ++y)
            if (image.pixelColor(x, y) != ground) return x;
    return -1;
}

TEST(ListColumns, TheCellsOfAnItemStandAtTheStopsItsProgramSet) {
    RunColumns([](Dialog& d) {
        HWND list = d.item(Columns);
        auto* view = qobject_cast<QListView*>(user::WidgetOf(list));
        ASSERT_NE(view, nullptr);
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\tW"));
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\t\tW"));
        auto inkAt = [&](int row) {
            testdriver::Pump(0);
            const QImage image = view->viewport()->grab().toImage();
            const QRect band = view->visualRect(view->model()->index(row, 0));
            return FirstInkColumn(image, band.top() + 3, band.bottom() - 2, 3);
        };
        // The default stops: every 32 dialog units.
        const int first = inkAt(0), second = inkAt(1);
        ASSERT_GT(first, 0);
        const int stepDefault = second - first;
        EXPECT_GT(stepDefault, 20);
        const int stops[] = {16, 96};
        EXPECT_EQ(SendMessage(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops)), TRUE);
        const int nearer = inkAt(0), farther = inkAt(1);
        // 80 dialog units between the two stops are five times 16.
        EXPECT_NEAR(farther - nearer, 5 * (nearer - (first - stepDefault)), 3);
        const int descending[] = {40, 20};
        EXPECT_EQ(SendMessage(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(descending)), FALSE);
        // Cells show their bytes as names always do; a list without tab
        // stops shows a tab for what it is.
        EXPECT_EQ(d.items(Plain), Items{"tab<TAB>here"});
        d.click(IDCANCEL);
    });
}

}  // namespace
}  // namespace layertest
