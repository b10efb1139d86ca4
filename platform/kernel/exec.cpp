// WinExec: programs started directly (never through a shell), in the
// current directory, with a failed start reported as such.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <string>
#include <vector>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/cmdline.h"
#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

using namespace dos;

namespace {

// By the Windows convention a WinExec result above 31 means success. Each failure WinExec detects,
// from an empty command line to a failed fork, comes back as the same ExecFileNotFound.
constexpr UINT ExecStarted = 33;
constexpr UINT ExecFileNotFound = 2;

// Set only by a successful WinExec and kept after that program ends, so a nonzero value does not
// mean that it still runs.
int lastProcessId = 0;
// Started and not yet reaped (so that no other process can have the id),
// each with its process descriptor (-1 where the host has none).
std::map<pid_t, int> children;
// The children's process descriptors: readable while one has ended.
int endsDescriptor = -1;
// The wait status of the children reaped lately (-1 when it was not seen).
std::map<pid_t, int> ended;
// ProgramExitCode reads a status without removing it, so this cap is what keeps the map from
// growing with each program started.
constexpr std::size_t EndedKept = 64;
// What the programs started inherit (LendToPrograms).
std::vector<int> lent;

// The environment of a started program: this one's, with the lent
// descriptors named.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> environment;
    // The "=" belongs to the prefix, so a variable whose name merely starts the same is still
    // passed on. Inherited values of both variables are dropped because they describe what this
    // process was given, not what it gives.
    const std::string prefix = std::string(LentDescriptorsVariable) + "=";
    const std::string framePrefix = std::string(MainWindowFrameVariable) + "=";
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        if (entry.compare(0, prefix.size(), prefix) != 0 && entry.compare(0, framePrefix.size(), framePrefix) != 0)
            environment.push_back(entry);
    }
    // With descriptors 5 and 7 lent the value is "5,7"; with none lent the variable is absent
    // rather than empty.
    if (!lent.empty()) {
        std::string list;
        for (int fd : lent) list += (list.empty() ? "" : ",") + std::to_string(fd);
        environment.push_back(prefix + list);
    }
    // The frame goes out as left, top, width and height: edges 10, 20, 110, 70 become
    // "10,20,100,50".
    RECT frame;
    if (MainWindowFrameHook && MainWindowFrameHook(&frame))
        environment.push_back(framePrefix + std::to_string(frame.left) + "," + std::to_string(frame.top) + "," +
                              std::to_string(frame.right - frame.left) + "," +
                              std::to_string(frame.bottom - frame.top));
    return environment;
}

void EnsureEndsDescriptor() {
    if (endsDescriptor < 0) endsDescriptor = epoll_create1(EPOLL_CLOEXEC);
}

// Must run before the child can be reaped: until then its id cannot be reused, so the descriptor
// refers to the right process. A child without a descriptor is still entered in the map, and
// ReapEndedPrograms finds its end by polling.
void Track(pid_t pid) {
    // Close-on-exec by itself.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        EnsureEndsDescriptor();
        struct epoll_event event {};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (endsDescriptor >= 0) epoll_ctl(endsDescriptor, EPOLL_CTL_ADD, fd, &event);
    }
    children[pid] = fd;
}

// The regular-file test is needed because a searchable directory also passes X_OK.
bool IsExecutableFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// PATH lookup without the shell's fall-backs; empty and relative entries,
// which would make the current directory decide, are skipped.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // For "/a::b" the entries are "/a", "" and "b", and only "/a" is searched. The last entry has
    // no colon, so its end is the string's size and the next start lies beyond it, which ends the
    // loop.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/' && IsExecutableFile(JoinHost(dir, name)))
            return JoinHost(dir, name);
        start = end + 1;
    }
    return "";
}

// The slash is tested first, so a word containing one is taken as a host path even if it also has
// a colon or backslash. A bare name is looked up on PATH only, never in the current directory.
std::string ProgramPath(const std::string& word) {
    if (word.find('/') != std::string::npos) return word;
    if (word.find_first_of("\\:") != std::string::npos) return DosToHostPath(word);
    return FindOnPath(word);
}

// Starts the program; false when it could not be executed.
bool Spawn(const std::string& program, const std::vector<std::string>& args, pid_t* pid) {
    // These arrays only borrow the strings' storage, so args and environment must stay unchanged
    // until the exec. Everything that allocates is done before the fork, since the child may not
    // allocate.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> environment = ChildEnvironment();
    std::vector<char*> envp;
    for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    const std::vector<int> inherited = lent;
    std::string directory;
    ResolveParts(DriveRoot(CurrentDrive()), DriveCwdParts(CurrentDrive()), false, nullptr,
                 &directory);

    // The pipe tells a failed exec from a started program: a successful exec closes the child's
    // write end and the parent reads end of file, while a failed one sends its errno.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls until exec.
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        // Ignored signals and the blocked mask survive an exec, so both are reset here. The calls
        // for signals that cannot be changed simply fail.
        for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Marking the descriptors instead of closing them keeps the report pipe usable until the
        // exec. The lent ones must be unmarked after this call, or it would mark them again.
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);  // no descriptor leaks into the program
        for (int fd : inherited) fcntl(fd, F_SETFD, 0);  // but those lent to it
        if (!directory.empty() && chdir(directory.c_str()) != 0) {
            // Start where the process is; the program reports what it misses.
        }
        execve(program.c_str(), argv.data(), envp.data());
        const int error = errno;
        if (write(report[1], &error, sizeof error) < 0) {
            // The parent then sees an early end of the program instead.
        }
        // Leaves without running exit handlers or flushing stdio buffers copied from the parent.
        _exit(127);
    }
    // Must precede the read: while the parent holds a write end itself, end of file would never
    // arrive.
    close(report[1]);
    int error = 0;
    ssize_t n;
    do {
        n = read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    // This child never reaches the children map, so it is reaped here.
    if (n > 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return false;
    }
    *pid = child;
    return true;
}

}  // namespace

bool (*MainWindowFrameHook)(RECT* frame) = nullptr;

std::string dos::FindProgramOnPath(const std::string& name) { return FindOnPath(name); }

bool ProgramOnPath(const std::string& name) { return !name.empty() && !FindOnPath(name).empty(); }

// Lending twice or withdrawing an unlent descriptor changes nothing. Only programs started later
// are affected, and the flag is cleared in the child, not on this process's descriptor.
void dos::LendToPrograms(int fd, bool lend) {
    auto it = std::find(lent.begin(), lent.end(), fd);
    if (lend && it == lent.end()) lent.push_back(fd);
    if (!lend && it != lent.end()) lent.erase(it);
}

UINT WinExec(const char* commandLine, UINT showState) {
    ReapEndedPrograms();
    std::vector<std::string> words = SplitCommandLine(commandLine ? commandLine : "");
    if (words.empty()) return ExecFileNotFound;
    std::string program;
    std::vector<std::string> args;
    // Only this program is told the show state; for others it is dropped.
    if (EqualNoCase(words[0], "harbel.pif")) {
        program = JoinHost(ProgramDirectory(), "harbel");
        args.push_back(program);
        args.push_back("--show=" + std::to_string(showState));
    } else {
        program = FindProgram(words[0]);
        args.push_back(words[0]);
    }
    // FindProgram has checked its result already, but the path built for harbel has not been
    // checked.
    if (program.empty() || !IsExecutableFile(program)) return ExecFileNotFound;
    args.insert(args.end(), words.begin() + 1, words.end());
    pid_t pid = 0;
    if (!Spawn(program, args, &pid)) return ExecFileNotFound;
    Track(pid);
    lastProcessId = pid;
    return ExecStarted;
}

std::string FindProgram(const std::string& word) {
    const std::string program = word.empty() ? std::string() : ProgramPath(word);
    return !program.empty() && IsExecutableFile(program) ? program : std::string();
}

int LastExecProcessId() { return lastProcessId; }

// Knows only programs started through WinExec; another process's id gives false even while it
// runs.
bool IsProcessRunning(int processId) {
    if (processId <= 0) return false;
    ReapEndedPrograms();
    return children.count(processId) != 0;
}

// Waits for each known id instead of any child, so children started by other code keep their
// status. ECHILD means that the status was collected elsewhere, which is recorded as -1.
void ReapEndedPrograms() {
    for (auto it = children.begin(); it != children.end();) {
        int status = 0;
        pid_t r;
        do {
            r = waitpid(it->first, &status, WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == it->first || (r < 0 && errno == ECHILD)) {
            if (ended.size() >= EndedKept) ended.erase(ended.begin());
            ended[it->first] = r == it->first ? status : -1;
            if (it->second >= 0) {
                if (endsDescriptor >= 0) epoll_ctl(endsDescriptor, EPOLL_CTL_DEL, it->second, nullptr);
                close(it->second);
            }
            it = children.erase(it);
        } else {
            ++it;
        }
    }
}

// Each round sleeps about a millisecond, so a wait of 0 checks once and a wait of 5 sleeps at most
// five times. False covers a program still running, an unknown id, an unseen status and an end by
// signal.
bool ProgramExitCode(int processId, int waitMilliseconds, int* code) {
    const timespec pause{0, 1000000};
    for (int waited = 0;; ++waited) {
        ReapEndedPrograms();
        auto it = ended.find(processId);
        if (it != ended.end()) {
            if (it->second < 0 || !WIFEXITED(it->second)) return false;
            if (code) *code = WEXITSTATUS(it->second);
            return true;
        }
        if (!children.count(processId) || waited >= waitMilliseconds) return false;
        nanosleep(&pause, nullptr);
    }
}

// Stays readable until ReapEndedPrograms removes the ended child, so a caller polling it must
// reap. It remains owned here and is -1 if it could not be created.
int ProgramEndsDescriptor() {
    EnsureEndsDescriptor();
    return endsDescriptor;
}

// readlink does not terminate its result, so the string is built from the returned length.
std::string ProgramDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    return HostDirName(std::string(buffer, static_cast<size_t>(n)));
}
