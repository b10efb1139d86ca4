// A project added from the real main window, saved, and read back.
#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "settings/settings_file.h"
#include "tests/support/projects_fixture.h"

// Starts the program in-process and drives its menus with scripted dialogs, so a project travels
// from the Add dialog into the table, then through Save to the settings file and back. Both dialog
// handlers are registered before the menu command that needs them, because that call comes back
// only once the dialogs have closed. The table and current-project globals are emptied between
// save and load, so the last checks can be met only by what the file held.
TEST_F(ProjectsWorld, AProjectAddedAndSavedFromTheMainWindowComesBackTheSame) {
    MakeDir("tools/rcs");
    DestroyWindow(MainWindow);  // the program makes its own
    setenv("LOGNAME", "tester", 1);
    setenv("ROOTDIR", "c:\\", 1);
    Ui ui;
    ui.onDialog("About", [](Dialog& about) { about.click(IDOK); });
    InstanceLock instance;
    int exitCode = 0;
    ASSERT_TRUE(StartUp(GetAppInstance(), "projects", instance, &exitCode));
    ASSERT_NE(MainWindow, HWND(0));
    EXPECT_EQ(Title(), "Quillmark - []");
    EXPECT_FALSE(ui.menuEnabled(MainWindow, "&File", "&Check in..."));

    ui.onDialog("PrefProject", [](Dialog& d) {
        d.click(AddButton);  // answered by the next step of the script
        EXPECT_EQ(d.selected(ProjectCombo), "Tools");
        d.click(IDOK);
    });
    ui.onDialog("AddProject", [](Dialog& add) {
        add.type(NameEdit, "Tools");
        add.doubleClick(BrowseList, "[tools]");
        add.click(RcsDirButton);
        // Picking the RCS directory starts browsing from the root again, so tools has to be
        // entered a second time before rcs.
        add.doubleClick(BrowseList, "[tools]");
        add.doubleClick(BrowseList, "[rcs]");
        add.click(IncludeButton);
        add.type(SpecsEdit, "*.c,*.h");
        add.click(IDOK);
    });
    ui.menu(MainWindow, "&Preferences", "&Project...");
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(Title(), "Quillmark - [Tools]");
    EXPECT_TRUE(PreferencesDirty);
    // The menu follows the project at its next opening: one is not enough
    // for Copy or move.
    EXPECT_TRUE(ui.menuEnabled(MainWindow, "&File", "&Check in..."));
    EXPECT_FALSE(ui.menuEnabled(MainWindow, "&File", "Cop&y or move..."));

    ui.menu(MainWindow, "&Preferences", "&Save");
    EXPECT_FALSE(PreferencesDirty);
    // The specs come last and keep their own comma unescaped, so a reader must take everything
    // after the fourth comma as one field: 153 reads back as SpecInclude and the rest as
    // "*.c,*.h".
    EXPECT_EQ(Key("Project1"), "Tools,c:\\tools,c:\\tools\\rcs,153,*.c,*.h");
    EXPECT_EQ(Key("Project2"), "");
    EXPECT_EQ(Key("CurrProject"), "Tools");

    ClearProjectTable(ProjectTable);
    CurrentProject.clear();
    CurrentWorkDir.clear();
    CurrentRcsDir.clear();
    // Moves away from the project's directory, or the final Cwd check would pass without the load
    // having entered it.
    EnterDirectory("c:\\");
    LoadSettings(SettingsFileName, ProjectTable, ProjectsMode);
    LoadSettings(SettingsFileName, ProjectTable, PreferencesMode);
    ASSERT_EQ(ProjectCount(), 1);
    const ProjectRecord& back = ProjectTable.Projects[0];
    EXPECT_EQ(back.Name, "Tools");
    EXPECT_EQ(back.WorkDir, "c:\\tools");
    EXPECT_EQ(back.RcsDir, "c:\\tools\\rcs");
    EXPECT_EQ(back.Mode, SpecInclude);
    EXPECT_EQ(back.FileSpecs, "*.c,*.h");
    EXPECT_EQ(CurrentProject, "Tools");
    EXPECT_EQ(Cwd(), "c:\\tools");
}
