/*
 * Builds a temporary home with a project in it and runs the real runner program there as a child
 * process. The constructor points the environment at the new directory, which children inherit;
 * the files of a run are then written, the runner started, its output collected, and its report
 * read back. Helpers for whole check-in and check-out steps are built on run(). The environment
 * and the current directory belong to the whole process, so worlds cannot be used side by side in
 * one test process.
 */
#include "tests/support/harbel_world.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/kernel.h"

namespace {
constexpr int RunSeconds = 30;
}  // namespace

HarbelWorld::HarbelWorld(const std::string& rcsDirectoryName) : rcsName_(rcsDirectoryName) {
    char pattern[] = "/tmp/harbel-test.XXXXXX";
    root_ = mkdtemp(pattern);
    // This also makes the home and the project directory, which are parents of the RCS directory.
    std::filesystem::create_directories(rcsDir());
    std::filesystem::create_directories(root_ + "/config");
    setenv("HOME", home().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TMPDIR", root_.c_str(), 1);
    // Comes last, when HOME already names the new home that serves as drive C:.
    DosReset();
}

HarbelWorld::~HarbelWorld() {
    std::error_code ignored;
    // A test may have taken permissions from the root directory, which would stop the removal.
    // Errors are ignored in both steps, so a leftover does not fail the test.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root_, ignored);
}

void HarbelWorld::write(const std::string& hostPath, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    std::error_code ignored;
    // A checked-in working file is normally read-only, so the owner's write permission is added
    // before the file is opened. For a file that does not exist yet the error is ignored.
    std::filesystem::permissions(hostPath, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
    std::ofstream(hostPath, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string HarbelWorld::read(const std::string& hostPath) const {
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string HarbelWorld::take(const std::string& hostPath) const {
    std::string text = read(hostPath);
    std::remove(hostPath.c_str());
    return text;
}

RunOutcome HarbelWorld::outcome() const {
    RunOutcome outcome;
    // EXPECT records a failure but does not stop, so the caller still gets an outcome object back.
    EXPECT_TRUE(DecodeRunOutcome(read(home() + "/_VERDEX.RES"), &outcome)) << "no whole outcome report";
    return outcome;
}

bool HarbelWorld::exists(const std::string& hostPath) const {
    struct stat st;
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    return lstat(hostPath.c_str(), &st) == 0;
}

void HarbelWorld::writeList(const std::string& listName, const std::vector<std::string>& names) const {
    std::string text;
    for (const std::string& name : names) text += dosRcs(name) + "\r\n";
    write(work() + "/" + listName, text);
}

pid_t HarbelWorld::start(const std::vector<std::string>& words, int outputFd, int showState) const {
    std::vector<std::string> args = {HARBEL_PATH, "--show=" + std::to_string(showState)};
    args.insert(args.end(), words.begin(), words.end());
    // The pointers are taken once args is complete, since a growing vector could move its strings.
    // args must stay alive until execv has used them.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    struct rlimit limit = {static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
    pid_t pid = fork();
    if (pid == 0) {
        if (outputFd >= 0) {
            dup2(outputFd, 1);
            dup2(outputFd, 2);
        }
        // The limit is set in the child, so the test process can go on writing files of any size.
        if (fileSizeLimit > 0) setrlimit(RLIMIT_FSIZE, &limit);
        execv(argv[0], argv.data());
        // Status 99 tells that the program could not be started at all.
        _exit(99);
    }
    return pid;
}

HarbelRun HarbelWorld::run(const std::vector<std::string>& words, const std::string& dir) const {
    // The busy file has to exist before the runner starts; the check at the end expects the runner
    // to have removed it.
    write(semaphore(), "");
    std::string previous = std::filesystem::current_path();
    // The child inherits the current directory, which is how relative names such as ci.fil are
    // found. The previous one is restored after the child has ended.
    std::filesystem::current_path(dir.empty() ? work() : dir);
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = start(words, fds[1]);
    // While the parent held this end open, the read below would never see the end of the output.
    close(fds[1]);
    HarbelRun result;
    // Bounded: a runner that hangs fails the test instead of holding it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(RunSeconds);
    bool ended = false;
    while (std::chrono::steady_clock::now() < deadline) {
        struct pollfd p = {fds[0], POLLIN, 0};
        // Waiting at most 100 ms at a time lets the loop look at the deadline even when the runner
        // prints nothing.
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        // End of file comes when every process holding the write end has closed it, not simply
        // when the runner exits.
        if (n <= 0) {
            ended = true;
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (!ended) {
        ADD_FAILURE() << "harbel did not end within " << RunSeconds << " s\n" << result.output;
        // Without the kill, waitpid below could block for as long as the runner hangs.
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A signal is reported the way shells do it: SIGKILL, number 9, gives 128 + 9 = 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::filesystem::current_path(previous);
    EXPECT_FALSE(exists(semaphore())) << "the busy file was left behind";
    return result;
}

void HarbelWorld::checkedIn(const std::string& name, const std::string& text) const {
    write(work() + "/" + name, text);
    writeList("ci.fil", {name});
    write(work() + "/ci.txt", "first");
    HarbelRun r = run({"con:", "con:", "ci", "-Fci.fil", "-tci.txt", "-u"});
    ASSERT_EQ(r.status, 0) << r.output;
    // After a successful check-in the list and the description are removed, so they do not show up
    // among the working directory's entries.
    std::remove((work() + "/ci.fil").c_str());
    std::remove((work() + "/ci.txt").c_str());
}

// The file must have been checked in before. co.fil stays in the working directory.
void HarbelWorld::lockedOut(const std::string& name) const {
    writeList("co.fil", {name});
    HarbelRun r = run({"con:", "con:", "co", "-Fco.fil", "-l"});
    ASSERT_EQ(r.status, 0) << r.output;
}

void HarbelWorld::revised(const std::string& name, const std::string& text) const {
    // The lock comes first because ci accepts a new revision from the holder of the lock, and the
    // checkout would replace the text if it came after the write. ci.fil and ci.txt are left
    // behind.
    lockedOut(name);
    write(work() + "/" + name, text);
    write(work() + "/ci.txt", "revised");
    writeList("ci.fil", {name});
    HarbelRun r = run({"con:", "ci.txt", "ci", "-Fci.fil", "-u"});
    ASSERT_EQ(r.status, 0) << r.output;
}

bool WaitUntil(const std::function<bool()>& condition, int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the time is up, so a condition that came true during the final sleep
    // still counts, and a limit of 0 checks once.
    return condition();
}

std::vector<std::string> HarbelWorld::entries(const std::string& hostDir) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(hostDir))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

struct timespec ExactWriteTime(const std::string& hostPath) {
    // Starting from zeros gives a time of 0 for a file that cannot be examined.
    struct stat st = {};
    stat(hostPath.c_str(), &st);
    return st.st_mtim;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void AgeFile(const std::string& hostPath, int seconds) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    // Access time and write time are both set to the same moment.
    times[1] = times[0];
    utimensat(AT_FDCWD, hostPath.c_str(), times, 0);
}

std::string Capture(const std::vector<std::string>& words) {
    std::vector<std::string> args = words;
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        execvp(argv[0], argv.data());
        _exit(99);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return text;
}

std::string RcsLog(const std::string& rcsHostPath) {
    // rlog takes a bare name for an RCS file only inside a directory named RCS.
    std::filesystem::path file(rcsHostPath);
    char pattern[] = "/tmp/harbel-rlog.XXXXXX";
    std::string tmp = mkdtemp(pattern);
    // The link lends the file's directory the name RCS without touching it. The path given must be
    // absolute, since a relative link target would be resolved from the temporary directory.
    std::filesystem::create_directory_symlink(file.parent_path(), tmp + "/RCS");
    // An empty -x tells rlog to expect no suffix, so the file need not end in ",v".
    std::string log = Capture({"rlog", "-x", tmp + "/RCS/" + file.filename().string()});
    std::error_code ignored;
    // This removes the link and not the directory it points to, and it must go first for the
    // temporary directory to be empty.
    std::filesystem::remove(tmp + "/RCS", ignored);
    std::filesystem::remove(tmp, ignored);
    return log;
}
