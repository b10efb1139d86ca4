// Copy or move killed in the middle of its commit, at each step: before the
// copies take their names, every source and every old target is as it was;
// after they have, and before a moved source goes, both copies are there.
// Never neither, and what the killed run left in the target's hidden
// folder goes with the next recovery.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "operations/copy_move.h"
#include "operations/operation_dialog.h"
#include "operations/working_copies.h"
#include "tests/support/fault_world.h"

namespace {

TEST(KilledCopy, NoSourceAndNoOldTargetIsLostAtAnyStep) {
    const struct {
        const char* what;
        DosCopyStep step;
        const char* dst;  // what the kill left in "dst"
    } cases[] = {
        {"before the renames", DosCopyStep::Placing, ""},
        {"between the renames and the removals", DosCopyStep::Removing, "+rcs/a.c +rcs/b.c +work/a.c +work/b.c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FaultWorld world;
        world.rcsFile("b.c", BaseTime, "b rcs\n").workFile("b.c", BaseTime, "b work\n");
        world.drives.write("dst/rcs/a.c", "older rcs\n");  // replaced, with the user's consent
        const Tree work = TreeOf(world.workDir()), rcs = TreeOf(world.rcsDir());
        const Tree dst = TreeOf(world.home() + "/dst");
        static DosCopyStep killAt;
        killAt = c.step;
        Ui ui;
        OpenOperation(ui, OperationNamed("CopyMove"), [&](Dialog& d) {
            d.click(SelectAllButton);
            d.click(MoveRadio);
            pid_t child = fork();
            if (child == 0) {
                DosCopyStepHook = [](DosCopyStep step) {
                    if (step == killAt) raise(SIGKILL);
                };
                // The dialog's OK, as its button sends it, in this process alone.
                SendMessage(d.hwnd(), WM_COMMAND, IDOK, MAKELPARAM(d.item(IDOK), BN_CLICKED));
                _exit(1);  // the commit went past its hook
            }
            ASSERT_GT(child, 0);
            const int status = WaitForChild(child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            d.click(IDCANCEL);
        });
        EXPECT_EQ(Changes(work, TreeOf(world.workDir())), "") << "a source was lost";
        EXPECT_EQ(Changes(rcs, TreeOf(world.rcsDir())), "") << "a source was lost";
        // The copies on their way are in the hidden folder, or in place.
        RecoverLeftovers(0, "C:\\dst\\rcs");
        RecoverLeftovers(0, "C:\\dst\\work");
        const Tree after = TreeOf(world.home() + "/dst");
        EXPECT_EQ(Changes(dst, after), c.dst);
        if (c.step == DosCopyStep::Removing) {
            EXPECT_EQ(after.at("rcs/a.c"), rcs.at("a.c"));
        }
        EXPECT_TRUE(ui.messages().empty());
    }
}

}  // namespace
