// The runner's pieces that need no tool: the link path filter, line ends,
// the time-stamp rule.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "harbel_world.h"
#include "runner/harbel/path_filter.h"
#include "runner/harbel/plan.h"
#include "runner/harbel/timestamps.h"

namespace {

TEST(PathFilter, ReplacesLinkPathsAlsoWhenSplitAcrossReads) {
    const std::string text = "/tmp/h.1/1/RCS/a.c  <--  a.c\nRCS file: /tmp/h.1/1/RCS/b.c\n/tmp/h.1/1/RC";
    const std::string shown = "C:\\P\\rcs\\a.c  <--  a.c\nRCS file: C:\\P\\rcs\\b.c\n/tmp/h.1/1/RC";
    // The cut runs from 0 to the full size, so either feed can be empty. The text ends in
    // "/tmp/h.1/1/RC", a beginning of the link path that never completes; it must still come out
    // unchanged, at the latest with flush.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        PathFilter filter(std::vector<std::pair<std::string, std::string>>{{"/tmp/h.1/1/RCS/", "C:\\P\\rcs\\"}});
        std::string out = filter.feed(text.substr(0, cut));
        out += filter.feed(text.substr(cut));
        out += filter.flush();
        ASSERT_EQ(out, shown) << "cut at " << cut;
    }
}

TEST(UnixLineEnds, TurnsOnlyCrLfIntoLf) {
    EXPECT_EQ(UnixLineEnds("a\r\n.\r\nb"), "a\n.\nb");
    // Of "\r\r\n" only the CR next to the LF goes, and the lone CR after "a" stays.
    EXPECT_EQ(UnixLineEnds("a\rb\n\r\r\n"), "a\rb\n\r\n");
    EXPECT_EQ(UnixLineEnds(""), "");
}

TEST(KeepTimesTogether, MovesTheOlderForwardAndNeverBack) {
    HarbelWorld world;
    std::string a = world.work() + "/a", b = world.work() + "/b";
    world.write(a, "a");
    world.write(b, "b");
    AgeFile(a, 100);
    struct timespec newer = WriteTime(b);
    ASSERT_TRUE(KeepTimesTogether(a, b));
    EXPECT_TRUE(SameTime(WriteTime(a), newer));
    EXPECT_TRUE(SameTime(WriteTime(b), newer));

    AgeFile(a, 200);
    ASSERT_TRUE(KeepTimesTogether(b, a));  // either order
    EXPECT_TRUE(SameTime(WriteTime(a), newer));

    chmod(b.c_str(), 0444);  // RCS files are read-only
    // An owner may set a file's times without write permission, so mode 0444 must not stop b from
    // being brought forward to a's time.
    AgeFile(b, 300);
    ASSERT_TRUE(KeepTimesTogether(a, b));
    EXPECT_TRUE(SameTime(WriteTime(b), newer));
    // With one file missing there is no pair to keep, and the result is false.
    EXPECT_FALSE(KeepTimesTogether(a, world.work() + "/missing"));
}

}  // namespace
