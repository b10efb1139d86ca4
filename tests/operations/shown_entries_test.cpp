// Entries of a project's directories that the lists show for what they are
// and never offer to act on: a FIFO (a tool that opened it would wait for
// ever) and a lock file that a stopped GNU RCS tool left behind, which the
// user may remove after a question.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "operations/checkin.h"
#include "operations/checkout.h"
#include "operations/history.h"
#include "runner/rcs_lock_files.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"

namespace {

namespace fs = std::filesystem;

void SetTime(const std::string& hostPath, std::time_t time) {
    struct timespec times[2] = {{time, 0}, {time, 0}};
    utimensat(AT_FDCWD, hostPath.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// A lock file as GNU RCS leaves it: empty and read-only.
void PlaceLockFile(const std::string& hostPath, std::time_t made) {
    std::ofstream(hostPath).close();
    chmod(hostPath.c_str(), 0444);
    SetTime(hostPath, made);
}

TEST(ShownEntries, LockFileNamesAreGnuRcsOwnAndTheClassicOnes) {
    const struct {
        const char* rcsName;
        std::vector<std::string> locks;
    } cases[] = {
        {"a.c,v", {",a.c,"}},
        {"b.c", {"b._"}},
        {"Makefile", {"Makefil_"}},
        {"main.cpp", {"main.cp_", "main._"}},
        {"x", {"_"}},
        {"ends_", {}},  // it would be its own lock file
    };
    for (const auto& c : cases) EXPECT_EQ(RcsLockFileNames(c.rcsName), c.locks) << c.rcsName;
}

// A FIFO among the RCS files and the working files: listed as what it is in
// both lists, never suggested, moved or taken by OK, and never opened.
TEST(ShownEntries, AFifoIsListedButNeverOffered) {
    World world;
    world.project("tools").rcsFile("a.c");
    ASSERT_EQ(mkfifo(world.rcsPath("pipe.c").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(world.workPath("new.c").c_str(), 0644), 0);
    DosFlushDirectoryCache();
    Settings.ConfirmEmptySuggest = 0;
    Ui ui;
    OpenCheckOut(ui, [&](Dialog& d) {
        // Neither has a working file: only the RCS file is suggested.
        EXPECT_EQ(d.items(AvailableList), Items{"pipe.c [not a regular file]"});
        EXPECT_EQ(d.items(SelectedList), Items{"a.c"});
        // The list may show only the start of it: a double-click says it whole.
        ui.onMessage("C:\\tools\\rcs\\pipe.c is not a regular file (a FIFO, a device or a socket)");
        d.doubleClick(AvailableList, "pipe.c [not a regular file]");
        d.click(ResetButton);
        d.click(SelectAllButton);
        EXPECT_EQ(d.items(SelectedList), Items{"a.c"});
        d.click(SuggestButton);  // again, from a fresh listing
        EXPECT_EQ(d.items(AvailableList), Items{"pipe.c [not a regular file]"});
        d.click(IDCANCEL);
    });
    // Nothing to check in: it opens on the working directory's new files.
    OpenCheckIn(ui, [](Dialog& d) {
        EXPECT_TRUE(d.checked(NewCheckBox));
        EXPECT_EQ(d.items(AvailableList), Items{"new.c [not a regular file]"});
        d.click(SelectAllButton);
        EXPECT_EQ(d.items(SelectedList), Items{});
        d.click(IDCANCEL);
    });
    OpenOperation(ui, "History", HISTORYDLGPROC, [&](Dialog& d) {
        d.select(AvailableList, "pipe.c [not a regular file]");
        EXPECT_FALSE(d.enabled(IDOK));
        ui.onMessage("pipe.c is not a regular file");
        d.doubleClick(AvailableList, "pipe.c [not a regular file]");
        EXPECT_TRUE(d.isOpen());
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(ui.messages().size(), 2u);
}

// Lock files of both forms are listed with their age, never suggested nor
// moved, and go only on a Yes to a question that names the RCS file and
// when the lock file was made, whatever ConfirmDel says; a bare name that
// is an RCS file's own (not empty) stays one.
TEST(ShownEntries, ALockFileLeftBehindIsShownAndRemovedOnlyWhenTheUserSaysSo) {
    World world;
    world.project("tools").rcsFile("a.c,v", BaseTime, RcsFileText(1)).rcsFile("b.c", BaseTime, RcsFileText(1));
    world.rcsFile("tests", BaseTime, RcsFileText(1)).rcsFile("test_", BaseTime, RcsFileText(1));
    const std::time_t now = std::time(nullptr);
    // An even time: the lists, as DOS, count in steps of two seconds.
    const std::time_t made = (now - 2 * 3600 - 6) / 2 * 2;
    PlaceLockFile(world.rcsPath(",a.c,"), made);
    PlaceLockFile(world.rcsPath("b._"), now - 5 * 60 - 5);
    DosFlushDirectoryCache();
    Settings.ConfirmEmptySuggest = 0;
    Settings.ConfirmDel = 0;
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d at %H:%M:%S", std::localtime(&made));
    const std::string lockItem = ",a.c, [lock file, 2 h old]";
    Ui ui;
    OpenCheckOut(ui, [&](Dialog& d) {
        EXPECT_EQ(d.items(AvailableList), (Items{lockItem, "b._ [lock file, 5 min old]"}));
        EXPECT_EQ(d.items(SelectedList), (Items{"a.c", "b.c", "test_", "tests"}));
        ui.onMessage(std::string("Remove the lock file C:\\tools\\rcs\\,a.c,? GNU RCS made it on ") + when +
                         " when a tool began to change C:\\tools\\rcs\\a.c,v",
                     IDNO);
        d.doubleClick(AvailableList, lockItem);
        EXPECT_TRUE(world.exists(world.rcsPath(",a.c,")));
        ui.onMessage("Remove the lock file C:\\tools\\rcs\\,a.c,?", IDYES);
        d.doubleClick(AvailableList, lockItem);
        EXPECT_FALSE(world.exists(world.rcsPath(",a.c,")));
        EXPECT_EQ(d.items(AvailableList), Items{"b._ [lock file, 5 min old]"});
        EXPECT_EQ(ui.messages().at(0).caption, "Remove lock file");
        EXPECT_EQ(ui.messages().at(0).type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        // Another file under the lock file's name since the listing is not it.
        fs::remove(world.rcsPath("b._"));
        world.rcsFile("b._", BaseTime, "not the lock file\n");
        DosFlushDirectoryCache();
        ui.onMessage("Remove the lock file C:\\tools\\rcs\\b._? GNU RCS made it", IDYES);
        ui.onMessage("Cannot remove C:\\tools\\rcs\\b._.");
        d.doubleClick(AvailableList, "b._ [lock file, 5 min old]");
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(world.read(world.rcsPath("b._")), "not the lock file\n");
    EXPECT_TRUE(world.exists(world.rcsPath("test_")));
}

}  // namespace
