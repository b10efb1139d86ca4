// The Display preferences over an open text viewer: a picked font shows in
// the viewer at once and Cancel takes it back, OK gives the viewer its tab
// stops, and the icon timer is the main window's whoever owns the dialog.
#include <QFontMetrics>
#include <QPlainTextEdit>

#include <string>

#include "app/startup.h"
#include "platform/user/window_table.h"
#include "tests/support/preferences_world.h"
#include "viewer/text_viewer.h"

namespace {

// A viewer open on a small report with a tab in it, and the Display dialog
// opened from its menu; the handler acts on both.
void FromViewer(AppWorld& world, Ui& ui, std::function<void(Dialog& viewer, Dialog& display)> handler) {
    world.drives.write("r.tmp", "a\tb\r\n");
    ui.onDialog(ViewerTemplate, [&](Dialog& viewer) {
        ui.onDialog(Display.templateName, [&](Dialog& display) { handler(viewer, display); });
        ui.menu(viewer.hwnd(), "&Preferences", "&Display...");
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_TRUE(viewer.isOpen());
        viewer.click(IDOK);
    });
    OpenTextViewer(MainWindow, "C:\\r.tmp", "Report", "Diff");
    EXPECT_EQ(ViewerTextControl, HWND(0));
}

HGDIOBJ ViewerFont() { return static_cast<HGDIOBJ>(SendMessage(ViewerTextControl, WM_GETFONT, 0, 0)); }

// The viewer's tab stop distance in average characters of its font.
double ViewerTabCharacters() {
    auto* area = qobject_cast<QPlainTextEdit*>(user::WidgetOf(ViewerTextControl));
    if (area == nullptr) return -1;
    QFontMetrics metrics(area->font());
    int average = (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    return area->tabStopDistance() / average;
}

TEST(DisplayOverTheViewer, APickedFontShowsAtOnceAndCancelPutsFontNameBack) {
    const struct {
        const char* name;
        std::function<void(Dialog&)> end;
        const char* fontName;
        int stockFont;
    } endings[] = {
        {"Cancel", [](Dialog& d) { d.click(IDCANCEL); }, "Courier", ANSI_FIXED_FONT},
        {"Close", [](Dialog& d) { d.close(); }, "Courier", ANSI_FIXED_FONT},
        {"OK", [](Dialog& d) { d.click(IDOK); }, "Helvetica", ANSI_VAR_FONT},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        AppWorld world;
        world.settings("FontName=Courier\n");
        Ui ui;
        world.start(ui);
        FromViewer(world, ui, [&](Dialog& viewer, Dialog& display) {
            EXPECT_EQ(GetParent(display.hwnd()), viewer.hwnd());
            EXPECT_EQ(ViewerFont(), GetStockObject(ANSI_FIXED_FONT));
            display.select(FontCombo, "Terminal");
            EXPECT_EQ(ViewerFont(), GetStockObject(OEM_FIXED_FONT));
            display.select(FontCombo, "Helvetica");
            EXPECT_EQ(ViewerFont(), GetStockObject(ANSI_VAR_FONT));
            e.end(display);
            EXPECT_FALSE(display.isOpen());
            EXPECT_EQ(ViewerFont(), GetStockObject(e.stockFont));
        });
        EXPECT_EQ(Settings.FontName, e.fontName);
    }
}

// The viewer's tab stops follow the text at OK. A value of 0 or below, or
// none, gives the default of 8 characters; Cancel leaves them alone.
TEST(DisplayOverTheViewer, OkGivesTheViewerItsTabStops) {
    const struct {
        const char* typed;
        bool ok;
        double characters;
    } cases[] = {
        {"4", true, 4}, {"12 wide", true, 12}, {"0", true, 8}, {"-3", true, 8},
        {"x", true, 8}, {"2", false, 6},
    };
    AppWorld world;
    world.settings("TabStop=6\n");
    Ui ui;
    world.start(ui);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.ok ? "" : ", cancelled"));
        Settings.TabStop = "6";
        FromViewer(world, ui, [&](Dialog&, Dialog& display) {
            EXPECT_EQ(ViewerTabCharacters(), 6);
            display.clear(TabStopEdit);
            display.type(TabStopEdit, c.typed);
            EXPECT_EQ(ViewerTabCharacters(), 6);  // nothing before OK
            display.click(c.ok ? IDOK : IDCANCEL);
            EXPECT_EQ(ViewerTabCharacters(), c.characters);
        });
        EXPECT_EQ(Settings.TabStop, c.ok ? c.typed : "6");
    }
}

// Opened from the viewer, the dialog still switches the main window's timer.
TEST(DisplayOverTheViewer, AnimatedIconSwitchesTheMainWindowsTimer) {
    AppWorld world;
    world.settings("AnimatedIcon=1\n");
    Ui ui;
    world.start(ui);
    for (bool running : {false, true}) {
        FromViewer(world, ui, [](Dialog&, Dialog& display) {
            display.click(AnimatedIconBox);
            display.click(IDOK);
        });
        EXPECT_EQ(IconTimerRunning(), running);
        EXPECT_EQ(Settings.AnimatedIcon, running ? 1 : 0);
    }
    EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
