// The dialogs on every way a project keeps its RCS files: bare names in
// its RCS directory, GNU RCS's "name,v" files there, and "name,v" files
// beside the working files; and a directory that holds both forms of a name.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "operations/checkin.h"
#include "operations/checkout.h"
#include "operations/copy_move.h"
#include "operations/delete_file.h"
#include "operations/delete_revision.h"
#include "operations/lock_list.h"
#include "operations/rename.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"
#include "viewer/text_viewer.h"

namespace {

enum class Layout { Classic, Suffixed, Beside };

const char* LayoutName(Layout layout) {
    return layout == Layout::Classic ? "bare names" : layout == Layout::Suffixed ? "RCS/ of ,v files"
                                                                                 : ",v beside the working files";
}

// The project "tools", its RCS files named as the layout names them.
struct LayoutWorld : World {
    explicit LayoutWorld(Layout kept) : layout(kept) {
        if (layout != Layout::Beside) {
            project("tools");
            return;
        }
        drives.write("tools/work/.keep", "");
        AddProjectRecord("tools", "C:\\tools\\work", "C:\\tools\\work", SpecIgnored, "");
        CurrentProject = current = "tools";
        CurrentWorkDir = CurrentRcsDir = "C:\\tools\\work";
        DosFlushDirectoryCache();
    }
    std::string rcsName(const std::string& working) const {
        return layout == Layout::Classic ? working : working + ",v";
    }
    std::string rcsHost(const std::string& working) const {
        return drives.home() + (layout == Layout::Beside ? "/tools/work/" : "/tools/rcs/") + rcsName(working);
    }
    LayoutWorld& rcs(const std::string& working, std::time_t time = BaseTime,
                     const std::string& text = RcsFileText(1)) {
        const std::string relative = (layout == Layout::Beside ? "tools/work/" : "tools/rcs/") + rcsName(working);
        drives.write(relative, text);
        DosFlushDirectoryCache();
        DosSetWriteTime(HostToDosPath(drives.home() + "/" + relative), time);
        return *this;
    }
    Layout layout;
};

const Layout AllLayouts[] = {Layout::Classic, Layout::Suffixed, Layout::Beside};

// Each working file against its own RCS file, in every layout; beside the
// working files, neither kind is offered as the other.
TEST(RcsForms, SuggestionsAndNewFilesInEveryLayout) {
    for (Layout layout : AllLayouts) {
        SCOPED_TRACE(LayoutName(layout));
        LayoutWorld world(layout);
        world.rcs("newer.c").workFile("newer.c", BaseTime + 2);
        world.rcs("same.c").workFile("same.c", BaseTime);
        world.rcs("older.c").workFile("older.c", BaseTime - 2);
        world.rcs("gone.c");
        world.workFile("new.c", BaseTime).workFile("Makefile", BaseTime);
        Settings.ConfirmEmptySuggest = 0;
        Ui ui;
        OpenCheckIn(ui, [](Dialog& d) {
            EXPECT_EQ(d.items(SelectedList), Items{"newer.c"});
            EXPECT_EQ(d.items(AvailableList), (Items{"older.c", "same.c"}));
            d.click(NewCheckBox);
            EXPECT_EQ(d.items(AvailableList), (Items{"makefile", "new.c"}));
            d.click(IDCANCEL);
        });
        OpenCheckOut(ui, [](Dialog& d) {
            EXPECT_EQ(d.items(SelectedList), (Items{"gone.c", "older.c"}));
            EXPECT_EQ(d.items(AvailableList), (Items{"newer.c", "same.c"}));
            d.click(IDCANCEL);
        });
        EXPECT_TRUE(ui.messages().empty());
    }
}

// "a.c,v" and "a.c" in one RCS directory: the ",v" file is the one, listed
// once; the other is never touched, and the user is told it is still there.
TEST(RcsForms, OfBothFormsTheSuffixedFileIsTheOneAndTheOtherStays) {
    LayoutWorld world(Layout::Suffixed);
    world.rcs("a.c", BaseTime, RcsFileText(2, "\n\tann:1.2"));
    world.rcsFile("a.c", BaseTime + 10, RcsFileText(1));  // the bare twin, newer
    world.workFile("a.c", BaseTime + 4);
    world.rcs("b.c");
    Settings.ConfirmDel = 1;
    {
        Ui ui;
        OpenCheckIn(ui, [](Dialog& d) {
            EXPECT_EQ(d.items(SelectedList), Items{"a.c"});  // newer than a.c,v
            d.click(IDCANCEL);
        });
        OpenOperation(ui, "LockList", LOCKLISTDLGPROC, [&](Dialog& d) {
            EXPECT_EQ(d.items(AvailableList), (Items{"a.c", "b.c"}));
            d.doubleClick(AvailableList, "a.c");
            ui.onDialog(ViewerTemplate, [](Dialog& viewer) {
                EXPECT_EQ(viewer.text(ViewerTextId), "         a.c: ann:1.2; strict\r\n");
                viewer.click(IDOK);
            });
            d.click(IDOK);
        });
        OpenOperation(ui, "DeleteRevision", DELETEREVISIONDLGPROC, [](Dialog& d) {
            d.select(AvailableList, "a.c");
            EXPECT_EQ(d.text(RevisionField), "1.2");
            d.click(IDCANCEL);
        });
        OpenOperation(ui, "Rename", RENAMEDLGPROC, [&](Dialog& d) {
            d.select(AvailableList, "a.c");
            d.type(NewNameField, "n.c");
            ui.onMessage("C:\\tools\\rcs\\a.c,v is now n.c,v. The RCS directory also holds a.c, another RCS "
                         "file for a.c; it keeps its name, and is listed in its place.");
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.scriptDone());
    }
    EXPECT_EQ(world.read(world.rcsPath("n.c,v")), RcsFileText(2, "\n\tann:1.2"));
    EXPECT_EQ(world.read(world.rcsPath("a.c")), RcsFileText(1));
    EXPECT_TRUE(world.exists(world.workPath("n.c")));

    world.rcs("a.c", BaseTime, RcsFileText(3));  // both forms again
    Ui deleting;
    OpenOperation(deleting, "DeleteFile", DELETEFILEDLGPROC, [&](Dialog& d) {
        EXPECT_EQ(d.items(AvailableList), (Items{"a.c", "b.c", "n.c"}));
        d.doubleClick(AvailableList, "a.c");
        deleting.onMessage("Delete RCS file a.c,v?", IDYES);
        deleting.onMessage("C:\\tools\\rcs\\a.c,v is deleted. The RCS directory also holds a.c, another "
                           "RCS file for a.c; it is left as it is, and is listed in its place.");
        d.click(IDOK);
    });
    EXPECT_TRUE(deleting.scriptDone());
    EXPECT_EQ(deleting.messages()[1].type & MB_ICONMASK, MB_ICONASTERISK);
    EXPECT_FALSE(world.exists(world.rcsPath("a.c,v")));
    EXPECT_EQ(world.read(world.rcsPath("a.c")), RcsFileText(1));
}

// Rename keeps each file's form; beside the working files a new name that
// would make the working file look like an RCS file is refused.
TEST(RcsForms, RenameKeepsTheForm) {
    for (Layout layout : AllLayouts) {
        SCOPED_TRACE(LayoutName(layout));
        LayoutWorld world(layout);
        world.rcs("a.c").workFile("a.c", BaseTime, "work a");
        Ui ui;
        OpenOperation(ui, "Rename", RENAMEDLGPROC, [&](Dialog& d) {
            EXPECT_EQ(d.items(AvailableList), Items{"a.c"});
            d.select(AvailableList, "a.c");
            d.type(NewNameField, "x,v");
            EXPECT_EQ(d.enabled(IDOK), layout != Layout::Beside);
            d.clear(NewNameField);
            d.type(NewNameField, "b.c");
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_FALSE(world.exists(world.rcsHost("a.c")));
        EXPECT_EQ(world.read(world.rcsHost("b.c")), RcsFileText(1));
        EXPECT_EQ(world.read(world.workPath("b.c")), "work a");
    }
}

// A copy keeps the form of an RCS file the target already has for the
// name; a new one takes the target directory's form.
TEST(RcsForms, CopyFollowsTheTargetDirectory) {
    const struct {
        const char* what;
        std::vector<std::string> targetHolds;
        const char* copiedAs;
    } cases[] = {
        {"an empty directory", {}, "a.c"},
        {"bare-named files", {"z.c"}, "a.c"},
        {",v files", {"z.c,v"}, "a.c,v"},
        {",v files and a bare a.c", {"z.c,v", "a.c"}, "a.c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.project("dst");
        for (const std::string& name : c.targetHolds) world.rcsFile(name, BaseTime, "theirs\n");
        world.project("src").rcsFile("a.c,v", BaseTime, "ours\n").workFile("a.c", BaseTime, "work\n");
        Settings.ConfirmDel = 0;
        Ui ui;
        OpenOperation(ui, "CopyMove", COPYMOVEDLGPROC, [](Dialog& d) {
            d.click(SelectAllButton);
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.messages().empty());
        const std::string dst = world.drives.home() + "/dst/";
        EXPECT_EQ(world.read(dst + "rcs/" + c.copiedAs), "ours\n");
        EXPECT_EQ(world.read(dst + "work/a.c"), "work\n");
        EXPECT_EQ(world.exists(dst + "rcs/a.c,v"), std::string(c.copiedAs) == "a.c,v");
    }
}

// Files in the RCS directory that are not RCS files are listed; the readers
// say what they are, and nothing stops the lists.
TEST(RcsForms, SuffixedFilesThatAreNoRcsFilesAreListedAndSaidSo) {
    LayoutWorld world(Layout::Suffixed);
    world.rcs("empty.c", BaseTime, "").rcs("junk.c", BaseTime, "this is no RCS file\n").rcs("ok.c");
    world.rcs("closed.c");
    chmod(world.rcsHost("closed.c").c_str(), 0);
    const bool unreadable = access(world.rcsHost("closed.c").c_str(), R_OK) != 0;  // not for root
    Ui ui;
    OpenOperation(ui, "LockList", LOCKLISTDLGPROC, [&](Dialog& d) {
        EXPECT_EQ(d.items(AvailableList), (Items{"closed.c", "empty.c", "junk.c", "ok.c"}));
        d.click(SelectAllButton);
        if (unreadable) ui.onMessage("Cannot open C:\\tools\\rcs\\closed.c,v");
        d.doubleClick(SelectedList, unreadable ? "ok.c" : "closed.c");
        ui.onDialog(ViewerTemplate, [&](Dialog& viewer) {
            EXPECT_EQ(viewer.text(ViewerTextId), unreadable ? "" : "     empty.c: [not an RCS file]\r\n"
                                                                   "      junk.c: [not an RCS file]\r\n"
                                                                   "        ok.c: [unlocked]\r\n");
            viewer.click(IDOK);
        });
        d.click(IDOK);
    });
    OpenOperation(ui, "DeleteRevision", DELETEREVISIONDLGPROC, [](Dialog& d) {
        for (const char* name : {"empty.c", "junk.c"}) {
            d.select(AvailableList, name);
            EXPECT_EQ(d.text(RevisionField), "") << name;
            EXPECT_FALSE(d.enabled(IDOK));
        }
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
    chmod(world.rcsHost("closed.c").c_str(), 0444);
    for (const char* name : {"empty.c", "junk.c", "ok.c", "closed.c"}) EXPECT_TRUE(world.exists(world.rcsHost(name)));
}

}  // namespace
