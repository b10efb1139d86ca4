// Title bars: a dialog or message box has only its system-menu box and
// Close, drawn by the layer whatever the window manager would add, and a
// sizing border of its own when it asks for one; a window whose style asks
// for a minimise box keeps the desktop's.
#include <QTest>
#include <QWidget>

#include "platform/user/caption_bar.h"
#include "platform/user/window_table.h"
#include "tests/user/layer_fixture.h"

namespace layertest {
namespace {

// Window frames are checked here by looking at the Qt widget behind each window handle and by
// sending it real mouse events. CaptionOf searches a window's child widgets for the layer's own
// caption bar and gives null where there is none, which is how the tests tell the layer's frame
// from the desktop's. Modeless dialogs are opened and destroyed directly, while message boxes and
// modal dialogs are driven from steps registered before the blocking call. Mouse actions are
// followed by a Pump, so that their effects are in place before they are checked.
user::CaptionBar* CaptionOf(HWND hwnd) {
    for (QWidget* child : user::WidgetOf(hwnd)->findChildren<QWidget*>())
        if (auto* caption = dynamic_cast<user::CaptionBar*>(child)) return caption;
    return nullptr;
}

TEST(Frames, OnlyWindowsThatAskForMoreThanCloseGetTheDesktopsTitleBar) {
    LoadTemplates();
    // ownFrame stands for two things that must agree: the frameless flag and the presence of a
    // caption bar. A frameless window without a bar would have no title or Close at all.
    struct Case {
        const char* templateName;
        bool ownFrame;
        bool minimise;
    };
    const Case cases[] = {
        {"LayerNested", true, false},  // DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
        {"LayerMain", false, true},    // WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
        {"LayerText", true, false},    // WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        HWND hwnd = BWCCModelessDialog(GetAppInstance(), c.templateName, 0, nullptr);
        ASSERT_NE(hwnd, 0u);
        Qt::WindowFlags flags = user::WidgetOf(hwnd)->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.ownFrame);
        EXPECT_EQ(CaptionOf(hwnd) != nullptr, c.ownFrame);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimise);
        // Holds for all three templates: even the sizing border of LayerText brings no maximise
        // button.
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        DestroyWindow(hwnd);
    }
    testdriver::Ui ui;
    ui.onMessage("Overwrite", [](Dialog& box) {
        EXPECT_TRUE(user::WidgetOf(box.hwnd())->windowFlags().testFlag(Qt::FramelessWindowHint));
        ASSERT_NE(CaptionOf(box.hwnd()), nullptr);
        box.click(IDOK);
    });
    BWCCMessageBox(0, "Overwrite the file?", "Quillmark", MB_OK);
}

TEST(Frames, TheSizingBorderSizesTheWindowAndNoFrameElseDoes) {
    LoadTemplates();
    for (const char* name : {"LayerText", "LayerNested"}) {
        SCOPED_TRACE(name);
        // LayerNested gets the same drags as LayerText but has no sizing border, so its size must
        // not change.
        bool sizing = std::string(name) == "LayerText";
        HWND hwnd = BWCCModelessDialog(GetAppInstance(), name, 0, nullptr);
        ASSERT_NE(hwnd, 0u);
        ShowWindow(hwnd, SW_SHOW);
        QWidget* window = user::WidgetOf(hwnd);
        testdriver::Pump(0);
        // Read after the window is shown and the events have run, so the comparison starts from
        // the settled size.
        const QSize before = window->size();
        RECT client;
        GetClientRect(hwnd, &client);
        // The bottom right corner, dragged out; then the left edge, pulled
        // in far beyond the window's least size.
        QPoint corner(window->width() - 1, window->height() - 1);
        // The last pixel inside the window belongs to both the right and the bottom edge, so one
        // drag changes width and height together.
        QTest::mousePress(window, Qt::LeftButton, {}, corner);
        QTest::mouseMove(window, corner + QPoint(60, 40));
        QTest::mouseRelease(window, Qt::LeftButton, {}, corner + QPoint(60, 40));
        testdriver::Pump(0);
        EXPECT_EQ(window->size(), sizing ? before + QSize(60, 40) : before);
        RECT grown;
        GetClientRect(hwnd, &grown);
        // The client area gains the same 60 as the window: the border keeps its width and the
        // content takes all the growth.
        EXPECT_EQ(grown.right - client.right, sizing ? 60 : 0);
        // One pixel in from the left is still on the border, and half the height keeps clear of
        // the corners, so only the width can change.
        QPoint left(1, window->height() / 2);
        QTest::mousePress(window, Qt::LeftButton, {}, left);
        QTest::mouseMove(window, left + QPoint(5000, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, left + QPoint(5000, 0));
        testdriver::Pump(0);
        if (sizing) {
            // A pull of 5000 would turn the window inside out; it must stop at the least width,
            // which the next line requires to be more than three bar heights.
            EXPECT_EQ(window->width(), window->minimumWidth());
            EXPECT_GT(window->minimumWidth(), 3 * user::CaptionBar::BarHeight());
        }
        DestroyWindow(hwnd);
    }
}

TEST(Frames, TheCaptionsCloseIsTheWindowsCloseAndADisabledWindowIgnoresIt) {
    testdriver::Ui ui;
    HWND outer = 0;
    ui.onDialog("LayerTest", [&](Dialog& d) {
        outer = d.hwnd();
        // The nested dialog runs and ends within this click. The Close clicked below therefore
        // meets an enabled window, while the nested step clicks the same spot on a disabled one.
        d.click(NestedButton);
        EXPECT_TRUE(d.isOpen());
        user::CaptionBar* caption = CaptionOf(d.hwnd());
        ASSERT_NE(caption, nullptr);
        // The Close box sits at the right end of the bar, and its middle is taken as half the
        // bar's height from the edge: a bar 300 wide and 20 high is clicked at (290, 10).
        QTest::mouseClick(caption, Qt::LeftButton, {}, QPoint(caption->width() - caption->height() / 2, caption->height() / 2));
        testdriver::Pump(0);
    });
    ui.onDialog("Nested", [&](Dialog& nested) {
        user::CaptionBar* owners = CaptionOf(outer);
        QTest::mouseClick(owners, Qt::LeftButton, {}, QPoint(owners->width() - owners->height() / 2, owners->height() / 2));
        testdriver::Pump(0);
        // Both are checked because a window could be hidden without being destroyed.
        EXPECT_TRUE(IsWindow(outer) && !user::WidgetOf(outer)->isHidden()) << "a disabled owner's Close does nothing";
        nested.click(IDOK);
    });
    LoadTemplates();
    seen() = Seen{};
    // The outer step clicks no Cancel button, so the 0 can only come from the caption's Close.
    EXPECT_EQ(BWCCModalDialog(GetAppInstance(), "LayerTest", 0, LayerDialogProc), 0);
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_TRUE(seen().notificationSeen(IDCANCEL, BN_CLICKED)) << "Close comes as Cancel";
}

}  // namespace
}  // namespace layertest
