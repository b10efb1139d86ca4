// A repository made by the cvs tool, worked on through the dialogs with the
// real runner and GNU RCS: a vendor branch (the default branch), a binary
// file, commit ids, an Attic; then what other hands add to such files: an
// access list, many symbolic names, several lockers, non-strict locking.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/checkout.h"
#include "operations/delete_revision.h"
#include "operations/diff.h"
#include "operations/lock_list.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/report_world.h"
#include "viewer/text_viewer.h"

namespace {

// Runs a shell command in a host directory; its output and whether it succeeded.
bool Shell(const std::string& directory, const std::string& command, std::string* output = nullptr) {
    std::string text;
    int status = -1;
    if (std::FILE* pipe = popen(("cd '" + directory + "' && (" + command + ") 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        status = pclose(pipe);
    }
    if (output) *output = text;
    return status == 0;
}

const std::string Binary("\x00\x01\x02 logo \xff\r\n\x1a", 12);

// C:\cvs holds the repository, module "mod"; the project works in C:\mod
// on the module's directory.
struct CvsWorld : World {
    bool made = false;
    std::string log;
    std::string root, module;

    CvsWorld() {
        root = drives.home() + "/cvs";
        module = root + "/mod";
        const std::string cvs = "cvs -Q -d '" + root + "' ";
        drives.write("import1/a.c", "hello\n");
        drives.write("import1/logo.bin", Binary);
        drives.write("import2/a.c", "hello\nworld\n");
        drives.write("mod/.keep", "");
        const std::string home = drives.home();
        made = Shell(home, cvs + "init", &log) &&
               Shell(home + "/import1", cvs + "import -m 'vendor 1' -W '*.bin -k '\\''b'\\''' mod VENDOR v1", &log) &&
               Shell(home + "/import2", cvs + "import -m 'vendor 2' mod VENDOR v2", &log) &&
               // A file added, committed and removed: its RCS file goes to the Attic.
               Shell(home, cvs + "checkout -d sandbox mod", &log) &&
               Shell(home + "/sandbox", "echo gone > gone.c && " + cvs + "add gone.c && " + cvs +
                                            "commit -m added gone.c && rm gone.c && " + cvs + "remove gone.c && " +
                                            cvs + "commit -m removed gone.c", &log);
        if (!made) return;
        std::string symbols;
        for (int i = 0; i < 300; ++i) symbols += " -nrelease_" + std::to_string(i) + ":1.1.1.1";
        made = Shell(module, "chmod u+w a.c,v logo.bin,v", &log) &&
               Shell(module, "rcs -q -aann,bob,carl" + symbols + " a.c,v", &log) &&
               Shell(module, "LOGNAME=ann rcs -q -l1.1.1.2 a.c,v && LOGNAME=bob rcs -q -l1.1 a.c,v", &log) &&
               Shell(module, "rcs -q -U logo.bin,v && LOGNAME=ann rcs -q -l logo.bin,v", &log);
        AddProjectRecord("mod", "C:\\mod", "C:\\cvs\\mod", SpecIgnored, "");
        CurrentProject = current = "mod";
        CurrentWorkDir = "C:\\mod";
        CurrentRcsDir = "C:\\cvs\\mod";
        Settings.ConfirmEmptySuggest = 0;
        Settings.DefLongList = 1;
        Settings.DefLockCheckout = 0;
        DosFlushDirectoryCache();
    }
};

TEST(CvsRepository, HeadRevisionsLocksHistoryAndCheckOut) {
    std::string unused;
    if (!Shell(".", "command -v cvs", &unused)) GTEST_SKIP() << "the cvs tool is not installed";
    CvsWorld world;
    ASSERT_TRUE(world.made) << world.log;
    ASSERT_TRUE(world.exists(world.module + "/Attic/gone.c,v")) << world.log;

    Ui ui;
    // The head revision a check-out gives: the vendor branch's latest.
    OpenOperation(ui, "DeleteRevision", DELETEREVISIONDLGPROC, [](Dialog& d) {
        EXPECT_EQ(d.items(AvailableList), (Items{"a.c", "logo.bin"}));  // no Attic, no gone.c
        d.select(AvailableList, "a.c");
        EXPECT_EQ(d.text(RevisionField), "1.1.1.2");
        d.select(AvailableList, "logo.bin");
        EXPECT_EQ(d.text(RevisionField), "1.1.1.1");
        d.click(IDCANCEL);
    });
    ViewerSeen locks, textLog, binaryLog;
    OpenOperation(ui, "LockList", LOCKLISTDLGPROC, [&](Dialog& d) {
        d.click(SelectAllButton);
        ExpectViewer(ui, &locks);
        d.click(IDOK);
    });
    EXPECT_EQ(locks.text, "         a.c: bob:1.1 ann:1.1.1.2; strict\r\n"
                          "    logo.bin: ann:1.1.1.1\r\n");
    OpenHistory(ui, [&](Dialog& d) {
        d.select(AvailableList, "a.c");
        ExpectViewer(ui, &textLog);
        d.click(IDOK);
    });
    OpenHistory(ui, [&](Dialog& d) {
        d.select(AvailableList, "logo.bin");
        ExpectViewer(ui, &binaryLog);
        d.click(IDOK);
    });
    for (const char* seen : {"RCS file: C:\\cvs\\mod\\a.c,v", "Working file: a.c", "branch: 1.1.1",
                             "release_299: 1.1.1.1", "revision 1.1.1.2\tlocked by: ann;", "vendor 2"})
        EXPECT_NE(textLog.text.find(seen), std::string::npos) << seen << " not in\n" << textLog.text;
    for (const char* seen : {"Working file: logo.bin", "locks:\r\n\tann: 1.1.1.1", "keyword substitution: b"})
        EXPECT_NE(binaryLog.text.find(seen), std::string::npos) << seen << " not in\n" << binaryLog.text;

    // Checked out as a check-out without a revision gives them, and the
    // text file then compares equal with the proposed revision.
    OpenCheckOut(ui, [](Dialog& d) {
        EXPECT_EQ(d.items(SelectedList), (Items{"a.c", "logo.bin"}));
        d.click(IDOK);
    });
    EXPECT_EQ(world.read(world.drives.home() + "/mod/a.c"), "hello\nworld\n");
    EXPECT_EQ(world.read(world.drives.home() + "/mod/logo.bin"), Binary);
    OpenDiff(ui, [&](Dialog& d) {
        d.select(AvailableList, "a.c");
        ui.onMessage("Revision 1.1.1.2 of C:\\cvs\\mod\\a.c,v and a.c compare equal.");
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
}

}  // namespace
