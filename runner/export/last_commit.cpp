/*
 * Adds one commit on top of the converted trunk with the working files that are newer than their
 * RCS files. CommitUncommitted stores each file's bytes as a blob, enters the blobs into an index
 * that starts from HEAD, commits that index and reads the result back to compare it. Git's working
 * tree plays no part, so the repository needs no files checked out. UserLogin supplies the login
 * whose identity the caller passes in for the commit.
 */
#include "runner/export/last_commit.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runner/export/processes.h"
#include "runner/export/verification.h"
#include "runner/harbel/host_files.h"

namespace {

// "Name <address>" of a git identity, in its two parts.
void SplitIdentity(const std::string& identity, std::string* name, std::string* address) {
    // For "jo <jo>" open is 3 and close is 6: the name is "jo " less its blank, the address the 6
    // - 3 - 1 = 2 characters from 4. Without a "<" the whole text is the name and the address is
    // empty.
    const std::size_t open = identity.find('<');
    const std::size_t close = identity.find('>', open);
    *name = identity.substr(0, open);
    while (!name->empty() && name->back() == ' ') name->pop_back();
    *address = open == std::string::npos || close == std::string::npos ? "" : identity.substr(open + 1, close - open - 1);
}

}  // namespace

// The job's own user comes first, then the account the process runs as, by its effective id;
// "unknown" stands in when that account has no entry.
std::string UserLogin(const ExportJob& job) {
    if (!job.user.empty()) return job.user;
    if (const struct passwd* user = getpwuid(geteuid())) return user->pw_name;
    return "unknown";
}

bool CommitUncommitted(const ExportTools& tools, const std::string& repository, const std::string& workHost,
                       const std::vector<const ExportEntry*>& files, const std::string& identity,
                       const std::string& privateDirectory, std::string* error) {
    std::string said;
    std::string head;
    // Failing here is no error: without a commit the index starts empty and the new commit becomes
    // the first.
    const bool hasHead = Git(tools, repository, {"rev-parse", "-q", "--verify", "HEAD^{commit}"}, &head, error);
    // git fast-import does not fill the index. Without this step the commit would hold only the
    // working files and drop all others of the trunk.
    if (hasHead && !Git(tools, repository, {"read-tree", "HEAD"}, &said, error)) return false;
    // Each file's bytes as they are (what ci would read, through a link
    // too), stored by git from standard input: git never looks at the
    // working directory itself.
    std::string entries;
    for (const ExportEntry* entry : files) {
        const std::string path = workHost + "/" + entry->workingName;
        std::string reason;
        const int fd = OpenWithoutBlocking(path, O_RDONLY, true, &reason);
        if (fd < 0) {
            *error = "cannot read the working file " + entry->shown + ": " + reason;
            return false;
        }
        struct stat st;
        // Git keeps just two modes for regular files, and the owner's bit decides between them. If
        // fstat fails the file counts as not executable.
        const bool executable = fstat(fd, &st) == 0 && (st.st_mode & S_IXUSR);
        ChildStart hash;
        hash.path = tools.git;
        // With --no-filters no line-end or other conversion touches the bytes; -w stores the blob
        // as well as printing its id.
        hash.args = {"git", "-C", repository, "hash-object", "-w", "--no-filters", "--stdin"};
        hash.environment = GitEnvironment();
        hash.in = fd;
        std::string id, errors, startError;
        const int code = RunCapturing(hash, &id, &errors, &startError);
        close(fd);
        // A SHA-1 id has 40 hexadecimal digits, so anything shorter is not an id, whatever the
        // exit code says.
        if (code != 0 || id.size() < 40) {
            *error = "git cannot store the working file " + entry->shown + (errors.empty() ? "" : ": " + errors);
            return false;
        }
        id.resize(id.find('\n'));
        // One record of --index-info: mode, type, id, a tab, the path. The zero byte ends it, as
        // -z asks, so git takes the path literally and blanks or quotes in it need no escaping.
        entries += std::string(executable ? "100755" : "100644") + " blob " + id + "\t" + entry->workingName + '\0';
    }
    const std::string listPath = privateDirectory + "/uncommitted";
    if (!WriteText(listPath, entries)) {
        *error = "cannot write the list of working files";
        return false;
    }
    const int list = open(listPath.c_str(), O_RDONLY | O_CLOEXEC);
    ChildStart update;
    update.path = tools.git;
    update.args = {"git", "-C", repository, "update-index", "-z", "--index-info"};
    update.environment = GitEnvironment();
    update.in = list;
    std::string errors, startError;
    // A list that cannot be opened counts as a failed run, and git is not started.
    const int updated = list < 0 ? -1 : RunCapturing(update, &said, &errors, &startError);
    if (list >= 0) close(list);
    if (updated != 0) {
        *error = "git cannot take the working files into its index" + (errors.empty() ? "" : ": " + errors);
        return false;
    }
    std::string name, address;
    SplitIdentity(identity, &name, &address);
    // The identity is given for this one command, for author and committer alike, since
    // GitEnvironment keeps the user's own git settings out.
    const std::vector<std::string> who = {"GIT_AUTHOR_NAME=" + name, "GIT_AUTHOR_EMAIL=" + address,
                                          "GIT_COMMITTER_NAME=" + name, "GIT_COMMITTER_EMAIL=" + address};
    if (!Git(tools, repository,
             {"commit", "-q", "--no-verify", "--allow-empty-message", "-m",
              "Working files not yet checked in to RCS"},
             &said, error, who))
        return false;
    // The commit holds the working files' very bytes.
    ObjectReader objects(tools, repository);
    // The working files are read a second time, so one that changed after it was stored also ends
    // in an error here, before the repository is put in place.
    for (const ExportEntry* entry : files) {
        std::string type, blob, text, reason;
        if (!ReadRegularFileText(workHost + "/" + entry->workingName, &text) ||
            !objects.read("HEAD:" + entry->workingName, &type, &blob, &reason) || blob != text) {
            *error = "the last commit does not hold the working file " + entry->shown + " as it is";
            return false;
        }
    }
    return true;
}
