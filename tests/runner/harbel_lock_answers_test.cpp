// Breaking a lock that another login holds, with the answers the program
// prepares (--answers=FILE): real GNU rcs asks, harbel answers for the
// user and hides the question, and a broken lock's holder is sent the
// reason through the host's sendmail (here a stand-in on PATH that keeps
// what it is given).
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "runner/harbel/lock_questions.h"
#include "runner/shared/lock_answers.h"
#include "tests/support/harbel_world.h"

namespace {

// The fixture's tests lock archives under chosen logins, run rcs -u through the runner as bob with
// a prepared answers file, and then judge the exit status, the shown output, the RCS log and the
// mail caught by the fake sendmail. Identity travels in LOGNAME, which ScopedEnv overrides for one
// scope and then puts back. The last test starts no tool: it feeds LockQuestions the tool's words
// directly, cut at different places.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }
private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* name_;
    std::string old_;
    // Tells an unset variable from one set to an empty string, so the destructor removes the first
    // and restores the second.
    bool had_ = false;
};

class HarbelLockAnswers : public ::testing::Test {
protected:
    // Declaration order matters: bin is built from world and path from bin, and destruction in
    // reverse restores the environment before world goes.
    HarbelWorld world;
    std::string bin = world.tmp() + "/bin";
    std::string mailbox = world.tmp() + "/notice";
    ScopedEnv path{"PATH", bin + ":" + std::getenv("PATH")};
    ScopedEnv login{"LOGNAME", "bob"};

    void SetUp() override {
        mkdir(bin.c_str(), 0755);
        world.write(bin + "/sendmail", "#!/bin/sh\necho \"$*\" > '" + mailbox + ".args'\ncat > '" + mailbox + "'\n");
        chmod((bin + "/sendmail").c_str(), 0755);
    }
    std::string rcsFile(const std::string& name) const { return world.rcsDir() + "/" + name; }
    // The file checked in and locked by that login.
    void lockedBy(const std::string& name, const std::string& holder) const {
        world.checkedIn(name, "text\n");
        // Set after the check-in, so only the locking runs as the holder; bob is back when this
        // scope ends.
        ScopedEnv as("LOGNAME", holder);
        Capture({"rcs", "-q", "-l", rcsFile(name)});
    }
    std::string locks(const std::string& name) const {
        const std::string log = RcsLog(rcsFile(name));
        const std::size_t at = log.find("locks:");
        return log.substr(at, log.find('\n', at) - at);
    }
    HarbelRun unlock(const std::vector<AgreedBreak>& breaks, const std::string& reason,
                     const std::vector<std::string>& names) const {
        world.writeList("rcs.fil", names);
        world.write(world.work() + "/rcs.ans", EncodeLockAnswers({breaks, reason}));
        return world.run({"--answers=rcs.ans", "con:", "con:", "rcs", "-Frcs.fil", "-u"});
    }
};

TEST_F(HarbelLockAnswers, BreaksTheAgreedLockQuietlyAndMailsTheReasonExactly) {
    lockedBy("a.c", "ann");
    // Locked but not in the list given to unlock, so it must come through untouched.
    lockedBy("b.c", "dave");
    // Line breaks, quotes, a leading "-", bytes that are no UTF-8, and
    // 64 KB in all.
    std::string reason = "-rf \"quoted\" 'and' $HOME `x`\r\nsecond line\r\n\xff\xfe bytes\r\n";
    // With the lines above, this is a little over 65536 bytes, more than a Linux pipe holds by
    // default.
    reason += std::string(64 * 1024, 'x');
    HarbelRun r = unlock({{world.dosRcs("a.c"), "1.1", "ann"}}, reason, {"a.c"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find(BreakLockQuestion), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("breaking ann's lock on 1.1, as agreed"), std::string::npos) << r.output;
    EXPECT_EQ(locks("a.c"), "locks: strict") << "the lock is gone";
    EXPECT_NE(RcsLog(rcsFile("b.c")).find("locked by: dave;"), std::string::npos) << "another file's lock stays";

    const std::string notice = world.read(mailbox);
    EXPECT_NE(notice.find("To: ann\n"), std::string::npos) << notice.substr(0, 200);
    EXPECT_NE(notice.find("bob broke your lock on revision 1.1"), std::string::npos);
    std::string unix = reason;
    // Only the CR of each pair goes, so "a\r\nb" becomes "a\nb".
    for (std::size_t at; (at = unix.find("\r\n")) != std::string::npos;) unix.erase(at, 1);
    // The extra 1 is the newline that follows the reason in the notice.
    EXPECT_EQ(notice.substr(notice.size() - unix.size() - 1), unix + "\n") << "the reason arrives whole";
    // With -t sendmail takes the recipient from the To: header, and -oi keeps a lone dot from
    // ending the message.
    EXPECT_EQ(world.read(mailbox + ".args"), "-oi -t\n") << "no login on sendmail's command line";
}

TEST_F(HarbelLockAnswers, ALockTakenByAnotherSinceTheQuestionIsLeftAndTheToolSaysSo) {
    lockedBy("a.c", "carl");
    // Path and revision match the agreement; only the holder differs.
    HarbelRun r = unlock({{world.dosRcs("a.c"), "1.1", "ann"}}, "mine now", {"a.c"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("not breaking this lock"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("still locked by carl"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(BreakLockQuestion), std::string::npos) << r.output;
    EXPECT_NE(RcsLog(rcsFile("a.c")).find("locked by: carl;"), std::string::npos);
    EXPECT_FALSE(world.exists(mailbox));
}

TEST_F(HarbelLockAnswers, OwnLocksGoWithoutAQuestionBesideAnAgreedBreak) {
    lockedBy("a.c", "ann");
    lockedBy("own.c", "bob");
    // No agreed break names own.c, and the reason is empty.
    HarbelRun r = unlock({{world.dosRcs("a.c"), "1.1", "ann"}}, "", {"a.c", "own.c"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(locks("a.c"), "locks: strict");
    EXPECT_EQ(locks("own.c"), "locks: strict");
}

TEST_F(HarbelLockAnswers, AnswersThatCannotBeGivenExactlyRunNothing) {
    lockedBy("a.c", "ann");
    // GNU rcs reads the reason up to a line holding only ".", so "after" would be lost.
    const std::string dotLine = EncodeLockAnswers({{{world.dosRcs("a.c"), "1.1", "ann"}}, "first\r\n.\r\nafter"});
    for (const std::string& text : {dotLine, std::string("1.1 ann\r\n\r\nno path"), std::string("no end")}) {
        world.writeList("rcs.fil", {"a.c"});
        world.write(world.work() + "/rcs.ans", text);
        HarbelRun r = world.run({"--answers=rcs.ans", "con:", "con:", "rcs", "-Frcs.fil", "-u"});
        EXPECT_NE(r.status, 0) << text;
        EXPECT_NE(r.output.find("nothing was run"), std::string::npos) << r.output;
        EXPECT_NE(RcsLog(rcsFile("a.c")).find("locked by: ann;"), std::string::npos) << text;
    }
}

// The question may come in pieces; nothing of it is shown, and only the
// agreed lock gets a yes.
TEST(LockQuestions, AnswersTheQuestionWhateverItsPieces) {
    const AgreedBreak agreed{"C:\\p\\RCS\\a.c", "1.2", "ann"};
    const std::string said = std::string("RCS file: x\r\nRevision 1.2 is already locked by ann.\r\n") +
                             BreakLockQuestion + "1.2 unlocked\r\n";
    // The first two lines take 53 bytes, so 45 cuts inside "by", 60 cuts seven bytes into the
    // question, and the last cut falls inside "unlocked".
    for (std::size_t cut : {std::size_t(5), std::size_t(45), std::size_t(60), said.size() - 3}) {
        LockQuestions questions(&agreed, "why");
        std::string answer;
        std::string shown = questions.feed(said.substr(0, cut), &answer);
        shown += questions.feed(said.substr(cut), &answer);
        shown += questions.flush();
        // Both feeds share one string, which must hold the answer exactly once: the yes, the
        // reason and the closing dot.
        EXPECT_EQ(answer, "y\nwhy\n.\n") << cut;
        EXPECT_EQ(shown.find("[ny]"), std::string::npos) << shown;
        EXPECT_NE(shown.find("1.2 unlocked"), std::string::npos) << shown;
        EXPECT_TRUE(questions.broke());
    }
    LockQuestions other(&agreed, "why");
    std::string answer;
    // "anna" starts with the agreed "ann", so comparing only a prefix would wrongly give a yes.
    other.feed("Revision 1.2 is already locked by anna.\n" + std::string(BreakLockQuestion), &answer);
    EXPECT_EQ(answer, "n\n");
    EXPECT_FALSE(other.broke());
}

}  // namespace
