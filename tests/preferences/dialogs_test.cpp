// What the three dialogs share: they show the settings, their boxes flip on
// a click, OK stores and marks the preferences changed, Cancel stores nothing.
#include <string>

#include "app/startup.h"
#include "platform/help.h"
#include "services/program.h"
#include "tests/support/preferences_world.h"

namespace {

// Values that are neither the defaults nor all alike; 5 and -1 are on too.
const char* const MixedSettings =
    "ConfirmDel=0\nConfirmExit=5\nPauseAfterRCS=1\nConfirmEmptySuggest=0\n"
    "AnimatedIcon=0\nDefLongList=-1\nRunDosAsIcon=0\n"
    "DefLockCheckin=0\nDefLockCheckout=1\nTabStop=3\nFontName=Terminal\n";

TEST(PreferenceDialogs, ShowTheSettingsAndOkStoresEveryFlippedBox) {
    for (const PreferenceDialog* dialog : AllPreferenceDialogs) {
        SCOPED_TRACE(dialog->templateName);
        AppWorld world;
        world.settings(MixedSettings);
        Ui ui;
        world.start(ui);
        SettingsRecord expected = Settings;
        for (const SettingBox& box : BoxesOf(*dialog))
            expected.*box.setting = Settings.*box.setting ? 0 : 1;
        int result = Open(*dialog, [&](Dialog& d) {
            EXPECT_EQ(d.caption(), dialog->caption);
            for (const SettingBox& box : BoxesOf(*dialog)) {
                SCOPED_TRACE(box.text);
                EXPECT_EQ(d.text(box.id), box.text);
                EXPECT_EQ(d.checked(box.id), Settings.*box.setting != 0);
                d.click(box.id);
                EXPECT_EQ(d.checked(box.id), Settings.*box.setting == 0);
            }
            // A second click flips back, a third on again: the box follows clicks.
            const int first = BoxesOf(*dialog)[0].id;
            const bool flipped = d.checked(first);
            d.click(first);
            EXPECT_EQ(d.checked(first), !flipped);
            d.click(first);
            d.click(IDOK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(Describe(Settings), Describe(expected));
        EXPECT_TRUE(PreferencesDirty);
        EXPECT_TRUE(ui.messages().empty());
        // In memory only, until the settings are saved.
        EXPECT_EQ(world.key("ConfirmDel"), "0");
        EXPECT_EQ(world.key("DefLockCheckin"), "0");
        EXPECT_EQ(world.key("DefLongList"), "-1");
    }
}

// The Cancel button, the Escape key and the window's Close all cancel, after
// every box, the tab stops and the font were changed; the dirty flag stays
// as it was, set or not.
TEST(PreferenceDialogs, CancelStoresNothing) {
    const struct {
        const char* name;
        std::function<void(Dialog&)> cancel;
    } cancels[] = {
        {"Cancel", [](Dialog& d) { d.click(IDCANCEL); }},
        {"Escape", [](Dialog& d) { d.key(0, VK_ESCAPE); }},
        {"Close", [](Dialog& d) { d.close(); }},
    };
    for (const PreferenceDialog* dialog : AllPreferenceDialogs) {
        for (bool dirty : {false, true}) {
            AppWorld world;
            world.settings(MixedSettings);
            Ui ui;
            world.start(ui);
            for (const auto& c : cancels) {
                SCOPED_TRACE(std::string(dialog->templateName) + ", " + c.name +
                             (dirty ? ", dirty" : ", clean"));
                PreferencesDirty = dirty;
                const std::string before = Describe(Settings);
                const bool timer = IconTimerRunning();
                int result = Open(*dialog, [&](Dialog& d) {
                    for (const SettingBox& box : BoxesOf(*dialog)) d.click(box.id);
                    if (dialog == &Display) {
                        d.clear(TabStopEdit);
                        d.type(TabStopEdit, "12");
                        d.select(FontCombo, "Helvetica");
                    }
                    c.cancel(d);
                    EXPECT_FALSE(d.isOpen());
                });
                EXPECT_EQ(result, 0);
                EXPECT_EQ(Describe(Settings), before);
                EXPECT_EQ(PreferencesDirty, dirty);
                EXPECT_EQ(IconTimerRunning(), timer);
            }
            EXPECT_TRUE(ui.messages().empty());
        }
    }
}

// OK without a change still counts as a change: the exit asks to save.
TEST(PreferenceDialogs, OkWithoutAChangeLeadsToTheSaveQuestion) {
    for (const PreferenceDialog* dialog : AllPreferenceDialogs) {
        SCOPED_TRACE(dialog->templateName);
        AppWorld world;
        world.settings("ConfirmExit=1\n");
        Ui ui;
        world.start(ui);
        const std::string before = Describe(Settings);
        OpenFromMenu(ui, *dialog, [](Dialog& d) { d.click(IDOK); });
        EXPECT_EQ(Describe(Settings), before);
        EXPECT_TRUE(PreferencesDirty);
        ui.onMessage(SaveQuestion, IDNO).onMessage(ExitQuestion, IDNO);
        ui.menu(MainWindow, "&File", "E&xit");
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_TRUE(IsWindow(MainWindow));
        EXPECT_TRUE(PreferencesDirty);
    }
}

// Help opens the topic that describes every setting, the dialog staying open.
TEST(PreferenceDialogs, HelpOpensThePreferencesTopic) {
    AppWorld world;
    world.settings("");
    Ui ui;
    world.start(ui);
    for (const PreferenceDialog* dialog : AllPreferenceDialogs) {
        SCOPED_TRACE(dialog->templateName);
        Open(*dialog, [](Dialog& d) {
            d.click(IDHELP);
            EXPECT_TRUE(d.isOpen());
            d.click(IDCANCEL);
        });
        EXPECT_TRUE(HelpViewerOpen());
        EXPECT_EQ(HelpViewerTopicTitle(), "Preferences");
        for (const SettingBox& box : BoxesOf(*dialog))
            EXPECT_NE(HelpViewerText().find(box.text), std::string::npos) << box.text;
        WinHelp(0, HelpFileName, HELP_QUIT, 0);
    }
}

}  // namespace
