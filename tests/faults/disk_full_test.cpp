// A disk that fills up under the operations: a job file that does not fit
// runs nothing and leaves nothing, a report cut short is never shown as a
// whole one, a copy or move that finds no room leaves no partial target
// and keeps its source, and a target it was to replace.
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/copy_move.h"
#include "operations/operation_dialog.h"
#include "tests/support/fault_world.h"
#include "tests/support/mounts.h"

namespace {

// Lines that all differ, so that revisions and reports take many pages.
std::string ManyLines(const char* word, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(word) + " " + std::to_string(i) + "\n";
    return text;
}

TEST(DiskFull, AJobFileThatDoesNotFitRunsNothingAndLeavesNothing) {
    REQUIRE_PRIVATE_MOUNTS();
    const struct {
        const char* operation;
        std::size_t room;
        const char* said;
    } cases[] = {
        {"Checkin", 0, "Cannot create file ci.fil"},
        // The list and the record kept of it fit, the comment not.
        {"Checkin", 2 * SmallDisk::Page, "Cannot create file ci.txt."},
        {"Checkout", 0, "Cannot create file co.fil"},
        {"Lock", 0, "Cannot create file rcs.fil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + ", room " + std::to_string(c.room));
        FaultWorld world;
        SmallDisk disk(world.workDir());
        ASSERT_TRUE(disk.ok());
        disk.fill(c.room);
        const Tree work = TreeOf(world.workDir()), rcs = TreeOf(world.rcsDir());
        Ui ui;
        const OperationCase& operation = OperationNamed(c.operation);
        int result = OpenOperation(ui, operation, [&](Dialog& d) {
            operation.choose(d);
            ui.onMessage(c.said);
            d.click(IDOK);
            EXPECT_TRUE(d.isOpen()) << "the dialog did not stay for another try";
            d.click(IDCANCEL);
        });
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(ui.scriptDone());
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONHAND);
        EXPECT_EQ(Changes(work, TreeOf(world.workDir())), "") << "a job file was left";
        EXPECT_EQ(Changes(rcs, TreeOf(world.rcsDir())), "") << "something was run";
        EXPECT_FALSE(world.exists(world.home() + "/_VERDEX.SEM"));
    }
}

// The runner's OUT file (History, Diff) and co's copy (Contents) meet a
// full disk half way: what was cut is removed, and the user is told that
// there is no report instead of being shown part of one.
TEST(DiskFull, AReportCutShortIsNeverShown) {
    REQUIRE_PRIVATE_MOUNTS();
    const struct {
        const char* operation;
        std::vector<const char*> said;  // first what the runner did not do, and why
        bool viewer;  // which then opens empty
    } cases[] = {
        {"History",
         {"This file was not done:\na.c: cannot write rlog.tmp: No space left on device", "Cannot open file RLOG.TMP."},
         true},
        {"Diff", {"This file was not done:\na.c: cannot write rcsdiff.tmp: No space left on device"}, false},
        {"Contents", {"This file was not done:\na.c: co: output error: No space left on device", "Cannot open file a.c."},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        FaultWorld world;
        std::filesystem::remove(world.rcsPath("a.c"));
        std::filesystem::remove(world.workPath("a.c"));
        if (std::string(c.operation) == "History") {
            world.rcsFile("a.c", BaseTime, RcsFileText(300));  // a long log
        } else {
            CheckedInRevisions(world, "a.c", {ManyLines("one", 3000), ManyLines("two", 3000)});
            std::filesystem::remove(world.workPath("a.c"));
            world.workFile("a.c", BaseTime, ManyLines("edited", 3000));
        }
        SmallDisk disk(world.workDir());
        ASSERT_TRUE(disk.ok());
        disk.fill(SmallDisk::Page);
        const Tree work = TreeOf(world.workDir()), rcs = TreeOf(world.rcsDir());
        ViewerSeen viewer;
        Ui ui;
        const OperationCase& operation = OperationNamed(c.operation);
        int result = OpenOperation(ui, operation, [&](Dialog& d) {
            operation.choose(d);
            for (const char* text : c.said) ui.onMessage(text);
            if (c.viewer) ExpectViewer(ui, &viewer);
            d.click(IDOK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_EQ(viewer.opened, c.viewer);
        EXPECT_EQ(viewer.text, "");
        EXPECT_EQ(Changes(work, TreeOf(world.workDir())), "") << "a cut report or its scratch directory was left";
        EXPECT_EQ(Changes(rcs, TreeOf(world.rcsDir())), "");
    }
}

TEST(DiskFull, ACopyOrMoveWithoutRoomLeavesNoPartialTargetAndKeepsTheSource) {
    REQUIRE_PRIVATE_MOUNTS();
    constexpr std::size_t KiB = 1024;
    const struct {
        const char* what;
        bool move;
        bool targetThere;  // an older a.c in "dst", to be replaced
        std::size_t rcsSize, workSize, room;
        const char* said;
        const char* sourceRcs;  // what changes
        const char* dst;
    } cases[] = {
        {"a copy", false, false, 64 * KiB, 64 * KiB, 8 * KiB, "Error copying C:\\tools\\rcs\\a.c!", "", ""},
        {"a move", true, false, 64 * KiB, 64 * KiB, 8 * KiB, "Error copying C:\\tools\\rcs\\a.c!", "", ""},
        {"a copy over older files", false, true, 64 * KiB, 64 * KiB, 8 * KiB, "Error copying C:\\tools\\rcs\\a.c!",
         "", ""},
        {"a move whose working file does not fit", true, false, 16 * KiB, 200 * KiB, 100 * KiB,
         "Error copying/moving C:\\tools\\work\\a.c!", "-a.c", "+rcs/a.c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FaultWorld world;
        world.rcsFile("a.c", BaseTime, std::string(c.rcsSize, 'r'));
        world.workFile("a.c", BaseTime, std::string(c.workSize, 'w'));
        if (c.targetThere) {
            world.drives.write("dst/rcs/a.c", "older rcs\n");
            world.drives.write("dst/work/a.c", "older work\n");
        }
        SmallDisk disk(world.home() + "/dst");
        ASSERT_TRUE(disk.ok());
        disk.fill(c.room);
        const Tree work = TreeOf(world.workDir()), rcs = TreeOf(world.rcsDir());
        const Tree dst = TreeOf(world.home() + "/dst");
        Ui ui;
        OpenOperation(ui, OperationNamed("CopyMove"), [&](Dialog& d) {
            d.click(SelectAllButton);
            if (c.move) d.click(MoveRadio);
            ui.onMessage(c.said);
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_EQ(Changes(work, TreeOf(world.workDir())), "");
        EXPECT_EQ(Changes(rcs, TreeOf(world.rcsDir())), c.sourceRcs);
        EXPECT_EQ(Changes(dst, TreeOf(world.home() + "/dst")), c.dst) << "a partial or lost target";
    }
}

// A batch that the disk cannot hold whole: the pairs copied before the one
// that does not fit are moved (their sources gone only now that their
// copies are on disk), nothing of the rest is left in the target, and an
// old target of a later file is as it was.
TEST(DiskFull, AMoveThatFillsTheDiskMidBatchKeepsEverySourceItDidNotFinish) {
    REQUIRE_PRIVATE_MOUNTS();
    constexpr std::size_t KiB = 1024;
    FaultWorld world;
    std::filesystem::remove(world.rcsPath("a.c"));
    std::filesystem::remove(world.workPath("a.c"));
    for (const char* name : {"a.c", "b.c", "c.c", "d.c"}) {
        world.rcsFile(name, BaseTime, std::string(32 * KiB, name[0]));
        world.workFile(name, BaseTime, std::string(32 * KiB, static_cast<char>(name[0] - 32)));
    }
    world.drives.write("dst/rcs/c.c", "older rcs\n");
    SmallDisk disk(world.home() + "/dst");
    ASSERT_TRUE(disk.ok());
    disk.fill(80 * KiB);  // a.c's pair fits, b.c's RCS file not
    const Tree work = TreeOf(world.workDir()), rcs = TreeOf(world.rcsDir());
    const Tree dst = TreeOf(world.home() + "/dst");
    Ui ui;
    OpenOperation(ui, OperationNamed("CopyMove"), [&](Dialog& d) {
        d.click(SelectAllButton);
        d.click(MoveRadio);
        ui.onMessage("Error copying C:\\tools\\rcs\\b.c!");
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(Changes(work, TreeOf(world.workDir())), "-a.c");
    EXPECT_EQ(Changes(rcs, TreeOf(world.rcsDir())), "-a.c");
    EXPECT_EQ(Changes(dst, TreeOf(world.home() + "/dst")), "+rcs/a.c +work/a.c");
    EXPECT_EQ(world.read(world.home() + "/dst/rcs/a.c"), std::string(32 * KiB, 'a'));
    EXPECT_EQ(world.read(world.home() + "/dst/work/a.c"), std::string(32 * KiB, 'A'));
}

}  // namespace
