// The Add/Modify project dialog on real directories and drives.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "preferences/project_dialog.h"
#include "settings/settings_file.h"
#include "tests/support/projects_fixture.h"

namespace {

// Works the dialog through its controls on directories made under a mapped drive, and judges it by
// what it leaves behind. EditedProject is both input and output: a test fills it, opens the dialog
// with a handler that clicks and types, then looks at the result code, the record, the messages or
// the current directory. Expected messages are queued before the dialog opens, in the order they
// will come up. Browsing acts on the directory of the selected mode, working or RCS, so the order
// of mode clicks and list clicks decides which of the two changes.
bool Contains(const Items& items, const std::string& item) {
    for (const std::string& i : items)
        if (i == item) return true;
    return false;
}

// Permissions bind the super-user only while it acts as another user: the
// test's directories are opened to all, and the effective user becomes
// "nobody" until the end of the scope.
class AsOrdinaryUser {
public:
    // Does nothing for a run that is not by the super-user, since permissions bind there already.
    explicit AsOrdinaryUser(const std::vector<std::string>& openPaths) {
        if (geteuid() != 0) return;
        // The paths are opened before the switch, as the new user could neither change their
        // permissions nor pass through closed ones.
        for (const std::string& path : openPaths)
            std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::group_exec |
                                                   std::filesystem::perms::others_read |
                                                   std::filesystem::perms::others_exec);
        // Only the effective user changes; the real one stays 0, which is what lets the destructor
        // switch back.
        switched_ = seteuid(65534) == 0;
    }
    ~AsOrdinaryUser() {
        if (switched_) {
            EXPECT_EQ(seteuid(0), 0);
        }
    }

private:
    bool switched_ = false;
};

// Both directories start at the root and the name is empty, so a test has to type a name before OK
// can succeed.
ProjectRecord NewProject() { return ProjectRecord{"", "c:\\", "c:\\", SpecIgnored, ""}; }

}  // namespace

TEST_F(ProjectsWorld, ANewProjectBrowsesTheRootWithTheListUnused) {
    MakeDir("alpha");
    // The drive is mapped before the dialog opens, so that its entry is in the list from the
    // start.
    drives_.mapDrive('d');
    EditedProject = NewProject();
    Ui ui;
    int result = OpenAddProject([&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Add Project");
        EXPECT_EQ(d.text(NameEdit), "");
        EXPECT_EQ(d.text(BrowseText), "c:\\");
        Items entries = d.items(BrowseList);
        EXPECT_TRUE(Contains(entries, "[alpha]"));
        EXPECT_TRUE(Contains(entries, "[-c-]"));
        EXPECT_TRUE(Contains(entries, "[-d-]"));
        // A root has no parent to go up to.
        EXPECT_FALSE(Contains(entries, "[..]"));
        EXPECT_TRUE(d.checked(WorkDirButton));
        EXPECT_FALSE(d.checked(RcsDirButton));
        EXPECT_FALSE(d.enabled(CreateButton));
        EXPECT_TRUE(d.checked(IgnoreButton));
        EXPECT_FALSE(d.enabled(SpecsEdit));

        // The mode buttons are one group and the list edit follows them at once.
        struct Step {
            int button;
            bool specsEnabled;
        };
        // Ignore comes between the two other modes, so each step that enables the edit starts from
        // a disabled one.
        for (Step step : {Step{ExcludeButton, true}, Step{IgnoreButton, false},
                          Step{IncludeButton, true}, Step{IgnoreButton, false}}) {
            SCOPED_TRACE(step.button);
            d.click(step.button);
            // All three buttons are looked at after each click, which shows that exactly one is
            // checked.
            for (int button : {ExcludeButton, IncludeButton, IgnoreButton})
                EXPECT_EQ(d.checked(button), button == step.button);
            EXPECT_EQ(d.enabled(SpecsEdit), step.specsEnabled);
        }

        d.click(RcsDirButton);
        EXPECT_TRUE(d.checked(RcsDirButton));
        EXPECT_FALSE(d.checked(WorkDirButton));
        EXPECT_TRUE(d.enabled(CreateButton));
        // Create belongs to the RCS mode only, so going back to the working directory disables it
        // again.
        d.click(WorkDirButton);
        EXPECT_FALSE(d.enabled(CreateButton));
        d.click(IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(PreferencesDirty);
}

TEST_F(ProjectsWorld, TheFileSpecListIsTrimmedAndAnEmptyOneIsNotUsed) {
    struct Case {
        int button;
        const char* typed;  // nullptr: the list is left as it came in
        WORD mode;
        const char* specs;
    };
    // A list that is blank after trimming turns the mode into SpecIgnored whatever button was
    // clicked. The last row is the reverse: Ignore is chosen, yet the list "*.c" stays in the
    // record for later use.
    const Case cases[] = {
        {IncludeButton, "     ", SpecIgnored, ""},
        {ExcludeButton, "", SpecIgnored, ""},
        {IncludeButton, "  *.c,*.h  ", SpecInclude, "*.c,*.h"},
        {ExcludeButton, "*.OBJ", SpecExclude, "*.obj"},  // the edit keeps lower case
        {IgnoreButton, nullptr, SpecIgnored, "*.c"},
    };
    std::string work = MakeDir("alpha");
    std::string rcs = MakeDir("alpha/rcs");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(untouched)");
        // Each case starts from Exclude with "*.c", so a result of SpecIgnored or an empty list
        // can only come from the dialog.
        EditedProject = ProjectRecord{"alpha", work, rcs, SpecExclude, "*.c"};
        Ui ui;
        int result = OpenAddProject([&](Dialog& d) {
            // The button comes first because the list edit takes part only in the Exclude and
            // Include modes.
            d.click(c.button);
            // An empty string and nullptr differ here: the first empties the edit, the second does
            // not touch it.
            if (c.typed) {
                d.clear(SpecsEdit);
                d.type(SpecsEdit, c.typed);
            }
            d.click(IDOK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(EditedProject.Mode, c.mode);
        EXPECT_EQ(EditedProject.FileSpecs, c.specs);
        EXPECT_TRUE(ui.messages().empty());
    }
}

TEST_F(ProjectsWorld, OnlyTheBrowsedDirectoryIsTakenFromTheDisplay) {
    std::string work = MakeDir("alpha");
    MakeDir("alpha/src");
    std::string rcs = MakeDir("alpha/rcs");
    EditedProject = ProjectRecord{"alpha", work, rcs, SpecIgnored, ""};
    Ui ui;
    OpenAddProject([&](Dialog& d) {
        EXPECT_EQ(d.text(BrowseText), "c:\\alpha");
        // The working directory is the selected mode at opening, so this moves the working
        // directory and not the RCS one.
        d.doubleClick(BrowseList, "[src]");
        EXPECT_EQ(d.text(BrowseText), "c:\\alpha\\src");
        d.click(WorkDirButton);  // already selected: stores the working directory
        EXPECT_EQ(d.text(BrowseText), "c:\\alpha\\src");
        // Switching stores c:\alpha\src as the working directory before the display turns to the
        // RCS directory.
        d.click(RcsDirButton);
        EXPECT_EQ(d.text(BrowseText), "c:\\alpha\\rcs");
        // OK takes the display for the RCS directory alone; the working directory keeps what the
        // switch stored, although the display no longer shows it.
        d.click(IDOK);
    });
    EXPECT_EQ(EditedProject.WorkDir, "c:\\alpha\\src");
    EXPECT_EQ(EditedProject.RcsDir, "c:\\alpha\\rcs");
}

TEST_F(ProjectsWorld, CreateMakesAndEntersRcsButNotInsideOne) {
    std::string work = MakeDir("beta");
    EditedProject = ProjectRecord{"beta", work, "c:\\", SpecIgnored, ""};
    Ui ui;
    // Queued in the order of the clicks below: first the one inside rcs, then the one beside it.
    ui.onMessage("Cannot create RCS directory within an RCS directory.");
    ui.onMessage("RCS directory already exists.");
    int result = OpenAddProject([&](Dialog& d) {
        // Needed first, since Create is disabled while the working directory is selected.
        d.click(RcsDirButton);
        EXPECT_EQ(d.text(BrowseText), "c:\\");
        d.doubleClick(BrowseList, "[beta]");
        d.click(CreateButton);
        EXPECT_EQ(d.text(BrowseText), "c:\\beta\\rcs");
        EXPECT_TRUE(std::filesystem::is_directory(HostPath("beta/rcs")));
        // The process's current directory moves along with the display.
        EXPECT_EQ(Cwd(), "c:\\beta\\rcs");

        d.click(CreateButton);  // inside "\rcs": refused, nothing made
        EXPECT_FALSE(std::filesystem::exists(HostPath("beta/rcs/rcs")));
        // Back in c:\beta, where the first Create has left its rcs directory; the refusal must not
        // move the display.
        d.doubleClick(BrowseList, "[..]");
        d.click(CreateButton);  // "rcs" is there already
        EXPECT_EQ(d.text(BrowseText), "c:\\beta");
        d.doubleClick(BrowseList, "[rcs]");
        d.click(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(ui.scriptDone());
    for (const auto& message : ui.messages())
        EXPECT_EQ(message.type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(EditedProject.RcsDir, "c:\\beta\\rcs");
    // Browsing in RCS mode has left the working directory as it came in.
    EXPECT_EQ(EditedProject.WorkDir, "c:\\beta");
}

TEST_F(ProjectsWorld, OkRefusesAMissingOrUnsafeName) {
    MakeDir("alpha/rcs");
    EditedProject = NewProject();
    struct Refusal {
        const char* name;
        const char* message;
        int focus;
    };
    const Refusal refusals[] = {
        {"", "Project required.", NameEdit},
        {"   ", "Project required.", NameEdit},
        {"a,b", "Project name cannot contain a comma.", NameEdit},
    };
    Ui ui;
    for (const Refusal& r : refusals) ui.onMessage(r.message);
    // One dialog takes all three refusals and then a good name, so a refusal must leave it fully
    // usable.
    int result = OpenAddProject([&](Dialog& d) {
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(r.name);
            d.clear(NameEdit);
            d.type(NameEdit, r.name);
            d.click(IDOK);
            EXPECT_TRUE(d.isOpen());
            EXPECT_TRUE(d.hasFocus(r.focus));
        }
        d.clear(NameEdit);
        // The blanks around the name are dropped, so "  alpha " is stored as "alpha".
        d.type(NameEdit, "  alpha ");
        // Only the working directory moves; the RCS directory stays at the root, so the two differ
        // and OK has no reason to refuse them.
        d.doubleClick(BrowseList, "[alpha]");
        d.click(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(EditedProject.Name, "alpha");
    EXPECT_EQ(EditedProject.WorkDir, "c:\\alpha");
    EXPECT_EQ(EditedProject.RcsDir, "c:\\");
    EXPECT_TRUE(PreferencesDirty);
}

// One directory serves as both where its RCS files lie beside their
// working files as ",v" files (or will, once there are any); an RCS file of
// the bare-name layout has its working file's own name and cannot.
TEST_F(ProjectsWorld, OneDirectoryServesAsBothUnlessItHoldsBareNamedRcsFiles) {
    // The opening of an RCS file as a tool writes it. The cases vary it: blanks in place of the
    // tab, and "head;" with no revision, still count as RCS files. "header" and a "head" with no
    // semicolon are plain text.
    const std::string rcsText = "head\t1.1;\naccess;\nsymbols;\nlocks; strict;\n";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        bool throughLink;  // the RCS directory named by a link to the working directory
        bool accepted;
    } const cases[] = {
        {"no files yet", {}, false, true},
        {"working files and their ,v files", {{"main.c", "int main;\n"}, {"main.c,v", rcsText}}, false, true},
        {"a text that only begins like one", {{"notes", "header\n"}, {"head", "head"}}, false, true},
        {"a bare-named RCS file", {{"main.c", rcsText}}, false, false},
        {"one of the padded classic layout", {{"main.c", "head     1.12;\n"}}, false, false},
        {"one of no revisions", {{"empty.c", "head;\n"}}, false, false},
        {"a bare-named RCS file, the directory through a link", {{"main.c", rcsText}}, true, false},
    };
    // The number gives every case a directory of its own, so files of earlier cases cannot affect
    // later ones.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "both" + std::to_string(n++);
        const std::string dir = MakeDir(name);
        for (const auto& [file, text] : c.files) std::ofstream(HostPath(name + "/" + file)) << text;
        // Never read as a file: a FIFO would hang the reader.
        ASSERT_EQ(mkfifo(HostPath(name + "/fifo").c_str(), 0644), 0);
        std::string rcsDir = dir;
        // The link has a different name for the same directory, so comparing the two paths as text
        // would not find the clash.
        if (c.throughLink) {
            std::filesystem::create_directory_symlink(HostPath(name), HostPath(name + "-link"));
            rcsDir += "-link";
        }
        // The directories were made on the host behind the emulated drive, so names remembered
        // from before are dropped.
        DosFlushDirectoryCache();
        EditedProject = ProjectRecord{"p", dir, rcsDir, SpecIgnored, ""};
        Ui ui;
        if (!c.accepted) ui.onMessage("Working and RCS directories must be different.");
        int result = OpenAddProject([&](Dialog& d) {
            d.click(IDOK);
            // An accepted OK has closed the dialog, so there are no controls left to look at.
            if (c.accepted) return;
            EXPECT_TRUE(d.isOpen());
            EXPECT_TRUE(d.hasFocus(RcsDirButton));
            // After the refusal the dialog is still open and has to be ended, which gives the
            // result 0.
            d.click(IDCANCEL);
        });
        EXPECT_EQ(result, c.accepted ? 1 : 0);
        EXPECT_TRUE(ui.scriptDone());
        if (c.accepted) {
            EXPECT_EQ(EditedProject.WorkDir, dir);
            EXPECT_EQ(EditedProject.RcsDir, rcsDir);
        }
    }
}

TEST_F(ProjectsWorld, OkAndCancelReturnToTheDirectoryCurrentAtOpening) {
    MakeDir("alpha/rcs");
    MakeDir("gamma");
    drives_.mapDrive('d');
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        // Set again for each button, to a directory that neither the record nor the browsing below
        // uses.
        EnterDirectory("c:\\gamma");
        EditedProject = NewProject();
        Ui ui;
        int result = OpenAddProject([&](Dialog& d) {
            d.type(NameEdit, "alpha");
            d.doubleClick(BrowseList, "[-d-]");
            EXPECT_EQ(d.text(BrowseText), "d:\\");
            d.click(RcsDirButton);
            d.doubleClick(BrowseList, "[alpha]");
            d.doubleClick(BrowseList, "[rcs]");
            // Shows that the current directory really has moved, without which the return checked
            // after closing would prove nothing.
            EXPECT_EQ(Cwd(), "c:\\alpha\\rcs");
            d.click(button);
        });
        EXPECT_EQ(result, button == IDOK ? 1 : 0);
        EXPECT_EQ(Cwd(), "c:\\gamma");
        if (button == IDOK) {
            EXPECT_EQ(EditedProject.WorkDir, "d:\\");
            EXPECT_EQ(EditedProject.RcsDir, "c:\\alpha\\rcs");
        }
    }
}

TEST_F(ProjectsWorld, DirectoriesThatAreGoneFallBackToARoot) {
    std::string work = MakeDir("alpha");
    drives_.mapDrive('d');
    struct Case {
        const char* workDir;
        const char* rcsDir;
        const char* shownFirst;
        const char* shownForRcs;
    };
    // The fallback is the root of the directory's own drive if that drive is mapped, so
    // d:\gone\deeper shows d:\. An unmapped drive or an empty path shows c:\. Each directory falls
    // back by itself: in the second row the RCS directory is still there and is shown as it is.
    const Case cases[] = {
        {"c:\\gone", "c:\\gone\\rcs", "c:\\", "c:\\"},
        {"d:\\gone\\deeper", "c:\\alpha", "d:\\", "c:\\alpha"},
        {"c:\\alpha", "q:\\unmapped", "c:\\alpha", "c:\\"},
        {"", "", "c:\\", "c:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workDir);
        EditedProject = ProjectRecord{"alpha", c.workDir, c.rcsDir, SpecIgnored, ""};
        Ui ui;
        OpenAddProject([&](Dialog& d) {
            EXPECT_EQ(d.text(BrowseText), c.shownFirst);
            // The root is really listed, not just named, so the user can browse on from it.
            EXPECT_FALSE(d.items(BrowseList).empty());
            d.click(RcsDirButton);
            EXPECT_EQ(d.text(BrowseText), c.shownForRcs);
            d.click(IDCANCEL);
        });
        EXPECT_TRUE(ui.messages().empty());
    }
}

TEST_F(ProjectsWorld, DirectoriesThatAreAwayAreKeptUntilTheUserBrowses) {
    // The drive of both directories is not there (a disk not mounted): the
    // root shown instead is stored only when the user acts on it.
    MakeDir("alpha");
    struct Case {
        const char* label;
        std::function<void(Dialog&)> act;
        const char* workDir;
        const char* rcsDir;
    };
    // Only the directory the user acted on is replaced. Entering alpha changes the working
    // directory and leaves q:\src\rcs; creating rcs changes the RCS directory to c:\rcs and leaves
    // q:\src. Switching back and forth shows the root twice and changes neither.
    const Case cases[] = {
        {"switching modes only",
         [](Dialog& d) {
             d.click(RcsDirButton);
             d.click(WorkDirButton);
         },
         "q:\\src", "q:\\src\\rcs"},
        {"entering a directory", [](Dialog& d) { d.doubleClick(BrowseList, "[alpha]"); },
         "c:\\alpha", "q:\\src\\rcs"},
        {"creating rcs",
         [](Dialog& d) {
             d.click(RcsDirButton);
             d.click(CreateButton);
         },
         "q:\\src", "c:\\rcs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EditedProject = ProjectRecord{"alpha", "q:\\src", "q:\\src\\rcs", SpecIgnored, ""};
        Ui ui;
        int result = OpenAddProject([&](Dialog& d) {
            // Drive q is not mapped, so the root of c stands in for it.
            EXPECT_EQ(d.text(BrowseText), "c:\\");
            c.act(d);
            d.click(IDOK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_EQ(EditedProject.WorkDir, c.workDir);
        EXPECT_EQ(EditedProject.RcsDir, c.rcsDir);
    }
}

TEST_F(ProjectsWorld, ADirectoryRemovedWhileBrowsedIsLeftSafely) {
    MakeDir("alpha/sub");
    EditedProject = NewProject();
    Ui ui;
    OpenAddProject([&](Dialog& d) {
        // Lists the content of alpha, so that "[sub]" is still on show when its directory goes.
        d.doubleClick(BrowseList, "[alpha]");
        std::filesystem::remove_all(HostPath("alpha"));
        // Without this the dialog could go on working from remembered names and not meet the
        // removal.
        DosFlushDirectoryCache();
        d.doubleClick(BrowseList, "[sub]");  // gone: the dialog stays usable
        EXPECT_FALSE(d.text(BrowseText).empty());
        // The RCS directory is the root, which still exists, so the display gets back to a known
        // place.
        d.click(RcsDirButton);
        EXPECT_EQ(d.text(BrowseText), "c:\\");
        d.click(IDCANCEL);
    });
    EXPECT_EQ(Cwd(), "c:\\");
}

TEST_F(ProjectsWorld, AnUnreadableDirectoryNeitherHangsNorCrashes) {
    struct Case {
        const char* dir;
        std::filesystem::perms perms;
    };
    const Case cases[] = {
        {"locked", std::filesystem::perms::none},          // neither entered nor listed
        {"unlisted", std::filesystem::perms::owner_exec},  // entered, not listed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        MakeDir(std::string(c.dir) + "/inner");
        std::filesystem::permissions(HostPath(c.dir), c.perms);
        EditedProject = NewProject();
        Ui ui;
        {
            // Made after the permissions are set and gone before they are put back, because both
            // changes need the rights of the directory's owner.
            AsOrdinaryUser user({drives_.root(), drives_.home()});
            OpenAddProject([&](Dialog& d) {
                d.doubleClick(BrowseList, std::string("[") + c.dir + "]");
                // The failed entry leaves the display at the root, and the drive entries are still
                // offered.
                EXPECT_EQ(d.text(BrowseText), "c:\\");
                EXPECT_TRUE(Contains(d.items(BrowseList), "[-c-]"));
                d.click(IDCANCEL);
            });
        }
        // Without full rights an ordinary owner could not delete what lies inside.
        std::filesystem::permissions(HostPath(c.dir), std::filesystem::perms::owner_all);
    }
}

TEST_F(ProjectsWorld, TextsAreKeptWholeUpToTheirWidthsAndNoLonger) {
    // A working directory of exactly 127 characters, and one below it.
    std::string relative = std::string(30, 'a') + "/" + std::string(30, 'b') + "/" +
                           std::string(30, 'c') + "/" + std::string(31, 'd');
    // The length adds up as 3 for "c:\", 121 letters and 3 separators, 127 in all.
    std::string longest = MakeDir(relative);
    ASSERT_EQ(longest.size(), 127u);
    MakeDir(relative + "/e");
    std::string rcs = MakeDir("rcs");
    const std::string name50(50, 'n');
    // Include mode leaves the list edit enabled, which the typing below needs; the name already
    // fills its 50 characters.
    EditedProject = ProjectRecord{name50, longest, rcs, SpecInclude, ""};
    Ui ui;
    ui.onMessage("Directory path is longer than 127 characters.");
    int result = OpenAddProject([&](Dialog& d) {
        EXPECT_EQ(d.text(NameEdit), name50);
        EXPECT_EQ(d.text(BrowseText), longest);
        d.type(NameEdit, "xyz");  // past the edit's limit
        EXPECT_EQ(d.text(NameEdit), name50);
        // Of the 130 characters typed, the edit keeps the first 127.
        d.type(SpecsEdit, std::string(130, 's'));
        EXPECT_EQ(d.text(SpecsEdit), std::string(127, 's'));

        d.doubleClick(BrowseList, "[e]");
        d.click(IDOK);  // 129 characters would not come back whole
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.hasFocus(WorkDirButton));
        // Back in the directory of exactly 127 characters, which is the longest that OK accepts.
        d.doubleClick(BrowseList, "[..]");
        d.click(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(EditedProject.Name, name50);
    EXPECT_EQ(EditedProject.WorkDir, longest);
    EXPECT_EQ(EditedProject.FileSpecs, std::string(127, 's'));
}

TEST_F(ProjectsWorld, ACommaInADirectoryIsRefused) {
    MakeDir("a,b");
    EditedProject = NewProject();
    Ui ui;
    ui.onMessage("Directory names cannot contain a comma.");
    OpenAddProject([&](Dialog& d) {
        // A valid name, so that the comma in the directory is the only thing left to refuse.
        d.type(NameEdit, "ab");
        d.doubleClick(BrowseList, "[a,b]");
        d.click(IDOK);
        EXPECT_TRUE(d.isOpen());
        // The focus goes to the button of the directory at fault, here the working one.
        EXPECT_TRUE(d.hasFocus(WorkDirButton));
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(ProjectsWorld, TextsCutToTheirWidthsNeverEndInHalfALetter) {
    std::string work = MakeDir("alpha");
    std::string rcs = MakeDir("alpha/rcs");
    std::string accents;  // two bytes a letter: 50 bytes end inside one
    // 70 letters make 140 bytes, more than either width can hold.
    for (int i = 0; i < 70; ++i) accents += "\xc3\xa9";
    EditedProject = ProjectRecord{"", work, rcs, SpecInclude, ""};
    Ui ui;
    int result = OpenAddProject([&](Dialog& d) {
        // The single "a" puts the limit inside a letter: 49 of the 50 bytes remain after it, room
        // for 24 letters of two bytes and one byte over.
        d.type(NameEdit, "a" + accents);
        d.type(SpecsEdit, "*." + accents);
        d.click(IDOK);
    });
    EXPECT_EQ(result, 1);
    // 1 and 48 make 49 bytes; the 50th stays unused, since it would hold only half a letter.
    EXPECT_EQ(EditedProject.Name, "a" + accents.substr(0, 48));
    // Here 2 and 124 make 126 of the 127 bytes, with the last one left free for the same reason.
    EXPECT_EQ(EditedProject.FileSpecs, "*." + accents.substr(0, 124));
}
