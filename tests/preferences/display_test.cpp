// The Display preferences without a viewer: the tab-stop text, the font list
// and its choice, and the icon timer switched at OK.
#include <string>

#include "app/startup.h"
#include "tests/support/preferences_world.h"

namespace {

TEST(DisplayPreferences, FontListIsSortedAndOpensOnFontName) {
    // What FontName selects, and what it is after Cancel and after an OK
    // that leaves the list alone. A name of no font gives way to the first
    // font of the table at opening, a shortened one too.
    const struct {
        const char* fontName;
        const char* selected;
        const char* afterCancel;
        const char* afterOk;
    } cases[] = {
        {"Terminal", "Terminal", "Terminal", "Terminal"},
        {"System Proportional", "System Proportional", "System Proportional", "System Proportional"},
        {"system", "System", "system", "System"},
        {"Arial", "Courier", "Courier", "Courier"},
        {"Sys", "Courier", "Courier", "Courier"},
        {"", "Courier", "Courier", "Courier"},
    };
    AppWorld world;
    world.settings("");
    Ui ui;
    world.start(ui);
    for (const auto& c : cases) {
        for (bool ok : {false, true}) {
            SCOPED_TRACE(std::string(c.fontName) + (ok ? ", OK" : ", Cancel"));
            Settings.FontName = c.fontName;
            Open(Display, [&](Dialog& d) {
                EXPECT_EQ(d.items(FontCombo), SortedFonts);
                EXPECT_EQ(d.selected(FontCombo), c.selected);
                d.click(ok ? IDOK : IDCANCEL);
            });
            EXPECT_EQ(Settings.FontName, ok ? c.afterOk : c.afterCancel);
        }
    }
}

TEST(DisplayPreferences, OkStoresTheTabStopTextTheBoxesAndThePickedFont) {
    AppWorld world;
    world.settings("TabStop=4\nDefLongList=1\nRunDosAsIcon=0\nFontName=Courier\n");
    Ui ui;
    world.start(ui);
    // The text is not checked: what the edit holds is stored, at most 7
    // characters of it.
    const struct {
        const char* typed;
        const char* shown;
    } texts[] = {{"12", "12"}, {"abc", "abc"}, {"-3", "-3"}, {"123456789", "1234567"}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.typed);
        Open(Display, [&](Dialog& d) {
            d.clear(TabStopEdit);
            d.type(TabStopEdit, t.typed);
            EXPECT_EQ(d.text(TabStopEdit), t.shown);
            d.click(IDOK);
        });
        EXPECT_EQ(Settings.TabStop, t.shown);
    }
    Open(Display, [](Dialog& d) {
        EXPECT_EQ(d.text(TabStopEdit), "1234567");
        d.click(LongListBox);
        d.click(RunDosAsIconBox);
        d.select(FontCombo, "Terminal");
        d.select(FontCombo, "Helvetica");
        d.click(IDOK);
    });
    EXPECT_EQ(Settings.DefLongList, 0);
    EXPECT_EQ(Settings.RunDosAsIcon, 1);
    EXPECT_EQ(Settings.FontName, "Helvetica");
    EXPECT_TRUE(PreferencesDirty);
    EXPECT_TRUE(ui.messages().empty());
}

// The comparison program of Side by side: empty at first, shown as stored,
// stored at OK as typed (to its width), kept by Cancel; saved only once it
// has a value, and cleared in the file when it is emptied.
TEST(DisplayPreferences, TheComparisonProgramIsKeptAsTypedAndSavedOnceSet) {
    AppWorld world;
    world.settings("FontName=Courier\n");
    Ui ui;
    world.start(ui);
    EXPECT_EQ(Settings.CompareProgram, "");
    const std::string program = "\"/opt/my diff/bin/compare\" --two";
    Open(Display, [&](Dialog& d) {
        EXPECT_EQ(d.text(CompareProgramEdit), "");
        d.type(CompareProgramEdit, program);
        d.click(IDCANCEL);
    });
    EXPECT_EQ(Settings.CompareProgram, "");
    ASSERT_TRUE(SaveSettings(SettingsFileName, ProjectTable));
    EXPECT_EQ(world.key("CompareProgram"), "<none>") << "a key the user never set";
    Open(Display, [&](Dialog& d) {
        d.type(CompareProgramEdit, program + std::string(300, 'x'));
        EXPECT_EQ(d.text(CompareProgramEdit).size(), CompareProgramLimit);
        d.clear(CompareProgramEdit);
        d.type(CompareProgramEdit, program);
        d.click(IDOK);
    });
    EXPECT_EQ(Settings.CompareProgram, program);
    ASSERT_TRUE(SaveSettings(SettingsFileName, ProjectTable));
    Settings.CompareProgram.clear();
    LoadSettings(SettingsFileName, ProjectTable, PreferencesMode);
    EXPECT_EQ(Settings.CompareProgram, program);
    Open(Display, [&](Dialog& d) {
        EXPECT_EQ(d.text(CompareProgramEdit), program);
        d.clear(CompareProgramEdit);
        d.click(IDOK);
    });
    ASSERT_TRUE(SaveSettings(SettingsFileName, ProjectTable));
    EXPECT_EQ(world.key("CompareProgram"), "") << "the emptied key stays as it was saved";
    LoadSettings(SettingsFileName, ProjectTable, PreferencesMode);
    EXPECT_EQ(Settings.CompareProgram, "");
}

// "Animated icon" starts and stops the main window's timer at OK, and only
// when the box and the setting disagree.
TEST(DisplayPreferences, AnimatedIconSwitchesTheTimerAtOk) {
    const struct {
        int setting;
        bool click;
        bool running;
    } cases[] = {
        {1, true, false},
        {0, true, true},
        {1, false, true},
        {0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.setting) + (c.click ? ", clicked" : ""));
        AppWorld world;
        world.settings("AnimatedIcon=" + std::to_string(c.setting) + "\n");
        Ui ui;
        world.start(ui);
        ASSERT_EQ(IconTimerRunning(), c.setting == 1);
        Open(Display, [&](Dialog& d) {
            if (c.click) d.click(AnimatedIconBox);
            d.click(IDOK);
        });
        EXPECT_EQ(IconTimerRunning(), c.running);
        EXPECT_EQ(Settings.AnimatedIcon, c.running ? 1 : 0);
        EXPECT_TRUE(ui.messages().empty());
    }
}

// With no timer left OK says so and stops: the dialog stays open with the
// tab stops and the two other boxes stored, the icon setting, the font and
// the dirty flag as they were. A later OK without the box goes through;
// Cancel keeps what the refused OK stored.
TEST(DisplayPreferences, NoTimerLeftKeepsTheDialogOpen) {
    for (bool thenCancel : {false, true}) {
        SCOPED_TRACE(thenCancel ? "then Cancel" : "then OK without the box");
        AppWorld world;
        world.settings("AnimatedIcon=0\nTabStop=8\nDefLongList=1\nRunDosAsIcon=0\nFontName=Courier\n");
        Ui ui;
        world.start(ui);
        SetTimerSupply(0);
        ui.onMessage("Out of timers.");
        int result = Open(Display, [&](Dialog& d) {
            d.clear(TabStopEdit);
            d.type(TabStopEdit, "2");
            d.click(LongListBox);
            d.click(RunDosAsIconBox);
            d.click(AnimatedIconBox);
            d.select(FontCombo, "System");
            d.click(IDOK);
            ASSERT_TRUE(d.isOpen());
            EXPECT_EQ(Settings.TabStop, "2");
            EXPECT_EQ(Settings.DefLongList, 0);
            EXPECT_EQ(Settings.RunDosAsIcon, 1);
            EXPECT_EQ(Settings.AnimatedIcon, 0);
            EXPECT_EQ(Settings.FontName, "Courier");
            EXPECT_FALSE(PreferencesDirty);
            if (thenCancel) {
                d.click(IDCANCEL);
            } else {
                d.click(AnimatedIconBox);
                d.click(IDOK);
            }
        });
        EXPECT_TRUE(ui.scriptDone());
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONASTERISK);
        EXPECT_EQ(ui.messages()[0].caption, "Quillmark");
        EXPECT_EQ(result, thenCancel ? 0 : 1);
        EXPECT_EQ(Settings.TabStop, "2");
        EXPECT_EQ(Settings.RunDosAsIcon, 1);
        EXPECT_EQ(Settings.AnimatedIcon, 0);
        EXPECT_EQ(Settings.FontName, thenCancel ? "Courier" : "System");
        EXPECT_EQ(PreferencesDirty, !thenCancel);
        SetTimerSupply(16);
        EXPECT_FALSE(IconTimerRunning());
    }
}

// The main window's menu opens the dialog (command 23) and it finds its
// controls where the template puts them.
TEST(DisplayPreferences, OpensFromTheMainWindow) {
    AppWorld world;
    world.settings("TabStop=5\nAnimatedIcon=1\nDefLongList=0\nRunDosAsIcon=1\nFontName=Helvetica\n");
    Ui ui;
    world.start(ui);
    OpenFromMenu(ui, Display, [](Dialog& d) {
        EXPECT_EQ(d.caption(), "Display preferences");
        EXPECT_EQ(d.text(TabStopEdit), "5");
        EXPECT_TRUE(d.checked(AnimatedIconBox));
        EXPECT_FALSE(d.checked(LongListBox));
        EXPECT_TRUE(d.checked(RunDosAsIconBox));
        EXPECT_EQ(d.selected(FontCombo), "Helvetica");
        d.click(IDCANCEL);
    });
}

}  // namespace
