// A list runs the tool once over all its files; when some of them fail,
// only the files the run did get the time-stamp rule.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "runner/harbel/plan.h"
#include "tests/support/harbel_world.h"

namespace {

// Puts a wrapper for the tool first on the PATH that counts its runs.
class CountedTool {
public:
    CountedTool(const HarbelWorld& world, const std::string& tool) : log_(world.tmp() + "/runs") {
        const std::string real = FindOnPath(tool);
        const std::string bin = world.tmp() + "/bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin + "/" + tool) << "#!/bin/sh\necho run >> '" << log_ << "'\nexec '" << real << "' \"$@\"\n";
        std::filesystem::permissions(bin + "/" + tool, std::filesystem::perms::owner_all);
        saved_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        setenv("PATH", (bin + ":" + saved_).c_str(), 1);
    }
    ~CountedTool() { setenv("PATH", saved_.c_str(), 1); }
    int runs() const {
        std::ifstream in(log_);
        int n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }

private:
    std::string log_;
    std::string saved_;
};

struct Times {
    struct timespec working, rcs;
};

Times TimesOf(const HarbelWorld& world, const std::string& name) {
    return {ExactWriteTime(world.work() + "/" + name), ExactWriteTime(world.rcsDir() + "/" + name)};
}

TEST(HarbelBatches, OneRunPerListAndOnlyTheFilesItDidGetTheirTimesKept) {
    struct Case {
        const char* tool;
        std::vector<std::string> command;
        // Makes a.c and c.c ready to succeed and b.c to fail.
        void (*prepare)(const HarbelWorld& world);
        const char* said;  // of b.c (how it begins)
    };
    const Case cases[] = {
        {"co", {"con:", "con:", "co", "-Fjob.fil", "-l"},
         [](const HarbelWorld& world) {
             for (const char* name : {"a.c", "b.c", "c.c"}) world.checkedIn(name, "one\n");
             world.lockedOut("b.c");  // a writable working file: co will not replace it
         },
         "co: writable b.c exists; checkout aborted"},
        {"ci", {"con:", "ci.txt", "ci", "-Fjob.fil", "-u"},
         [](const HarbelWorld& world) {
             for (const char* name : {"a.c", "b.c"}) world.checkedIn(name, "one\n");
             world.lockedOut("a.c");
             world.write(world.work() + "/a.c", "two\n");
             world.write(world.work() + "/b.c", "two\n");  // changed, but not locked
             world.write(world.work() + "/c.c", "new\n");  // a new file
             world.write(world.work() + "/ci.txt", "batch");
         },
         "ci: C:\\proj\\rcs\\b.c: no lock set by "},
        {"rcs", {"con:", "con:", "rcs", "-Fjob.fil", "-l"},
         [](const HarbelWorld& world) {
             for (const char* name : {"a.c", "b.c", "c.c"}) world.checkedIn(name, "one\n");
             // b.c is locked by someone else already.
             std::string text = world.read(world.rcsDir() + "/b.c");
             std::size_t locks = text.find("locks; strict;");
             ASSERT_NE(locks, std::string::npos);
             text.replace(locks, 14, "locks\n\tsomeone:1.1; strict;");
             world.write(world.rcsDir() + "/b.c", text);
             chmod((world.rcsDir() + "/b.c").c_str(), 0444);
         },
         "rcs: C:\\proj\\rcs\\b.c: revision 1.1 still locked by someone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        HarbelWorld world("rcs");
        c.prepare(world);
        // Any time the rule moved by mistake would show.
        AgeFile(world.work() + "/b.c", 200);
        AgeFile(world.rcsDir() + "/b.c", 100);
        const Times before = TimesOf(world, "b.c");
        world.writeList("job.fil", {"a.c", "b.c", "c.c"});
        CountedTool counted(world, c.tool);
        HarbelRun r = world.run(c.command);
        EXPECT_NE(r.status, 0) << r.output;
        EXPECT_EQ(counted.runs(), 1) << "the tool ran once per file, not once per list";
        for (const char* name : {"a.c", "c.c"}) {
            const Times after = TimesOf(world, name);
            EXPECT_TRUE(SameTime(after.working, after.rcs)) << name << " was done but its times differ\n" << r.output;
        }
        const Times after = TimesOf(world, "b.c");
        EXPECT_TRUE(SameTime(after.working, before.working) && SameTime(after.rcs, before.rcs))
            << "the failed file's times were moved\n" << r.output;
        // The tool went on after b.c: b.c alone is not done, in the tool's
        // words about it (picked out of a run of three).
        const RunOutcome outcome = world.outcome();
        ASSERT_EQ(outcome.notDone.size(), 1u) << r.output;
        EXPECT_EQ(outcome.notDone[0].rcsPath, world.dosRcs("b.c"));
        EXPECT_EQ(outcome.notDone[0].reason.rfind(c.said, 0), 0u) << outcome.notDone[0].reason;
    }
}

// Damage that makes GNU RCS give up a whole run ("co aborted") at a file
// that still begins with "head", made from a file it wrote; with what it
// says of it.
struct Damage {
    const char* what;
    std::string (*make)(const std::string& rcsText);
    const char* said;
};
const Damage Damages[] = {
    {"a delta text cut short",
     [](const std::string& text) { return text.substr(0, text.rfind("\ntext\n@") + 8); },
     "unexpected end of file"},
    {"a delta text twice",
     [](const std::string& text) { return text + text.substr(text.rfind("\n\n1.1\nlog\n")); },
     "junk at end of file"},
    {"a branch that leads nowhere",
     [](const std::string& text) {
         std::string damaged = text;
         damaged.replace(damaged.find("branches;"), 9, "branches 1.1.1.1;");
         return damaged;
     },
     "non-existent revision"},
    {"an author with a blank",
     [](const std::string& text) {
         std::string damaged = text;
         damaged.insert(damaged.find("author ") + 8, " ");
         return damaged;
     },
     "missing semicolon after `author'"},
};
constexpr int DamageKinds = sizeof Damages / sizeof Damages[0];

bool Locked(const std::string& rcsText) {
    const std::size_t locks = rcsText.find("\nlocks");
    return locks != std::string::npos && rcsText[locks + 6] != ';';
}

// A damaged RCS file costs only itself, first, in the middle or last of a
// batch of 50: the files after it are still done, and the outcome report
// names exactly the damaged ones, each in the tool's words.
TEST(HarbelBatches, ADamagedRcsFileCostsOnlyItselfWhereverItStands) {
    struct Command {
        std::vector<std::string> words;
        bool lockedBefore;
        bool (*done)(const HarbelWorld& world, const std::string& name);
    };
    const Command commands[] = {
        {{"con:", "ci.txt", "ci", "-Fjob.fil", "-u"}, true,
         [](const HarbelWorld& w, const std::string& name) {
             return w.read(w.rcsDir() + "/" + name).rfind("head\t1.2;", 0) == 0;
         }},
        {{"con:", "con:", "co", "-Fjob.fil"}, false,
         [](const HarbelWorld& w, const std::string& name) { return w.read(w.work() + "/" + name) == name + "\n"; }},
        {{"con:", "con:", "rcs", "-Fjob.fil", "-l"}, false,
         [](const HarbelWorld& w, const std::string& name) { return Locked(w.read(w.rcsDir() + "/" + name)); }},
        {{"con:", "con:", "rcs", "-Fjob.fil", "-u"}, true,
         [](const HarbelWorld& w, const std::string& name) { return !Locked(w.read(w.rcsDir() + "/" + name)); }},
        // rcsdiff gives up with the 1 of differences found: every edited
        // file it reached is named in its report.
        {{"rcsdiff.tmp", "con:", "rcsdiff", "-q", "--brief", "-Fjob.fil"}, false,
         [](const HarbelWorld& w, const std::string& name) {
             return w.read(w.work() + "/rcsdiff.tmp").find("Files " + name + "\t") != std::string::npos;
         }},
        {{"rlog.tmp", "con:", "rlog", "-h", "-Fjob.fil"}, false,
         [](const HarbelWorld& w, const std::string& name) {
             return w.read(w.work() + "/rlog.tmp").find("RCS file: " + w.dosRcs(name) + "\n") != std::string::npos;
         }},
    };
    constexpr int Files = 50;
    const int damagedAt[] = {0, Files / 2, Files - 1};
    for (const Command& command : commands) {
        // Each kind of damage takes each place once.
        for (int turn = 0; turn < DamageKinds; ++turn) {
            SCOPED_TRACE(command.words[2] + " " + command.words.back() + ", turn " + std::to_string(turn));
            HarbelWorld world;
            std::vector<std::string> names;
            for (int i = 0; i < Files; ++i) {
                names.push_back("f" + std::to_string(100 + i) + ".c");
                world.write(world.work() + "/" + names.back(), names.back() + "\n");
            }
            world.writeList("job.fil", names);
            world.write(world.work() + "/ci.txt", "first");
            ASSERT_EQ(world.run({"con:", "con:", "ci", "-Fjob.fil", "-tci.txt", "-u"}).status, 0);
            if (command.lockedBefore) {
                ASSERT_EQ(world.run({"con:", "con:", "co", "-Fjob.fil", "-l"}).status, 0);
            }
            if (command.words[2] == "ci" || command.words[2] == "rcsdiff")
                for (const std::string& name : names) world.write(world.work() + "/" + name, "edited\n");
            if (command.words[2] == "co")
                for (const std::string& name : names) std::remove((world.work() + "/" + name).c_str());
            std::vector<std::string> damagedText;
            for (int k = 0; k < 3; ++k) {
                const std::string rcs = world.rcsDir() + "/" + names[damagedAt[k]];
                damagedText.push_back(Damages[(k + turn) % DamageKinds].make(world.read(rcs)));
                world.write(rcs, damagedText.back());
            }

            HarbelRun r = world.run(command.words);
            EXPECT_NE(r.status, 0) << r.output;
            for (int i = 0, k = 0; i < Files; ++i) {
                if (k < 3 && i == damagedAt[k]) {
                    EXPECT_EQ(world.read(world.rcsDir() + "/" + names[i]), damagedText[k]) << names[i];
                    ++k;
                } else {
                    EXPECT_TRUE(command.done(world, names[i])) << names[i] << " was not done\n" << r.output;
                }
            }
            const RunOutcome outcome = world.outcome();
            ASSERT_EQ(outcome.notDone.size(), 3u) << r.output;
            for (int k = 0; k < 3; ++k) {
                const Damage& damage = Damages[(k + turn) % DamageKinds];
                EXPECT_EQ(outcome.notDone[k].rcsPath, world.dosRcs(names[damagedAt[k]])) << damage.what;
                const std::string said = command.words[2] + ": " + world.dosRcs(names[damagedAt[k]]) + ":";
                EXPECT_EQ(outcome.notDone[k].reason.rfind(said, 0), 0u) << outcome.notDone[k].reason;
                EXPECT_NE(outcome.notDone[k].reason.find(damage.said), std::string::npos)
                    << damage.what << ": " << outcome.notDone[k].reason;
            }
        }
    }
}

TEST(Batches, TakeEveryFileInOrderWithinTheRoom) {
    Plan plan;
    plan.tool = "co";
    plan.rcsTool = true;
    plan.options = {"-l"};
    for (const char* link : {"/p/1/RCS/aaaa", "/p/1/RCS/bb", "/p/1/RCS/cccccccccccccccccccc", "/p/1/RCS/d"}) {
        PlannedFile file;
        file.argument = link;
        plan.files.push_back(file);
    }
    // Each argument costs its bytes, its terminator and its pointer.
    auto cost = [](const std::string& argument) { return argument.size() + 1 + sizeof(char*); };
    const std::size_t fixed = cost("co") + cost("-x") + cost("-l");
    const std::size_t a = cost(plan.files[0].argument), b = cost(plan.files[1].argument);
    const std::size_t c = cost(plan.files[2].argument), d = cost(plan.files[3].argument);
    const struct { std::size_t room; std::vector<Batch> batches; } cases[] = {
        {1 << 20, {{0, 4}}},
        {fixed + a + b + c + d, {{0, 4}}},
        {fixed + a + b + c + d - 1, {{0, 3}, {3, 1}}},
        {fixed + a + b, {{0, 2}, {2, 1}, {3, 1}}},
        {fixed, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},  // a run takes one file whatever its length
    };
    for (const auto& each : cases) EXPECT_EQ(Batches(plan, each.room), each.batches) << "room " << each.room;
    // A file read with other suffixes (",v" alone, bare) runs on its own.
    plan.files[2].suffixes = ",v/";
    EXPECT_EQ(Batches(plan, 1 << 20), (std::vector<Batch>{{0, 2}, {2, 1}, {3, 1}}));
    EXPECT_EQ(RunArguments(plan, Batch{2, 1}), (std::vector<std::string>{"co", "-x,v/", "-l", plan.files[2].argument}));
    plan.files.clear();
    EXPECT_EQ(Batches(plan, 1 << 20), (std::vector<Batch>{{0, 0}})) << "a command without files runs once";
}

}  // namespace
