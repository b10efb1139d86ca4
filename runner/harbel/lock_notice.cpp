/*
 * Tells the holder of a broken RCS lock by mail. The sender first looks for sendmail, then builds
 * the notice with the caller's login, puts it in an in-memory file and runs sendmail with that
 * file as standard input. It waits for sendmail to end, and the first step that fails gives false
 * with its reason.
 */
#include "runner/harbel/lock_notice.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/harbel/host_files.h"
#include "runner/harbel/plan.h"

namespace {

// sendmail lies outside most users' PATH.
std::string FindSendmail() {
    std::string found = FindOnPath("sendmail");
    for (const char* place : {"/usr/sbin/sendmail", "/usr/lib/sendmail"})
        if (found.empty() && access(place, X_OK) == 0) found = place;
    return found;
}

}  // namespace

std::string CallerLogin() {
    // An empty variable counts as unset, and a user id without an account entry is given as its
    // number.
    for (const char* name : {"LOGNAME", "USER"})
        if (const char* value = std::getenv(name); value && *value) return value;
    if (const struct passwd* account = getpwuid(getuid())) return account->pw_name;
    return std::to_string(getuid());
}

std::string BrokenLockNotice(const AgreedBreak& agreed, const std::string& rcsFile, const std::string& caller,
                             const std::string& reason) {
    // For /r/a.c,v the subject names a.c,v; without a slash, npos + 1 is 0 and the whole path
    // stays.
    const std::string name = rcsFile.substr(rcsFile.rfind('/') + 1);
    std::string text = "To: " + agreed.holder + "\nSubject: Broken lock on " + name + "\n\n" + caller +
                       " broke your lock on revision " + agreed.revision + " of\n" + rcsFile +
                       "\ngiving this reason:\n\n" + reason;
    if (!reason.empty() && reason.back() != '\n') text += "\n";
    return text;
}

bool SendBrokenLockNotice(const AgreedBreak& agreed, const std::string& rcsFile, const std::string& reason,
                          std::string* why) {
    const std::string sendmail = FindSendmail();
    if (sendmail.empty()) {
        *why = "there is no sendmail on this host";
        return false;
    }
    // The notice reaches sendmail as a file of its own: no pipe to fill or
    // to break when sendmail ends early.
    const int notice = memfd_create("notice", MFD_CLOEXEC);
    // Writing leaves the file offset at the end, and the child shares that offset, so without the
    // seek sendmail would read an empty notice.
    if (notice < 0 || !WriteAll(notice, BrokenLockNotice(agreed, rcsFile, CallerLogin(), reason)) ||
        lseek(notice, 0, SEEK_SET) != 0) {
        *why = std::string("cannot prepare it: ") + std::strerror(errno);
        if (notice >= 0) close(notice);
        return false;
    }
    // The recipient comes from the notice's own To line (-t), never from an
    // argument: a login that begins with "-" stays a login.
    std::vector<char*> argv = {const_cast<char*>("sendmail"), const_cast<char*>("-oi"), const_cast<char*>("-t"),
                               nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        // The copy on descriptor 0 does not carry close-on-exec, so it outlives execv while the
        // original closes. If execv fails, _exit ends the child without running the parent's exit
        // handlers or writing its buffered output again.
        dup2(notice, 0);
        execv(sendmail.c_str(), argv.data());
        _exit(127);
    }
    close(notice);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        *why = std::string("cannot start ") + sendmail;
        return false;
    }
    // A sendmail killed by signal 9 is reported as 137 (128 + 9), and a failed execv shows up as
    // 127.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *why = sendmail + " failed (exit status " +
               std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + ")";
        return false;
    }
    return true;
}
