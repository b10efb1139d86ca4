// The runner's pieces that need no tool: the path filter, line ends, the
// time-stamp rule.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "harbel_world.h"
#include "runner/harbel/path_filter.h"
#include "runner/harbel/plan.h"
#include "runner/harbel/timestamps.h"

namespace {

// The tool's own lines name the file under its DOS name; in the values of
// $Source$ and $Header$ (the file's text) it keeps its host path. A
// directory inside another one is found as itself.
TEST(PathFilter, ShowsDosNamesInLinesAndHostPathsInKeywordsAlsoWhenSplitAcrossReads) {
    const std::string text =
        "/tmp/h.1/1/RCS/a.c  <--  a.c\nRCS file: /p/RCS/b.c,v\n$Source: /tmp/h.1/1/RCS/a.c $\n"
        "$Header: /p/RCS/b.c,v 1.1 $ /p/y\n/tmp/h.1/1/RC";
    const std::string shown =
        "C:\\P\\rcs\\a.c  <--  a.c\nRCS file: C:\\P\\RCS\\b.c,v\n$Source: /p/rcs/a.c $\n"
        "$Header: /p/RCS/b.c,v 1.1 $ C:\\P\\y\n/tmp/h.1/1/RC";
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        PathFilter filter({{"/tmp/h.1/1/RCS/", "C:\\P\\rcs\\", "/p/rcs/"},
                           {"/p/RCS/", "C:\\P\\RCS\\", "/p/RCS/"},
                           {"/p/", "C:\\P\\", "/p/"}});
        std::string out = filter.feed(text.substr(0, cut));
        out += filter.feed(text.substr(cut));
        out += filter.flush();
        ASSERT_EQ(out, shown) << "cut at " << cut;
        EXPECT_EQ(filter.keywordReplacements(), 2u);
    }
}

TEST(UnixLineEnds, TurnsOnlyCrLfIntoLf) {
    EXPECT_EQ(UnixLineEnds("a\r\n.\r\nb"), "a\n.\nb");
    EXPECT_EQ(UnixLineEnds("a\rb\n\r\r\n"), "a\rb\n\r\n");
    EXPECT_EQ(UnixLineEnds(""), "");
}

}  // namespace
