// The keywords that name the RCS file ($Header$, $Source$, and the others
// GNU RCS expands) are what GNU RCS writes when it is run by hand from the
// working directory on that file, after each command that writes a working
// file, in every layout of RCS files; and Diff compares them as such a run
// does.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/harbel_world.h"

namespace {

const char* const KeywordText = "$Header$\n$Source$\n$RCSfile$\n$Id$\n$Log$\n";

struct Layout {
    const char* directory;  // the RCS directory in the working directory; "" the working directory itself
    const char* name;       // the RCS file of kv.txt
};

void PrintTo(const Layout& layout, std::ostream* os) {
    *os << (layout.directory[0] ? layout.directory : "(the working directory)") << "/" << layout.name;
}

class HarbelKeywords : public ::testing::TestWithParam<Layout> {
protected:
    HarbelWorld world{GetParam().directory[0] ? GetParam().directory : "RCS"};
    const std::string directory = GetParam().directory;
    const std::string name = GetParam().name;
    std::string working() const { return world.work() + "/kv.txt"; }
    std::string relative() const { return directory.empty() ? name : directory + "/" + name; }
    std::string hostPath() const { return world.work() + "/" + relative(); }
    std::string dosPath() const {
        return "C:\\proj\\" + (directory.empty() ? name : directory + "\\" + name);
    }
    void list(const std::string& file) const { world.write(world.work() + "/" + file, dosPath() + "\r\n"); }

    // What "co -p" run by hand in the working directory writes (with -l the
    // locker too, as a locked check-out shows it; the lock is ours). GNU RCS
    // reads a bare name as an RCS file only in a directory named RCS: for
    // one elsewhere, it runs on a link named RCS, and its path is put back.
    std::string byHand(const std::string& options) const {
        const bool bareElsewhere = name.find(",v") == std::string::npos && directory != "RCS";
        std::string link, given = relative();
        if (bareElsewhere) {
            link = world.tmp() + "/byhand/RCS";
            std::filesystem::create_directories(world.tmp() + "/byhand");
            std::filesystem::create_directory_symlink(world.work() + "/" + directory, link);
            given = link + "/" + name;
        }
        const std::string previous = std::filesystem::current_path();
        std::filesystem::current_path(world.work());
        setenv("PWD", world.work().c_str(), 1);
        std::vector<std::string> words = {"co", "-q", "-p"};
        if (!options.empty()) words.push_back(options);
        words.push_back(given);
        std::string text = Capture(words);
        std::filesystem::current_path(previous);
        if (bareElsewhere) {
            std::filesystem::remove(link);
            for (std::size_t at; (at = text.find(link + "/")) != std::string::npos;)
                text.replace(at, link.size() + 1, world.work() + "/" + directory + "/");
        }
        return text;
    }
    void expectByHand(const std::string& file, const std::string& step, const std::string& options = "") const {
        const std::string text = world.read(file);
        EXPECT_EQ(text, byHand(options)) << step;
        EXPECT_NE(text.find("$Source: " + hostPath() + " $"), std::string::npos) << step << "\n" << text;
        EXPECT_NE(text.find("$Header: " + hostPath() + " 1."), std::string::npos) << step << "\n" << text;
        EXPECT_EQ(text.find("harbel."), std::string::npos) << step << ": the runner's private path\n" << text;
        // Locked, the working file is writable; otherwise read-only.
        struct stat st = {};
        stat(file.c_str(), &st);
        EXPECT_EQ((st.st_mode & 0222) != 0, options == "-l") << step;
    }
};

TEST_P(HarbelKeywords, AreThoseOfARunByHandAfterEachCommand) {
    world.write(working(), KeywordText);
    list("ci.fil");
    world.write(world.work() + "/ci.txt", "keywords");
    HarbelRun r = world.run({"con:", "con:", "ci", "-Fci.fil", "-tci.txt", "-u"});
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(world.exists(hostPath())) << r.output;
    expectByHand(working(), "ci -u of a new file");

    std::filesystem::remove(working());
    list("co.fil");
    r = world.run({"con:", "con:", "co", "-Fco.fil"});
    ASSERT_EQ(r.status, 0) << r.output;
    expectByHand(working(), "co");

    r = world.run({"con:", "con:", "co", "-Fco.fil", "-l"});
    ASSERT_EQ(r.status, 0) << r.output;
    expectByHand(working(), "co -l", "-l");

    world.write(working(), world.read(working()) + "second\n");
    world.write(world.work() + "/ci.txt", "second");
    r = world.run({"con:", "ci.txt", "ci", "-Fci.fil", "-l"});
    ASSERT_EQ(r.status, 0) << r.output;
    expectByHand(working(), "ci -l", "-l");

    world.write(working(), world.read(working()) + "third\n");
    world.write(world.work() + "/ci.txt", "third");
    r = world.run({"con:", "ci.txt", "ci", "-Fci.fil", "-u"});
    ASSERT_EQ(r.status, 0) << r.output;
    expectByHand(working(), "ci -u");

    // Diff finds the unchanged working file equal to its revision.
    r = world.run({"rcsdiff.tmp", "con:", "rcsdiff", dosPath()});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(world.read(world.work() + "/rcsdiff.tmp"), "");
    EXPECT_NE(r.output.find("diff -r1.3 kv.txt\n"), std::string::npos) << r.output;

    // Contents checks a revision out into the scratch directory.
    const std::string scratch = world.work() + "/RCSTMP";
    world.write(scratch + "/.keep", "");
    r = world.run({"con:", "con:", "co", "-r1.1", dosPath()}, scratch);
    ASSERT_EQ(r.status, 0) << r.output;
    expectByHand(scratch + "/kv.txt", "Contents", "-r1.1");
}

// A bare name outside a directory named RCS ("archive", "rcs") is one GNU
// RCS cannot be run on by hand: the keywords show its host path all the same.
INSTANTIATE_TEST_SUITE_P(Layouts, HarbelKeywords,
                         ::testing::Values(Layout{"RCS", "kv.txt"}, Layout{"RCS", "kv.txt,v"},
                                           Layout{"", "kv.txt,v"}, Layout{"archive", "kv.txt,v"},
                                           Layout{"archive", "kv.txt"}, Layout{"rcs", "kv.txt"}),
                         [](const ::testing::TestParamInfo<Layout>& instance) {
                             std::string label = std::string(instance.param.directory[0]
                                                                 ? instance.param.directory
                                                                 : "beside") +
                                                 (std::string(instance.param.name).find(",v") != std::string::npos
                                                      ? "_suffixed"
                                                      : "_bare");
                             return label;
                         });

}  // namespace
