// Title bars: a dialog or message box has only its system-menu box and
// Close, drawn by the layer whatever the window manager would add; a window
// whose style asks for a minimise box or a sizing frame keeps the desktop's.
#include <QTest>
#include <QWidget>

#include "platform/user/caption_bar.h"
#include "platform/user/window_table.h"
#include "tests/user/layer_fixture.h"

namespace layertest {
namespace {

user::CaptionBar* CaptionOf(HWND hwnd) {
    for (QWidget* child : user::WidgetOf(hwnd)->findChildren<QWidget*>())
        if (auto* caption = dynamic_cast<user::CaptionBar*>(child)) return caption;
    return nullptr;
}

TEST(Frames, OnlyWindowsThatAskForMoreThanCloseGetTheDesktopsTitleBar) {
    LoadTemplates();
    struct Case {
        const char* templateName;
        bool ownFrame;
        bool minimise;
    };
    const Case cases[] = {
        {"LayerNested", true, false},  // DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
        {"LayerMain", false, true},    // WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
        {"LayerText", false, false},   // WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        HWND hwnd = BWCCModelessDialog(GetAppInstance(), c.templateName, 0, nullptr);
        ASSERT_NE(hwnd, 0u);
        Qt::WindowFlags flags = user::WidgetOf(hwnd)->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.ownFrame);
        EXPECT_EQ(CaptionOf(hwnd) != nullptr, c.ownFrame);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimise);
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

TEST(Frames, TheCaptionsCloseIsTheWindowsCloseAndADisabledWindowIgnoresIt) {
    testdriver::Ui ui;
    HWND outer = 0;
    ui.onDialog("LayerTest", [&](Dialog& d) {
        outer = d.hwnd();
        d.click(NestedButton);
        EXPECT_TRUE(d.isOpen());
        user::CaptionBar* caption = CaptionOf(d.hwnd());
        ASSERT_NE(caption, nullptr);
        QTest::mouseClick(caption, Qt::LeftButton, {}, QPoint(caption->width() - caption->height() / 2, caption->height() / 2));
        testdriver::Pump(0);
    });
    ui.onDialog("Nested", [&](Dialog& nested) {
        user::CaptionBar* owners = CaptionOf(outer);
        QTest::mouseClick(owners, Qt::LeftButton, {}, QPoint(owners->width() - owners->height() / 2, owners->height() / 2));
        testdriver::Pump(0);
        EXPECT_TRUE(IsWindow(outer) && !user::WidgetOf(outer)->isHidden()) << "a disabled owner's Close does nothing";
        nested.click(IDOK);
    });
    LoadTemplates();
    seen() = Seen{};
    EXPECT_EQ(BWCCModalDialog(GetAppInstance(), "LayerTest", 0, LayerDialogProc), 0);
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_TRUE(seen().notificationSeen(IDCANCEL, BN_CLICKED)) << "Close comes as Cancel";
}

}  // namespace
}  // namespace layertest
