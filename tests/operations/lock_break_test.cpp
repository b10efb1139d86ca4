// Unlock of a lock that another user holds: the program asks first (who,
// since when, a reason), and the runner answers GNU rcs for the user. The
// locks are set by other uids with real GNU rcs; the program runs as the
// test, under the login bob.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/break_lock.h"
#include "operations/lock.h"
#include "runner/file_operations.h"
#include "runner/runner.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Walks upward from the given number until no account has it: if 62000 and 62001 are taken, 62002
// is returned. With no account behind the uid, the name on a lock can only come from LOGNAME.
uid_t UnusedId(uid_t from) {
    while (getpwuid(from)) ++from;
    return from;
}

int OpenLock(Ui& ui, std::function<void(Dialog&)> handler) {
    return OpenOperation(ui, "Lock", LOCKSDLGPROC, std::move(handler));
}

class LockBreak : public ::testing::Test {
protected:
    // The order matters: the modes must be open before lockAs runs, because its children give up
    // root and then have to reach and replace the files. A skip returns from here before PATH is
    // touched, which TearDown sees by the empty oldPath.
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "other users' locks need root to become them";
        world.project("tools");
        // Named with ",v", which GNU rcs run by hand reads in any directory.
        for (const char* name : {"a.c,v", "b.c,v", "own.c,v"}) world.rcsFile(name, BaseTime, RcsFileText(2));
        chmod(world.drives.root().c_str(), 0755);
        chmod(world.drives.home().c_str(), 0755);
        chmod(fs::path(world.rcsPath("a.c,v")).parent_path().parent_path().c_str(), 0755);
        // GNU rcs writes a new file beside the old one and renames it into place, so the other
        // uids need write access to the directory itself, not just to the file.
        chmod(fs::path(world.rcsPath("a.c,v")).parent_path().c_str(), 0777);
        // Stands in for the real mailer: it is found first in PATH and writes the notice it reads
        // from its input to the mailbox file. A missing mailbox therefore means that no notice was
        // sent.
        const std::string sendmail = world.drives.write("bin/sendmail", "#!/bin/sh\ncat > '" + mailbox + "'\n");
        chmod(sendmail.c_str(), 0755);
        const std::string bin = fs::path(sendmail).parent_path();
        oldPath = std::getenv("PATH");
        setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
        setenv("LOGNAME", "bob", 1);
        setenv("USER", "bob", 1);
        lockAs("ann", UnusedId(62000), "1.2", "a.c");
        lockAs("carl", UnusedId(62100), "1.1", "b.c");
        // A uid of 0 makes lockAs keep the uid of the test, so this lock is the user's own.
        lockAs("bob", 0, "1.2", "own.c");
    }
    void TearDown() override {
        if (!oldPath.empty()) setenv("PATH", oldPath.c_str(), 1);
    }

    // GNU rcs sets the lock as that user (a uid of his own, his login).
    void lockAs(const std::string& login, uid_t uid, const std::string& revision, const std::string& name) {
        const std::string path = world.rcsPath(name + ",v");
        pid_t pid = fork();
        if (pid == 0) {
            // All three ids are given up, in the child only; the parent stays root for the next
            // lock. Exit code 98 tells a failed change of uid from 99, an rcs that could not be
            // started.
            if (uid != 0 && setresuid(uid, uid, uid) != 0) _exit(98);
            setenv("LOGNAME", login.c_str(), 1);
            execlp("rcs", "rcs", "-q", ("-l" + revision).c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(99);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_EQ(status, 0) << login << " could not lock " << name;
    }
    std::string locks(const std::string& name) {
        // The locks are changed by other processes, which the directory cache does not see;
        // without the flush an old state could be read.
        DosFlushDirectoryCache();
        return ReadLockTextQuietly("C:\\tools\\rcs\\" + name + ",v");
    }
    // Unlock of the files, with the question's handler when it is asked.
    void chooseUnlock(Ui& ui, Dialog& d, const std::vector<std::string>& names,
                      std::function<void(Dialog&)> question) {
        for (const std::string& name : names) d.doubleClick(AvailableList, name);
        // The handler has to be waiting before OK is clicked, since the question opens and is
        // answered inside that click. A null handler means that no question is expected.
        if (question) ui.onDialog("BreakLock", std::move(question));
        d.click(IDOK);
    }

    World world;
    // Built from world, so it must stay declared after it: members are initialized in the order of
    // declaration.
    std::string mailbox = world.drives.root() + "/notice";
    std::string oldPath;
};

TEST_F(LockBreak, AsksWhoAndSinceWhenThenBreaksOnlyThatLockAndTellsTheHolder) {
    Ui ui;
    // Each part could be damaged on its way through a shell, an option parser or a text ended by a
    // dot: quotes, a leading dash, a variable, and a line that begins with dots but is not a lone
    // one.
    const std::string reason = "Release is today.\r\n\"Quoted\" and 'single', -rf, $HOME;\r\n.. not a dot line";
    auto question = [&](Dialog& b) {
        EXPECT_EQ(b.caption(), "Break a lock");
        const Items items = b.items(BreakLockList);
        ASSERT_EQ(items.size(), 1u) << "only another's lock is asked about";
        // rfind with position 0 matches only at the start. Only the century and the closing UTC
        // are fixed, as the time between them varies from run to run.
        EXPECT_EQ(items[0].rfind("a.c: 1.2 by ann, since 20", 0), 0u) << items[0];
        EXPECT_EQ(items[0].substr(items[0].size() - 4), " UTC") << items[0];
        SetWindowText(b.item(BreakLockReason), reason.c_str());
        b.click(IDOK);
    };
    EXPECT_EQ(OpenLock(ui, [&](Dialog& d) { chooseUnlock(ui, d, {"a.c", "own.c"}, question); }), 1);
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_TRUE(ui.messages().empty()) << ui.messages().front().text;
    EXPECT_EQ(locks("a.c"), UnlockedText);
    EXPECT_EQ(locks("own.c"), UnlockedText);
    EXPECT_EQ(locks("b.c"), "carl:1.1; strict") << "a lock not chosen stays";
    const std::string notice = world.read(mailbox);
    EXPECT_NE(notice.find("To: ann\n"), std::string::npos) << notice;
    // The reason arrives unchanged but for its line ends: the CR LF of the edit field has become
    // LF.
    EXPECT_NE(notice.find("\"Quoted\" and 'single', -rf, $HOME;\n.. not a dot line\n"), std::string::npos) << notice;
    EXPECT_FALSE(world.exists(world.workPath("rcs.ans")));
    EXPECT_FALSE(world.exists(world.workPath("rcs.fil")));
}

TEST_F(LockBreak, CancelAndARefusedReasonLeaveTheLockAndTheDialogOpen) {
    Ui ui;
    auto question = [&](Dialog& b) {
        // GNU rcs ends a text read from its input at a line holding a single dot, so "after" would
        // be lost. The reason is refused while the question is still open, and cancelling it leads
        // back to the Lock dialog, which is open too.
        SetWindowText(b.item(BreakLockReason), "first\r\n.\r\nafter");
        ui.onMessage("a line of it holds \".\" alone");
        b.click(IDOK);
        EXPECT_TRUE(b.isOpen());
        b.click(IDCANCEL);
    };
    OpenLock(ui, [&](Dialog& d) {
        chooseUnlock(ui, d, {"a.c"}, question);
        EXPECT_TRUE(d.isOpen());
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(locks("a.c"), "ann:1.2; strict");
    EXPECT_FALSE(world.exists(world.workPath("rcs.ans")));
    EXPECT_FALSE(world.exists(mailbox));
}

TEST_F(LockBreak, ALockTakenByAnotherSinceTheQuestionStaysAndTheToolSaysSo) {
    Ui ui;
    auto question = [&](Dialog& b) {
        ui.onMessage("still locked by carl");
        // Carl breaks Ann's lock and takes it while the question is open.
        ShellIn(world.drives.root(), "LOGNAME=ann rcs -q -u1.2 " + world.rcsPath("a.c,v") +
                                         " && LOGNAME=carl rcs -q -l1.2 " + world.rcsPath("a.c,v"));
        // By now the lock the user was asked about, ann's on 1.2, is carl's on the same revision.
        // The answer holds for ann's lock only, so carl's must survive and no notice goes out.
        b.click(IDOK);
    };
    OpenLock(ui, [&](Dialog& d) { chooseUnlock(ui, d, {"a.c"}, question); });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(locks("a.c"), "carl:1.2; strict");
    EXPECT_FALSE(world.exists(mailbox));
}

TEST_F(LockBreak, WithoutARevisionSeveralOthersLocksAreRefused) {
    // Together with ann's lock on 1.2 from SetUp, a.c now has two locks of others and none of
    // bob's, so an Unlock without a revision has no single lock to ask about.
    lockAs("dave", UnusedId(62200), "1.1", "a.c");
    Ui ui;
    OpenLock(ui, [&](Dialog& d) {
        ui.onMessage("Give the revision whose lock is to go");
        chooseUnlock(ui, d, {"a.c"}, nullptr);
        EXPECT_TRUE(d.isOpen());
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(LocksOfText(locks("a.c")).size(), 2u);
}

TEST(LockHolders, WhatUnlockTakes) {
    const std::vector<HeldLock> annAndBob = {{"ann", "1.2"}, {"bob", "1.1"}};
    struct Case {
        std::vector<HeldLock> locks;
        const char* revision;
        UnlockTakes takes;
        const char* holder;
    };
    // The user is bob throughout. Without a revision his own lock wins over another's; a sole lock
    // of another is taken as Other, and two of others as OneOfSeveral. A revision picks the lock
    // with exactly that number, so 1.2 gives ann's although bob holds 1.1.
    const Case cases[] = {
        {{}, "", UnlockTakes::Nothing, ""},
        {{{"ann", "1.2"}}, "", UnlockTakes::Other, "ann"},
        {annAndBob, "", UnlockTakes::Own, "bob"},
        {annAndBob, "1.2", UnlockTakes::Other, "ann"},
        {annAndBob, "1.1", UnlockTakes::Own, "bob"},
        {annAndBob, "1.3", UnlockTakes::Nothing, ""},
        {{{"ann", "1.2"}, {"carl", "1.1"}}, "", UnlockTakes::OneOfSeveral, ""},
        {annAndBob, "rel1", UnlockTakes::Nothing, ""},  // a symbolic name: rcs resolves it
        {annAndBob, "1", UnlockTakes::Nothing, ""},     // a branch
    };
    for (const Case& c : cases) {
        HeldLock which;
        EXPECT_EQ(WhatUnlockTakes(c.locks, c.revision, "bob", &which), c.takes) << c.revision;
        // The lock handed back is checked only where one was singled out; for Nothing and
        // OneOfSeveral its content is left open.
        if (*c.holder) {
            EXPECT_EQ(which.holder, c.holder) << c.revision;
        }
    }
    EXPECT_EQ(LocksOfText("ann:1.3 bob:1.4.1.2; strict").size(), 2u);
    EXPECT_TRUE(LocksOfText(UnlockedText).empty());
}

TEST(LockHolders, RevisionDates) {
    const std::string header = "head\t1.2;\naccess;\nsymbols;\nlocks; strict;\ncomment\t@# @;\n\n\n"
                               "1.2\ndate\t2027.01.04.14.10.05;\tauthor ann;\tstate Exp;\nbranches;\nnext\t1.1;\n\n"
                               "1.1\ndate\t99.12.31.23.59.59;\tauthor ann;\tstate Exp;\nbranches;\nnext\t;\n\n\ndesc\n@@\n";
    EXPECT_EQ(RevisionDateFromHeader(header, "1.2", true), "2027-01-04 14:10:05 UTC");
    // RCS writes years before 2000 with two digits, so 99 reads as 1999.
    EXPECT_EQ(RevisionDateFromHeader(header, "1.1", true), "1999-12-31 23:59:59 UTC");
    EXPECT_EQ(RevisionDateFromHeader(header, "1.3", true), "");
    // The part before the revisions is 58 characters long, so the cut at 60 leaves just "1." of
    // the number. With more text to come that is no answer yet (nullopt), unlike the empty string
    // for 1.3, which a complete header does not have.
    EXPECT_EQ(RevisionDateFromHeader(header.substr(0, 60), "1.2", false), std::nullopt);
}

}  // namespace
