#include "runner/export/last_commit.h"

#include <pwd.h>
#include <unistd.h>

#include "runner/export/verification.h"
#include "runner/harbel/host_files.h"

namespace {

// "Name <address>" of a git identity, in its two parts.
void SplitIdentity(const std::string& identity, std::string* name, std::string* address) {
    const std::size_t open = identity.find('<');
    const std::size_t close = identity.find('>', open);
    *name = identity.substr(0, open);
    while (!name->empty() && name->back() == ' ') name->pop_back();
    *address = open == std::string::npos || close == std::string::npos ? "" : identity.substr(open + 1, close - open - 1);
}

}  // namespace

std::string UserLogin(const ExportJob& job) {
    if (!job.user.empty()) return job.user;
    if (const struct passwd* user = getpwuid(geteuid())) return user->pw_name;
    return "unknown";
}

bool CommitUncommitted(const ExportTools& tools, const std::string& repository, const std::string& workHost,
                       const std::vector<const ExportEntry*>& files, const std::string& identity,
                       const std::string& privateDirectory, std::string* error) {
    std::string list;
    for (const ExportEntry* entry : files) {
        list += entry->workingName;
        list += '\0';
    }
    const std::string listPath = privateDirectory + "/uncommitted";
    if (!WriteText(listPath, list)) {
        *error = "cannot write the list of working files";
        return false;
    }
    std::string said;
    std::string head;
    const bool hasHead = Git(tools, repository, {"rev-parse", "-q", "--verify", "HEAD^{commit}"}, &head, error);
    if (hasHead && !Git(tools, repository, {"read-tree", "HEAD"}, &said, error)) return false;
    if (!Git(tools, repository,
             {"--work-tree=" + workHost, "add", "--pathspec-from-file=" + listPath, "--pathspec-file-nul"}, &said,
             error, {"GIT_LITERAL_PATHSPECS=1"}))
        return false;
    std::string name, address;
    SplitIdentity(identity, &name, &address);
    const std::vector<std::string> who = {"GIT_AUTHOR_NAME=" + name, "GIT_AUTHOR_EMAIL=" + address,
                                          "GIT_COMMITTER_NAME=" + name, "GIT_COMMITTER_EMAIL=" + address};
    if (!Git(tools, repository,
             {"commit", "-q", "--no-verify", "--allow-empty-message", "-m",
              "Working files not yet checked in to RCS"},
             &said, error, who))
        return false;
    // The commit holds the working files' very bytes.
    ObjectReader objects(tools, repository);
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
