// Two users, each with a working directory of his own, on one shared RCS
// directory (a team's): what one does through the runner (check out, lock,
// unlock, check in) changes nothing of what the other's Check in and Check
// out suggest, except that a new revision is there for him to check out,
// and each one's own suggestions stay right. The users are two unused
// uids with real ownership of their files; the runner and GNU RCS run as
// them, the dialogs read the suggestions.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "operations/operation_dialog.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "tests/support/world.h"

namespace {

namespace fs = std::filesystem;

struct User {
    std::string name;  // also the project's name and C:\<name>, his working directory
    uid_t uid;
};

// Ids that no account uses, so that files of theirs belong to nobody else.
uid_t UnusedId(uid_t from) {
    while (getpwuid(from) || getgrgid(from)) ++from;
    return from;
}

struct Suggestions {
    Items checkIn, checkOut;
    bool operator==(const Suggestions&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Suggestions& s) {
    os << "check in {";
    for (const std::string& item : s.checkIn) os << " " << item;
    os << " }, check out {";
    for (const std::string& item : s.checkOut) os << " " << item;
    return os << " }";
}

class SharedRcsDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "two users need root to become them";
        team = UnusedId(61000);
        ann = {"ann", UnusedId(team + 1)};
        bob = {"bob", UnusedId(ann.uid + 1)};
        // The users reach C: and the shared directory; each owns his own.
        chmod(world.drives.root().c_str(), 0755);
        chmod(world.drives.home().c_str(), 0755);
        world.drives.write("team/RCS/.keep", "");
        EXPECT_EQ(chown(rcsDir().c_str(), 0, team), 0);
        chmod(rcsDir().c_str(), 02775);
        for (const User* user : {&ann, &bob}) {
            fs::create_directories(home(*user));
            EXPECT_EQ(chown(home(*user).c_str(), user->uid, team), 0);
            AddProjectRecord(user->name, "C:\\" + user->name, "C:\\team\\RCS", SpecIgnored, "");
        }
        Settings.ConfirmEmptySuggest = 0;
        SaveSettings(SettingsFileName, ProjectTable);
    }

    std::string rcsDir() const { return world.drives.home() + "/team/RCS"; }
    std::string home(const User& user) const { return world.drives.home() + "/" + user.name; }
    std::string rcs(const std::string& name) const { return rcsDir() + "/" + name + ",v"; }
    std::string working(const User& user, const std::string& name) const { return home(user) + "/" + name; }

    // The user edits (or writes) his working file.
    void edit(const User& user, const std::string& name, const std::string& text, std::time_t time) {
        const std::string path = working(user, name);
        fs::remove(path);
        world.drives.write(user.name + "/" + name, text);
        EXPECT_EQ(chown(path.c_str(), user.uid, team), 0);
        setTime(path, time);
    }
    static void setTime(const std::string& path, std::time_t time) {
        struct timespec times[2] = {{time, 0}, {time, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    static std::time_t timeOf(const std::string& path) {
        struct stat st = {};
        stat(path.c_str(), &st);
        return st.st_mtime;
    }
    static uid_t ownerOf(const std::string& path) {
        struct stat st = {};
        stat(path.c_str(), &st);
        return st.st_uid;
    }

    // The user's command through the runner, as his dialog starts it, with
    // his list of RCS files; the runner's output, and its exit status in status.
    std::string run(const User& user, std::vector<std::string> words, const std::vector<std::string>& names,
                    const std::string& input = "con:") {
        std::string list;
        for (const std::string& name : names) list += "C:\\team\\RCS\\" + name + ",v\r\n";
        const std::string listName = words[0] + ".fil";
        const std::string listPath = home(user) + "/" + listName;
        world.drives.write(user.name + "/" + listName, list);
        words.insert(words.begin() + 1, "-F" + listName);
        words.insert(words.begin(), {ProgramDirectory() + "/harbel", "--show=1", "con:", input});
        int fds[2];
        if (pipe(fds) != 0) return "no pipe";
        pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            const gid_t groups[] = {team};
            // The runner runs windowless, as the user, in his working directory.
            if (setgroups(1, groups) != 0 || setresgid(team, team, team) != 0 ||
                setresuid(user.uid, user.uid, user.uid) != 0 || chdir(home(user).c_str()) != 0)
                _exit(98);
            setenv("LOGNAME", user.name.c_str(), 1);
            setenv("USER", user.name.c_str(), 1);
            setenv("TMPDIR", "/tmp", 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            std::vector<char*> argv;
            for (std::string& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(99);
        }
        close(fds[1]);
        std::string output;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
        close(fds[0]);
        int wait = 0;
        waitpid(pid, &wait, 0);
        status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
        fs::remove(listPath);
        return output;
    }

    // What the user's Check in and Check out suggest, read as he opens them.
    Suggestions suggestions(const User& user) {
        CurrentProject = user.name;
        CurrentWorkDir = "C:\\" + user.name;
        CurrentRcsDir = "C:\\team\\RCS";
        DosFlushDirectoryCache();
        Suggestions s;
        Ui ui;
        OpenCheckIn(ui, [&](Dialog& d) {
            s.checkIn = d.items(SelectedList);
            d.click(IDCANCEL);
        });
        OpenCheckOut(ui, [&](Dialog& d) {
            s.checkOut = d.items(SelectedList);
            d.click(IDCANCEL);
        });
        return s;
    }

    World world;
    gid_t team = 0;
    User ann, bob;
    int status = -1;
};

TEST_F(SharedRcsDirectory, OneUsersCommandsLeaveTheOthersSuggestionsAsTheyWere) {
    // Ann puts a.c under revision control, Bob b.c and c.c; each checks out
    // the other's files.
    edit(ann, "a.c", "a\n", 0);
    edit(bob, "b.c", "b\n", 0);
    edit(bob, "c.c", "c\n", 0);
    world.drives.write("ann/ci.txt", "first");
    world.drives.write("bob/ci.txt", "first");
    std::string out = run(ann, {"ci", "-tci.txt", "-u"}, {"a.c"});
    ASSERT_EQ(status, 0) << out;
    out = run(bob, {"ci", "-tci.txt", "-u"}, {"b.c", "c.c"});
    ASSERT_EQ(status, 0) << out;
    out = run(ann, {"co"}, {"b.c", "c.c"});
    ASSERT_EQ(status, 0) << out;
    out = run(bob, {"co"}, {"a.c"});
    ASSERT_EQ(status, 0) << out;
    ASSERT_EQ(ownerOf(rcs("a.c")), ann.uid);
    ASSERT_EQ(ownerOf(rcs("b.c")), bob.uid);

    // All in step at an even time, long ago; Bob has edited b.c since and
    // is behind with c.c.
    const std::time_t t0 = BaseTime;
    for (const char* name : {"a.c", "b.c", "c.c"}) {
        setTime(rcs(name), t0);
        setTime(working(ann, name), t0);
        setTime(working(bob, name), t0);
    }
    setTime(working(bob, "b.c"), t0 + 10);
    setTime(working(bob, "c.c"), t0 - 10);
    const Suggestions bobBefore = {{"b.c"}, {"c.c"}};
    const Suggestions nothing = {{}, {}};
    ASSERT_EQ(suggestions(bob), bobBefore);
    ASSERT_EQ(suggestions(ann), nothing);

    struct Step {
        const char* what;
        std::vector<std::string> words;
        std::vector<std::string> names;
    };
    // Check out (his own RCS file and Bob's, which he cannot set a time
    // on), check out locked, lock and unlock: no revision changes, so no
    // RCS file's time does.
    const Step steps[] = {
        {"co", {"co"}, {"a.c", "b.c", "c.c"}},
        {"co -l of Bob's file", {"co", "-l"}, {"b.c"}},
        {"rcs -u", {"rcs", "-u"}, {"b.c"}},
        {"rcs -l of Bob's file", {"rcs", "-l"}, {"c.c"}},
        {"rcs -u", {"rcs", "-u"}, {"c.c"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        out = run(ann, step.words, step.names);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out.find("time"), std::string::npos) << out;
        for (const char* name : {"a.c", "b.c", "c.c"}) EXPECT_EQ(timeOf(rcs(name)), t0) << name;
        EXPECT_EQ(suggestions(bob), bobBefore);
        EXPECT_EQ(suggestions(ann), nothing);
    }
    EXPECT_EQ(ownerOf(rcs("b.c")), ann.uid) << "co -l rewrote the file, as Ann";

    // A check-in makes a new revision: that is there for Bob to check out.
    out = run(ann, {"co", "-l"}, {"a.c"});
    ASSERT_EQ(status, 0) << out;
    edit(ann, "a.c", "a\nmore\n", t0 + 20);
    EXPECT_EQ(suggestions(ann), (Suggestions{{"a.c"}, {}}));
    world.drives.write("ann/ci.txt", "more");
    out = run(ann, {"ci", "-u"}, {"a.c"}, "ci.txt");
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(suggestions(ann), nothing);
    EXPECT_EQ(suggestions(bob), (Suggestions{{"b.c"}, {"a.c", "c.c"}}));

    // Bob takes it, and only his own suggestion changes.
    out = run(bob, {"co"}, {"a.c"});
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(world.read(working(bob, "a.c")), "a\nmore\n");
    EXPECT_EQ(suggestions(bob), bobBefore);
    EXPECT_EQ(suggestions(ann), nothing);
}

}  // namespace
