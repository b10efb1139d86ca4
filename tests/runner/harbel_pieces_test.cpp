// The runner's pieces that need no tool: the path filter, line ends, the
// time-stamp rule.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "runner/harbel/path_filter.h"
#include "runner/harbel/plan.h"
#include "runner/harbel/timestamps.h"
#include "runner/shared/run_outcome.h"
#include "tests/support/harbel_world.h"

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

// The outcome report names files exactly as the command named them,
// whatever bytes a name holds (the names of the hostile-name table among
// them), and anything less than a whole report is none.
TEST(RunOutcome, EveryNameTravelsBackExactly) {
    RunOutcome outcome;
    outcome.runner = 4321;
    for (const std::string& name :
         {std::string(" it's $home;touch x&`y`$(z) %s%n.c "), std::string("say \"hi\" |more <in >out *?.c"),
          std::string("a\\b.c"), std::string("-l.c"), std::string("new\nline.c"), std::string("cr\rlf\r\n.c"),
          std::string("caf\xe9.c"), std::string(253, 'l') + ".c", std::string("[sub]"), std::string("end\n"),
          std::string("harbel outcome 1 9\n"), std::string("")})
        outcome.notDone.push_back({"C:\\proj\\RCS\\" + name, "co: a reason"});
    outcome.notDone.push_back({"C:\\proj\\RCS\\b.c", std::string("two\nlines\tand\x01 a NUL") + '\0' + " within"});
    const std::string text = EncodeRunOutcome(outcome);
    RunOutcome read;
    ASSERT_TRUE(DecodeRunOutcome(text, &read));
    EXPECT_EQ(read.runner, 4321);
    ASSERT_EQ(read.notDone.size(), outcome.notDone.size());
    for (std::size_t i = 0; i + 1 < outcome.notDone.size(); ++i) {
        EXPECT_EQ(read.notDone[i].rcsPath, outcome.notDone[i].rcsPath);
        EXPECT_EQ(read.notDone[i].reason, "co: a reason");
    }
    EXPECT_EQ(read.notDone.back().reason, "two lines and  a NUL within") << "a reason is one line";
    // Cut anywhere, it is no report (a runner stopped while writing).
    for (std::size_t cut = 0; cut < text.size(); ++cut)
        ASSERT_FALSE(DecodeRunOutcome(text.substr(0, cut), &read)) << "cut at " << cut;
    EXPECT_FALSE(DecodeRunOutcome(text + "x", &read));
    RunOutcome none;
    none.runner = 7;
    ASSERT_TRUE(DecodeRunOutcome(EncodeRunOutcome(none), &read));
    EXPECT_TRUE(read.notDone.empty());
}

TEST(UnixLineEnds, TurnsOnlyCrLfIntoLf) {
    EXPECT_EQ(UnixLineEnds("a\r\n.\r\nb"), "a\n.\nb");
    // Of "\r\r\n" only the CR next to the LF goes, and the lone CR after "a" stays.
    EXPECT_EQ(UnixLineEnds("a\rb\n\r\r\n"), "a\rb\n\r\n");
    EXPECT_EQ(UnixLineEnds(""), "");
}

}  // namespace
