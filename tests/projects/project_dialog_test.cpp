// The Project dialog, driven as a user drives it, on real directories.
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "preferences/project_dialog.h"
#include "services/program.h"
#include "settings/settings_file.h"
#include "tests/support/projects_fixture.h"

namespace {

// Fills a new project's Add/Modify dialog, which browses from "c:\" for
// both directories: the name, c:\<dir> and c:\<dir>\rcs; then accepts it.
std::function<void(Dialog&)> EnterNewProject(const std::string& name, const std::string& dir) {
    // The handler runs after this function has returned, so name and dir are captured by value;
    // references to the parameters would dangle by then.
    return [name, dir](Dialog& add) {
        add.type(NameEdit, name);
        add.doubleClick(BrowseList, "[" + dir + "]");
        add.click(RcsDirButton);
        add.doubleClick(BrowseList, "[" + dir + "]");
        add.doubleClick(BrowseList, "[rcs]");
        add.click(IDOK);
        // This holds for a refused name as well: the duplicate-name test passes through here with
        // "BETA", so the dialog must close on OK whether or not the project ends up in the table.
        EXPECT_FALSE(add.isOpen());
    };
}

// Gives the modified project another name and accepts it.
std::function<void(Dialog&)> RenameTo(const std::string& name) {
    return [name](Dialog& add) {
        // Modify opens with the old name already in the field, so it is emptied before the new one
        // is typed.
        add.clear(NameEdit);
        add.type(NameEdit, name);
        add.click(IDOK);
    };
}

}  // namespace

// A pick takes effect on CurrentProject and the shown directories at once, before OK. The working
// directory lags behind on purpose of the check below, and the dialog reports 1 when accepted and
// 0 when cancelled.
TEST_F(ProjectsWorld, OpensOnTheCurrentProjectAndOkMakesThePickedOneCurrent) {
    Define({Project("alpha"), Project("beta")}, "beta");
    // Starts outside both projects, so being in c:\beta inside the dialog can only come from
    // opening it.
    EnterDirectory("c:\\");
    Ui ui;
    int result = OpenProjects([&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Project");
        EXPECT_EQ(Cwd(), "c:\\beta");  // opening enters the current project's directory
        EXPECT_EQ(d.items(ProjectCombo), (Items{"alpha", "beta"}));
        EXPECT_EQ(d.selected(ProjectCombo), "beta");
        EXPECT_EQ(d.text(ShownWorkDir), "c:\\beta");
        EXPECT_EQ(d.text(ShownRcsDir), "c:\\beta\\rcs");
        EXPECT_TRUE(d.enabled(DeleteButton));
        EXPECT_TRUE(d.enabled(ModifyButton));

        d.select(ProjectCombo, "alpha");
        EXPECT_EQ(CurrentProject, "alpha");
        EXPECT_EQ(d.text(ShownWorkDir), "c:\\alpha");
        EXPECT_EQ(d.text(ShownRcsDir), "c:\\alpha\\rcs");
        EXPECT_EQ(Cwd(), "c:\\beta");  // picking does not change directory
        d.click(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(CurrentProject, "alpha");
    EXPECT_EQ(CurrentWorkDir, "c:\\alpha");
    EXPECT_EQ(CurrentRcsDir, "c:\\alpha\\rcs");
    EXPECT_EQ(Title(), "Quillmark - [alpha]");
    EXPECT_TRUE(PreferencesDirty);
    EXPECT_TRUE(ui.messages().empty());
}

// Since a pick changes the current project immediately, Cancel has real work to do: name, both
// directories, title and working directory must all return to beta. A pick that is cancelled must
// also leave the preferences unmarked, or the user would be told of changes that no longer exist.
TEST_F(ProjectsWorld, CancelAfterPickingPutsTheProjectTitleAndDirectoryBack) {
    // The Cancel button, the Escape key and the window's Close all cancel.
    const std::function<void(Dialog&)> cancels[] = {
        [](Dialog& d) { d.click(IDCANCEL); },
        [](Dialog& d) { d.key(ProjectCombo, VK_ESCAPE); },
        [](Dialog& d) { d.close(); },
    };
    for (const auto& cancel : cancels) {
        // The table is defined afresh for each way of cancelling, so a failed restore in one round
        // does not carry into the next.
        Define({Project("alpha"), Project("beta")}, "beta");
        Ui ui;
        int result = OpenProjects([&](Dialog& d) {
            d.select(ProjectCombo, "alpha");
            EnterDirectory("c:\\alpha");  // as a nested dialog's browsing might leave it
            cancel(d);
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(CurrentProject, "beta");
        EXPECT_EQ(CurrentWorkDir, "c:\\beta");
        EXPECT_EQ(CurrentRcsDir, "c:\\beta\\rcs");
        EXPECT_EQ(Cwd(), "c:\\beta");
        EXPECT_EQ(Title(), "Quillmark - [beta]");
        EXPECT_FALSE(PreferencesDirty);
    }
}

TEST_F(ProjectsWorld, DeleteAsksOnlyWhileConfirmDelIsOn) {
    struct Case {
        int confirmDel;
        int answer;  // 0: no question expected
        bool deleted;
    };
    // With ConfirmDel 1, IDNO keeps both projects and IDYES leaves only beta; with ConfirmDel 0
    // the deletion goes ahead with no box, so the answer is 0 and no message handler is
    // registered.
    for (const Case& c : {Case{1, IDNO, false}, Case{1, IDYES, true}, Case{0, 0, true}}) {
        SCOPED_TRACE("ConfirmDel " + std::to_string(c.confirmDel) + " answer " +
                     std::to_string(c.answer));
        Define({Project("alpha"), Project("beta")}, "alpha");
        Settings.ConfirmDel = static_cast<std::int16_t>(c.confirmDel);
        Ui ui;
        if (c.answer) ui.onMessage("Delete project: 'alpha'?", c.answer);
        OpenProjects([&](Dialog& d) {
            d.click(DeleteButton);
            if (c.deleted) {
                // Deleting the current project moves the selection and the shown directories to
                // the remaining one straight away, and OK then makes beta current.
                EXPECT_EQ(d.items(ProjectCombo), Items{"beta"});
                EXPECT_EQ(d.selected(ProjectCombo), "beta");
                EXPECT_EQ(d.text(ShownWorkDir), "c:\\beta");
                EXPECT_EQ(d.text(ShownRcsDir), "c:\\beta\\rcs");
            } else {
                EXPECT_EQ(d.items(ProjectCombo), (Items{"alpha", "beta"}));
                EXPECT_EQ(d.selected(ProjectCombo), "alpha");
            }
            d.click(IDOK);
        });
        EXPECT_EQ(ProjectExists("alpha"), !c.deleted);
        EXPECT_EQ(ProjectCount(), c.deleted ? 1 : 2);
        EXPECT_EQ(CurrentProject, c.deleted ? "beta" : "alpha");
        // Stops here on a wrong count, because the block below indexes the first message.
        ASSERT_EQ(ui.messages().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(ui.messages()[0].caption, "Delete RCS project");
            EXPECT_EQ(ui.messages()[0].type, MB_YESNO | MB_ICONQUESTION);
        }
    }
}

TEST_F(ProjectsWorld, DeletingTheLastProjectLeavesNoCurrentProject) {
    Define({Project("alpha")}, "alpha");
    Settings.ConfirmDel = 0;
    Ui ui;
    OpenProjects([&](Dialog& d) {
        d.click(DeleteButton);
        EXPECT_TRUE(d.items(ProjectCombo).empty());
        EXPECT_FALSE(d.enabled(DeleteButton));
        EXPECT_FALSE(d.enabled(ModifyButton));
        // With no project left, both directory fields fall back to the root instead of keeping the
        // deleted project's paths.
        EXPECT_EQ(d.text(ShownWorkDir), "c:\\");
        EXPECT_EQ(d.text(ShownRcsDir), "c:\\");
        d.click(IDOK);
    });
    EXPECT_EQ(ProjectCount(), 0);
    EXPECT_EQ(CurrentProject, "");
    EXPECT_EQ(CurrentWorkDir, "c:\\");
    EXPECT_EQ(Title(), "Quillmark - []");

    // An empty table must survive a save and a load: the deleted project must not come back from a
    // leftover Project1 entry, and the empty current name must not stop the load from ending in
    // c:\.
    SaveSettings(SettingsFileName, ProjectTable);
    EXPECT_EQ(Key("CurrProject"), "");
    EXPECT_EQ(Key("Project1"), "");
    LoadSettings(SettingsFileName, ProjectTable, ProjectsMode);
    LoadSettings(SettingsFileName, ProjectTable, PreferencesMode);
    EXPECT_EQ(ProjectCount(), 0);
    EXPECT_EQ(CurrentProject, "");
    EXPECT_EQ(Cwd(), "c:\\");
}

TEST_F(ProjectsWorld, AddingTheFirstProjectEnablesDeleteAndModify) {
    // The directories have to exist before the dialog opens, because the helper finds them by
    // double-clicking their names in the browse list.
    MakeDir("alpha/rcs");
    Define({}, "");
    Ui ui;
    ui.onDialog("AddProject", EnterNewProject("alpha", "alpha"));
    int result = OpenProjects([&](Dialog& d) {
        EXPECT_FALSE(d.enabled(DeleteButton));
        EXPECT_FALSE(d.enabled(ModifyButton));
        // The click runs the whole nested dialog before it comes back, so the next lines already
        // see the new project selected and the buttons enabled.
        d.click(AddButton);
        EXPECT_EQ(d.items(ProjectCombo), Items{"alpha"});
        EXPECT_EQ(d.selected(ProjectCombo), "alpha");
        EXPECT_TRUE(d.enabled(DeleteButton));
        EXPECT_TRUE(d.enabled(ModifyButton));
        EXPECT_EQ(d.text(ShownWorkDir), "c:\\alpha");
        EXPECT_EQ(d.text(ShownRcsDir), "c:\\alpha\\rcs");
        d.click(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(FindProjectWorkDir("alpha"), "c:\\alpha");
    EXPECT_EQ(FindProjectRcsDir("alpha"), "c:\\alpha\\rcs");
    // The helper never touches the file spec choice, so the project gets the mode a new one starts
    // with.
    EXPECT_EQ(FindProjectMode("alpha"), SpecIgnored);
    EXPECT_EQ(CurrentProject, "alpha");
    EXPECT_EQ(Title(), "Quillmark - [alpha]");
}

// The three names cover keeping the name, changing only its case, and changing it fully. Names are
// compared without regard to case when duplicates are refused, so "alpha" and "ALPHA" both match
// the very record being modified; that match must not count as a duplicate, and the new spelling
// must be the one stored.
TEST_F(ProjectsWorld, ModifyKeepingOrChangingTheNameReplacesTheOnlyProject) {
    for (const char* newName : {"alpha", "ALPHA", "gamma"}) {
        SCOPED_TRACE(newName);
        Define({Project("alpha", "153,*.c,*.h")}, "alpha");
        Settings.ConfirmDel = 1;  // the replaced record is removed without a question
        Ui ui;
        ui.onDialog("AddProject", [&](Dialog& add) {
            EXPECT_EQ(add.caption(), "Modify Project");
            EXPECT_EQ(add.text(NameEdit), "alpha");
            EXPECT_TRUE(add.checked(IncludeButton));
            EXPECT_EQ(add.text(SpecsEdit), "*.c,*.h");
            // Builds the handler and calls it at once on the dialog already open, after the old
            // values have been checked.
            RenameTo(newName)(add);
        });
        OpenProjects([&](Dialog& d) {
            d.click(ModifyButton);
            EXPECT_EQ(d.items(ProjectCombo), Items{newName});
            EXPECT_EQ(d.selected(ProjectCombo), newName);
            EXPECT_TRUE(d.enabled(DeleteButton));
            EXPECT_TRUE(d.enabled(ModifyButton));
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.messages().empty());
        // One record, not two: the modified project takes the place of the old one, and the
        // directories, mode and specs that were not edited carry over to it.
        ASSERT_EQ(ProjectCount(), 1);
        EXPECT_EQ(ProjectTable.Projects[0].Name, newName);
        EXPECT_EQ(ProjectTable.Projects[0].WorkDir, "c:\\alpha");
        EXPECT_EQ(ProjectTable.Projects[0].RcsDir, "c:\\alpha\\rcs");
        EXPECT_EQ(ProjectTable.Projects[0].Mode, SpecInclude);
        EXPECT_EQ(ProjectTable.Projects[0].FileSpecs, "*.c,*.h");
        EXPECT_EQ(CurrentProject, newName);
        EXPECT_EQ(Title(), std::string("Quillmark - [") + newName + "]");
    }
}

TEST_F(ProjectsWorld, ANameAlreadyInUseIsRefusedByAddAndModify) {
    for (int button : {AddButton, ModifyButton}) {
        SCOPED_TRACE(button);
        MakeDir("gamma/rcs");
        Define({Project("alpha"), Project("beta")}, "alpha");
        Ui ui;
        // Add uses the unused directory gamma, so the name alone collides; "BETA" against "beta"
        // also shows that case does not make a name different.
        ui.onDialog("AddProject", button == AddButton ? EnterNewProject("BETA", "gamma")
                                                        : RenameTo("BETA"));
        ui.onMessage("Project BETA already defined.");
        OpenProjects([&](Dialog& d) {
            d.click(button);
            EXPECT_EQ(d.items(ProjectCombo), (Items{"alpha", "beta"}));
            EXPECT_EQ(d.selected(ProjectCombo), "alpha");
            EXPECT_EQ(d.text(ShownWorkDir), "c:\\alpha");
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.scriptDone());
        ASSERT_EQ(ui.messages().size(), 1u);
        // Icon values share bits (the exclamation value contains the question mark's), so the
        // whole icon field is masked out and compared instead of testing a single flag.
        EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(ProjectCount(), 2);
        // A refused Modify must leave alpha in place, so the old record cannot be dropped before
        // the new name is accepted. A refused Add must leave beta on c:\beta, not c:\gamma.
        EXPECT_EQ(FindProjectWorkDir("alpha"), "c:\\alpha");
        EXPECT_EQ(FindProjectWorkDir("beta"), "c:\\beta");
        EXPECT_EQ(CurrentProject, "alpha");
    }
}

TEST_F(ProjectsWorld, AFullTableRefusesAddButStillModifies) {
    std::vector<std::string> lines{Project("p00")};
    // Project p00 is already in the list, so the loop adds p01 to p63 to reach the limit of 64.
    // The padding switches at ten: 9 gives p09 and 10 gives p10.
    for (int n = 1; n < MaxProjects; ++n) {
        std::string name = (n < 10 ? "p0" : "p") + std::to_string(n);
        lines.push_back(name + ",c:\\" + name + ",c:\\" + name + "\\rcs,154,^");
    }
    Define(lines, "p00");
    ASSERT_EQ(ProjectCount(), MaxProjects);
    Ui ui;
    ui.onMessage("64 projects already defined. You must delete a project in order to add a new one.");
    // Only one AddProject handler is scripted and it is meant for Modify. If Add opened the dialog
    // in spite of the full table, it would use the handler up.
    ui.onDialog("AddProject", RenameTo("renamed"));
    OpenProjects([&](Dialog& d) {
        d.click(AddButton);  // no dialog opens
        d.click(ModifyButton);
        EXPECT_EQ(d.selected(ProjectCombo), "renamed");
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(ui.messages().at(0).type & MB_ICONMASK, MB_ICONEXCLAMATION);
    // Modify swaps one record for another, so it has to work at the limit without needing a free
    // 65th place.
    EXPECT_EQ(ProjectCount(), MaxProjects);
    EXPECT_TRUE(ProjectExists("renamed"));
    EXPECT_FALSE(ProjectExists("p00"));
}

TEST_F(ProjectsWorld, AddThenCancelRestoresTableTitleAndDirectory) {
    MakeDir("beta/rcs");
    Define({Project("alpha")}, "alpha");
    Ui ui;
    ui.onDialog("AddProject", EnterNewProject("beta", "beta"));
    int result = OpenProjects([&](Dialog& d) {
        d.click(AddButton);
        // Accepting the nested dialog already puts beta in the table and makes it current, so the
        // outer Cancel has to undo both.
        EXPECT_EQ(CurrentProject, "beta");
        EXPECT_EQ(Cwd(), "c:\\alpha");  // the Add/Modify dialog came back to it
        d.click(IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ProjectCount(), 1);
    EXPECT_FALSE(ProjectExists("beta"));
    EXPECT_EQ(CurrentProject, "alpha");
    EXPECT_EQ(CurrentWorkDir, "c:\\alpha");
    EXPECT_EQ(CurrentRcsDir, "c:\\alpha\\rcs");
    EXPECT_EQ(Cwd(), "c:\\alpha");
    EXPECT_EQ(Title(), "Quillmark - [alpha]");
    EXPECT_TRUE(PreferencesDirty);  // set by the accepted Add/Modify dialog
}

// Cancel takes the table back to its last saved state, not to its state when the dialog opened.
// The first dialog deletes alpha and is accepted, the second changes nothing, yet cancelling the
// second brings alpha back. The current project follows the other rule and stays beta.
TEST_F(ProjectsWorld, ACancelAlsoLosesChangesAcceptedEarlierButNotSaved) {
    Define({Project("alpha"), Project("beta")}, "alpha");
    Settings.ConfirmDel = 0;
    Ui ui;
    OpenProjects([](Dialog& d) {
        d.click(DeleteButton);
        d.click(IDOK);
    });
    ASSERT_FALSE(ProjectExists("alpha"));
    OpenProjects([](Dialog& d) {
        EXPECT_EQ(d.items(ProjectCombo), Items{"beta"});
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ProjectExists("alpha"));
    EXPECT_EQ(ProjectCount(), 2);
    EXPECT_EQ(CurrentProject, "beta");  // what was current when it opened
}

TEST_F(ProjectsWorld, ACurrentNameOutsideTheTableSelectsNothing) {
    // "al" begins "alpha" but names no project: nothing is shown, and Delete
    // and Modify leave the table alone.
    Define({Project("alpha")}, "al");
    // With the question switched off, a Delete that matched on the prefix would remove alpha
    // silently, so finding alpha afterwards proves that nothing was matched.
    Settings.ConfirmDel = 0;
    Ui ui;
    OpenProjects([](Dialog& d) {
        EXPECT_EQ(d.selected(ProjectCombo), "");
        d.click(DeleteButton);
        // No AddProject handler is scripted, since Modify has no selected project to open the
        // dialog on.
        d.click(ModifyButton);
        EXPECT_EQ(d.items(ProjectCombo), Items{"alpha"});
        d.click(IDOK);
    });
    EXPECT_TRUE(ProjectExists("alpha"));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ProjectsWorld, HelpInBothDialogsShowsTheProjectsTopic) {
    Define({Project("alpha")}, "alpha");
    Ui ui;
    ui.onDialog("AddProject", [](Dialog& add) {
        add.click(IDHELP);
        EXPECT_TRUE(HelpViewerOpen());
        EXPECT_EQ(HelpViewerTopicTitle(), "Projects");
        WinHelp(add.hwnd(), HelpFileName, HELP_QUIT, 0);
        add.click(IDCANCEL);
    });
    OpenProjects([](Dialog& d) {
        d.click(IDHELP);
        EXPECT_TRUE(HelpViewerOpen());
        EXPECT_EQ(HelpViewerTopicTitle(), "Projects");
        // Closes the viewer before Modify is clicked, so the open check inside the nested dialog
        // can be met only by that dialog's own Help button.
        WinHelp(d.hwnd(), HelpFileName, HELP_QUIT, 0);
        EXPECT_FALSE(HelpViewerOpen());
        d.click(ModifyButton);
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
}

// An RCS directory at or below a directory holding "CVSROOT" is a CVS
// repository's: making its project current says once per repository, in
// an information box, that the program's locks and check-ins bypass CVS,
// and the project stays current. Other projects, and Cancel, say nothing.
TEST_F(ProjectsWorld, ACvsRepositoryIsToldOfOnceWhenItsProjectIsMadeCurrent) {
    // Three separate repositories are needed because each is announced once: one for the repeat,
    // one for the link and one for the cancelled pick.
    for (const char* repository : {"cvs", "cvs2", "cvs3"}) MakeDir(std::string(repository) + "/CVSROOT");
    MakeDir("cvs/mod/sub/deeper");
    MakeDir("cvs2/other");
    MakeDir("cvs3/late");
    MakeDir("linked");
    // Nothing in the path c:\linked\rcs has a CVSROOT beside it; only following the link to
    // cvs2\other leads to one, so the search must work on the resolved directory.
    std::filesystem::create_directory_symlink(HostPath("cvs2/other"), HostPath("linked/rcs"));
    // Apart from linked, the projects share the working directory c:\plain, so the box can depend
    // only on the RCS directory.
    Define({Project("plain"), "mod,c:\\plain,c:\\cvs\\mod,154,^",
            "deep,c:\\plain,c:\\cvs\\mod\\sub\\deeper,154,^", "linked,c:\\linked,c:\\linked\\rcs,154,^",
            "late,c:\\plain,c:\\cvs3\\late,154,^"},
           "plain");
    // The steps depend on their order, because what has been told is remembered from one dialog to
    // the next. For deep, the search climbs from c:\cvs\mod\sub\deeper to c:\cvs, which mod has
    // already announced. The last step returns to mod after two other repositories, so remembering
    // only the latest one would not be enough.
    struct Step {
        const char* pick;
        bool ok;
        const char* repository;  // the one the box names, or none
    } const steps[] = {
        {"mod", true, "C:\\cvs"},   {"deep", true, nullptr},           // the same repository
        {"linked", true, "C:\\cvs2"}, {"plain", true, nullptr},
        {"late", false, nullptr},    {"late", true, "C:\\cvs3"},     // Cancel made it not current
        {"mod", true, nullptr},      // told already in this run
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.pick) + (step.ok ? " OK" : " Cancel"));
        // A new Ui for each step starts with no messages, so the count below belongs to this step
        // alone.
        Ui ui;
        if (step.repository) ui.onMessage("CVS repository");
        OpenProjects([&](Dialog& d) {
            d.select(ProjectCombo, step.pick);
            d.click(step.ok ? IDOK : IDCANCEL);
        });
        EXPECT_TRUE(ui.scriptDone());
        ASSERT_EQ(ui.messages().size(), step.repository ? 1u : 0u);
        if (step.repository) {
            const testdriver::MessageSeen& box = ui.messages()[0];
            EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONASTERISK);
            // MB_OK is zero and cannot be tested as a flag, so the button field is masked out and
            // compared whole.
            EXPECT_EQ(box.type & MB_TYPEMASK, MB_OK);
            EXPECT_NE(box.text.find("project " + std::string(step.pick) + " "), std::string::npos) << box.text;
            // The closing parenthesis makes the match exact: "(C:\cvs)" is not found in a text
            // that names "(C:\cvs2)".
            EXPECT_NE(box.text.find(std::string("(") + step.repository + ")"), std::string::npos) << box.text;
            EXPECT_NE(box.text.find("bypass CVS"), std::string::npos) << box.text;
        }
        // The fixed "plain" works because the one cancelled step comes right after plain was
        // accepted; a cancelled step placed elsewhere would need the project accepted before it.
        EXPECT_EQ(CurrentProject, step.ok ? step.pick : "plain");
    }
}
