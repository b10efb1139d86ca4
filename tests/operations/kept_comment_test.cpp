// A check in that fails keeps its comment for the project's next Check in,
// in the settings directory; one that succeeds clears it. Real GNU ci
// through the runner: a file not locked by the user is not checked in.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/checkin.h"
#include "settings/kept_comments.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* Comment = "Count bytes, not characters.\r\n\r\n\"Quoted\", -x and a line:\r\n.\r\nafter it";

class KeptCommentTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LOGNAME", "tester", 1);
        setenv("USER", "tester", 1);
        world.project("other");
        world.project("tools");
        // Unlocked: ci refuses it ("no lock set by tester").
        world.rcsFile("a.c", BaseTime, RcsFileText(1)).workFile("a.c", BaseTime + 60, "changed\n");
    }
    // Check in of what it suggests, with the comment typed when given.
    // With failing, the runner's message of the file not done is expected.
    void checkIn(Ui& ui, bool failing, const std::string& comment, const std::function<void(Dialog&)>& look = nullptr) {
        OpenCheckIn(ui, [&](Dialog& d) {
            if (look) look(d);
            if (!comment.empty()) {
                d.clear(CommentField);
                // The last letter typed, so that the dialog hears of the change.
                SetWindowText(d.item(CommentField), comment.substr(0, comment.size() - 1).c_str());
                d.key(CommentField, VK_END, FCONTROL);
                d.type(CommentField, comment.substr(comment.size() - 1));
            }
            if (failing) ui.onMessage("no lock set by tester");
            d.click(IDOK);
        });
    }
    std::string keptFile() const {
        std::string text;
        ReadProfileDirectoryFile(KeptCommentName("tools"), &text);
        return text;
    }

    World world;
};

TEST_F(KeptCommentTest, AFailedCheckInKeepsItForTheNextWhichOffersItUntilOneSucceeds) {
    Ui ui;
    checkIn(ui, true, Comment);
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(keptFile(), std::string("comment\n") + Comment);
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(world.workPath("a.c")).parent_path()))
        if (entry.path().filename() != ".keep") {
            EXPECT_EQ(entry.path().filename(), "a.c") << "nothing kept in the working directory";
        }

    // Another project offers nothing; this one offers the comment, noted.
    CurrentProject = "other";
    CurrentWorkDir = "C:\\other\\work";
    CurrentRcsDir = "C:\\other\\rcs";
    OpenCheckIn(ui, [](Dialog& d) {
        EXPECT_EQ(d.text(CommentField), "");
        EXPECT_FALSE(d.visible(KeptCommentNote));
        d.click(IDCANCEL);
    });
    CurrentProject = "tools";
    CurrentWorkDir = "C:\\tools\\work";
    CurrentRcsDir = "C:\\tools\\rcs";
    // Now locked by the user: the offered comment checks it in.
    std::filesystem::remove(world.rcsPath("a.c"));
    world.rcsFile("a.c", BaseTime, RcsFileText(1, "\n\ttester:1.1"));
    checkIn(ui, false, "", [](Dialog& d) {
        EXPECT_EQ(d.text(CommentField), Comment);
        EXPECT_TRUE(d.visible(KeptCommentNote));
        EXPECT_EQ(d.text(KeptCommentNote), "The comment of the check in that failed, offered again.");
        EXPECT_TRUE(d.enabled(IDOK));
    });
    EXPECT_TRUE(ui.messages().size() == 1) << "only the first check in failed";
    EXPECT_EQ(keptFile(), "") << "a check in that succeeds clears it";
    OpenCheckIn(ui, [](Dialog& d) {
        EXPECT_EQ(d.text(CommentField), "");
        EXPECT_FALSE(d.visible(KeptCommentNote));
        d.click(IDCANCEL);
    });
}

TEST_F(KeptCommentTest, TheLastFailureIsKeptAndADescriptionIsNotedAsOne) {
    Ui ui;
    checkIn(ui, true, "first try");
    checkIn(ui, true, "", [](Dialog& d) {
        d.clear(CommentField);
        d.type(CommentField, "second try");
    });
    EXPECT_EQ(keptFile(), "comment\nsecond try") << "never more than the last one";

    KeepComment("tools", {true, "The parser."});
    OpenCheckIn(ui, [](Dialog& d) {
        EXPECT_EQ(d.text(CommentField), "The parser.");
        EXPECT_EQ(d.text(KeptCommentNote), "The description of the check in that failed, offered again.");
        d.click(IDCANCEL);
    });
    EXPECT_EQ(keptFile(), "description\nThe parser.") << "Cancel keeps it";
}

}  // namespace
