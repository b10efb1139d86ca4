#include "runner/export/export_run.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/kernel.h"
#include "runner/export/conversion.h"
#include "runner/export/processes.h"
#include "runner/export/rcs_history.h"
#include "runner/export/verification.h"
#include "runner/export/workshop.h"
#include "runner/harbel/host_files.h"
#include "runner/harbel/plan.h"
#include "runner/harbel/private_directory.h"
#include "runner/shared/rcs_names.h"

namespace {

// The longest name a directory entry takes.
constexpr std::size_t NameMax = 255;
// Differences listed in the console; the rest are counted.
constexpr std::size_t DifferencesShown = 50;

using Clock = std::chrono::steady_clock;

void Say(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

std::string Seconds(Clock::time_point since) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(Clock::now() - since).count());
    return text;
}

std::string Plural(std::size_t count, const char* one, const char* many) {
    return CountText(count) + " " + (count == 1 ? one : many);
}

// One file of the export.
struct Entry {
    std::string rcsName;      // in the RCS directory
    std::string workingName;  // its path in the repository
    std::string rcsHost;      // the RCS file
    std::string link;         // <private>/l/<working name>,v, a link to the RCS file
    std::string master;       // what cvs-fast-export reads: <private>/t/<working name>,v
    std::string shown;        // the working name as messages show it
    bool uncommitted = false;
    RcsHistory history;
};

struct Tools {
    ExportTools paths;
    std::vector<std::string> missing;  // "program (Debian package)"
};

Tools FindTools() {
    Tools tools;
    auto find = [&](const char* program, const char* package, std::string* path) {
        *path = FindOnPath(program);
        if (path->empty()) tools.missing.push_back(std::string(program) + " (Debian package " + package + ")");
    };
    find("cvs-fast-export", "cvs-fast-export", &tools.paths.cvsFastExport);
    find("git", "git", &tools.paths.git);
    find("co", "rcs", &tools.paths.co);
    find("rlog", "rcs", &tools.paths.rlog);
    find("rcs", "rcs", &tools.paths.rcs);
    return tools;
}

ExportResult Ended(ExportStatus status, const std::string& summary) {
    ExportResult result;
    result.status = status;
    result.summary = summary;
    return result;
}

ExportResult Failed(const std::string& summary) {
    Say("\nThe export failed: " + summary + "\nNothing was made at the target.\n");
    return Ended(ExportStatus::Failed, summary);
}

ExportResult Stopped() {
    Say("\nThe export was stopped; nothing was made at the target.\n");
    return Ended(ExportStatus::Stopped, "the export was stopped");
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// The logins of the revisions, each once, in the order first met.
std::vector<std::string> Logins(const std::vector<Entry>& entries) {
    std::vector<std::string> logins;
    std::set<std::string> seen;
    for (const Entry& entry : entries)
        for (const RcsRevision& revision : entry.history.revisions)
            if (seen.insert(revision.author).second) logins.push_back(revision.author);
    return logins;
}

// The branches cvs-fast-export could not name: it reads the names of CVS's
// branches ("1.2.0.2") and calls those of RCS ("1.2.1") after their parent
// ("master-UNNAMED-BRANCH"). Such a branch gets the RCS name of the
// branch its commits carry, where all its files give it one.
void NameBranches(const ExportTools& tools, const std::string& repository, const std::vector<Entry>& entries,
                  const Conversion& conversion, const std::string& trunk) {
    std::map<std::string, std::set<std::string>> namesOfCommit;
    std::set<std::string> rcsNames;
    for (const Entry& entry : entries) {
        for (const RcsSymbol& symbol : entry.history.symbols) {
            rcsNames.insert(symbol.name);
            std::size_t dots = 0;
            for (char c : symbol.number) dots += c == '.';
            if (dots % 2 != 0 || dots == 0) continue;  // a revision, not a branch
            for (const RcsRevision& revision : entry.history.revisions) {
                if (BranchOf(revision.number) != symbol.number) continue;
                auto commit = conversion.commitOf.find({entry.workingName, revision.number});
                if (commit != conversion.commitOf.end()) namesOfCommit[commit->second].insert(symbol.name);
            }
        }
    }
    std::string refs, error;
    if (!Git(tools, repository, {"for-each-ref", "--format=%(refname:strip=2)", "refs/heads/"}, &refs, &error)) return;
    std::set<std::string> heads;
    for (std::size_t at = 0, end; at < refs.size(); at = end + 1) {
        end = refs.find('\n', at);
        if (end == std::string::npos) end = refs.size();
        if (end > at) heads.insert(refs.substr(at, end - at));
    }
    for (const std::string& head : std::set<std::string>(heads)) {
        if (head == trunk || rcsNames.count(head)) continue;
        std::string commits;
        if (!Git(tools, repository, {"rev-list", "refs/heads/" + head, "--not", "refs/heads/" + trunk, "--"}, &commits,
                 &error))
            continue;
        std::set<std::string> names;
        for (std::size_t at = 0, end; at < commits.size(); at = end + 1) {
            end = commits.find('\n', at);
            if (end == std::string::npos) end = commits.size();
            auto named = namesOfCommit.find(commits.substr(at, end - at));
            if (named != namesOfCommit.end()) names.insert(named->second.begin(), named->second.end());
        }
        if (names.size() > 1) {
            std::string list;
            for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
            Say("The branch " + head + " keeps the name cvs-fast-export gave it: its RCS files name it " + list + ".\n");
            continue;
        }
        if (names.empty()) continue;
        const std::string name = *names.begin();
        std::string checked;
        if (heads.count(name) ||
            !Git(tools, repository, {"check-ref-format", "--branch", name}, &checked, &error)) {
            Say("The branch " + head + " keeps the name cvs-fast-export gave it: " + name +
                " cannot be a branch name here.\n");
            continue;
        }
        if (Git(tools, repository, {"branch", "-m", head, name}, &checked, &error)) {
            heads.erase(head);
            heads.insert(name);
            Say("The branch " + head + " is named " + name + ", as its RCS files name it.\n");
        }
    }
}

// Whose the last commit is: the program's LOGNAME, else the login of the
// process's user, as GNU RCS finds its user.
std::string UserLogin(const ExportJob& job) {
    if (!job.user.empty()) return job.user;
    if (const struct passwd* user = getpwuid(geteuid())) return user->pw_name;
    return "unknown";
}

// "Name <address>" of a git identity, in its two parts.
void SplitIdentity(const std::string& identity, std::string* name, std::string* address) {
    const std::size_t open = identity.find('<');
    const std::size_t close = identity.find('>', open);
    *name = identity.substr(0, open);
    while (!name->empty() && name->back() == ' ') name->pop_back();
    *address = open == std::string::npos || close == std::string::npos ? "" : identity.substr(open + 1, close - open - 1);
}

// The working files newer than their RCS files, as one commit on the trunk,
// read from the working directory and never written there.
bool CommitUncommitted(const ExportTools& tools, const std::string& repository, const std::string& workHost,
                       const std::vector<const Entry*>& files, const std::string& identity,
                       const std::string& privateDirectory, std::string* error) {
    std::string list;
    for (const Entry* entry : files) {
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
    for (const Entry* entry : files) {
        std::string type, blob, text, reason;
        if (!ReadRegularFileText(workHost + "/" + entry->workingName, &text) ||
            !objects.read("HEAD:" + entry->workingName, &type, &blob, &reason) || blob != text) {
            *error = "the last commit does not hold the working file " + entry->shown + " as it is";
            return false;
        }
    }
    return true;
}

// The executable bits of the file: cvs-fast-export gives a file the mode
// 755 when its RCS file has them.
mode_t ExecutableBits(const std::string& hostPath) {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 ? (st.st_mode & 0111) : 0;
}

// Whether the file holds a "$" at all: without one no revision holds a
// keyword.
bool MayHoldKeyword(const std::string& hostPath) {
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file) return true;
    char buffer[65536];
    bool found = false;
    std::size_t n;
    while (!found && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) found = std::memchr(buffer, '$', n) != nullptr;
    std::fclose(file);
    return found;
}

// Copies of the RCS files, each set to keep its keywords as stored
// ("rcs -ko" on the copies, many in one run), on as many threads as there
// are cores.
bool CopyWithoutExpansion(const ExportTools& tools, const std::vector<Entry*>& entries, std::string* error) {
    constexpr std::size_t BatchFiles = 64;
    const std::size_t batches = (entries.size() + BatchFiles - 1) / BatchFiles;
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    auto fail = [&](const Entry& entry, const std::string& errors) {
        std::lock_guard<std::mutex> guard(lock);
        if (error->empty())
            *error = "cannot prepare " + entry.shown + " for cvs-fast-export" +
                     (errors.empty() ? "" : ": " + errors.substr(0, errors.find('\n')));
    };
    auto setKo = [&](const std::vector<const Entry*>& some, std::string* errors) {
        ChildStart rcs;
        rcs.path = tools.rcs;
        rcs.args = {"rcs", "-q", "-ko", "-x,v"};
        for (const Entry* entry : some) rcs.args.push_back(entry->master);
        std::string said, startError;
        return RunCapturing(rcs, &said, errors, &startError) == 0;
    };
    auto work = [&] {
        for (std::size_t b; !StopAsked() && (b = next++) < batches;) {
            std::vector<const Entry*> batch;
            for (std::size_t k = b * BatchFiles; k < std::min(entries.size(), (b + 1) * BatchFiles); ++k) {
                const Entry& entry = *entries[k];
                std::string text;
                if (!ReadRegularFileText(entry.rcsHost, &text) || !WriteText(entry.master, text) ||
                    chmod(entry.master.c_str(), 0600 | ExecutableBits(entry.rcsHost)) != 0)
                    fail(entry, "");
                else
                    batch.push_back(&entry);
            }
            std::string errors;
            if (batch.empty() || setKo(batch, &errors)) continue;
            // Which one: each alone.
            for (const Entry* entry : batch)
                if (!setKo({entry}, &errors)) fail(*entry, errors);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, Cores()); ++t) pool.emplace_back(work);
    for (std::thread& thread : pool) thread.join();
    return error->empty();
}

}  // namespace

std::string CountText(std::size_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string NameProblem(const std::string& workingName) {
    if (workingName.find_first_of("\r\n") != std::string::npos)
        return "its name holds a line break, which cvs-fast-export's stream cannot carry";
    if (!workingName.empty() && workingName[0] == '"')
        return "its name begins with a double quote, which git fast-import reads as a quoted name";
    if (workingName.size() + std::strlen(RcsSuffix) > NameMax)
        return "its name is too long to be given to cvs-fast-export with \",v\" after it";
    return "";
}

std::string IdentityOf(const std::vector<ExportAuthor>& authors, const std::string& login) {
    for (const ExportAuthor& author : authors) {
        if (author.login != login || author.identity.empty()) continue;
        // A time zone may follow the address; the identity ends at it.
        std::string identity = author.identity.substr(0, author.identity.find('>') + 1);
        while (!identity.empty() && identity.front() == ' ') identity.erase(0, 1);
        return identity;
    }
    return login + " <" + login + ">";
}

ExportResult RunExport(const ExportJob& job) {
    const Clock::time_point started = Clock::now();
    Tools tools = FindTools();
    if (!tools.missing.empty()) {
        std::string list;
        for (const std::string& missing : tools.missing) list += (list.empty() ? "" : ", ") + missing;
        const std::string summary = "the export needs programs that are not installed: " + list;
        Say("The export needs programs that are not installed: " + list + ".\nInstall them, then try again.\n");
        return Ended(ExportStatus::ToolsMissing, summary);
    }
    const ExportTools& paths = tools.paths;

    // The target, and the directories the files come from.
    const std::string target = DosToHostPath(job.target);
    const std::string rcsDir = DosToHostPath(job.rcsDir);
    const std::string workDir = DosToHostPath(job.workDir);
    if (target.empty()) return Failed(job.target + ": not on a mapped drive, or its directory does not exist");
    if (rcsDir.empty() || workDir.empty()) return Failed("the project's directories do not exist");
    if (std::string problem = TargetProblem(target); !problem.empty()) return Failed(job.target + ": " + problem);
    Say("Exporting " + Plural(job.files.size(), "RCS file", "RCS files") + " of " + job.rcsDir + " to " + job.target +
        "\n");
    for (const ExportFileReason& left : job.leftOut)
        Say("Left out, as agreed: " + VisibleText(WorkingNameOf(left.rcsName)) + ": " + left.reason + "\n");

    PrivateDirectory privateDirectory;
    std::string error;
    if (!MakePrivateDirectory(&privateDirectory, &error)) return Failed("cannot make a private directory: " + error);
    struct Cleanup {
        PrivateDirectory* directory;
        ~Cleanup() { RemovePrivateDirectory(directory); }
    } cleanup{&privateDirectory};
    const std::string links = privateDirectory.path + "/l";
    const std::string tree = privateDirectory.path + "/t";
    if (mkdir(links.c_str(), 0700) != 0 || mkdir(tree.c_str(), 0700) != 0)
        return Failed(std::string("cannot prepare the files: ") + std::strerror(errno));

    // Every file under its ",v" name: the bare names of the classic layout
    // too, through a link, the RCS file itself never touched.
    std::vector<Entry> entries;
    std::vector<ExportFileReason> refused;
    for (const ExportFile& file : job.files) {
        Entry entry;
        entry.rcsName = file.rcsName;
        entry.workingName = WorkingNameOf(file.rcsName);
        entry.rcsHost = rcsDir + "/" + file.rcsName;
        entry.shown = VisibleText(entry.workingName);
        entry.uncommitted = file.uncommitted;
        entry.link = links + "/" + entry.workingName + RcsSuffix;
        entry.master = tree + "/" + entry.workingName + RcsSuffix;
        struct stat st;
        std::string problem = NameProblem(entry.workingName);
        if (problem.empty() && file.rcsName.find('/') != std::string::npos) problem = "its name holds a slash";
        if (problem.empty() && (stat(entry.rcsHost.c_str(), &st) != 0 || !S_ISREG(st.st_mode)))
            problem = "it is not a regular file";
        if (problem.empty() && symlink(entry.rcsHost.c_str(), entry.link.c_str()) != 0)
            problem = std::string("cannot give it to the tools: ") + std::strerror(errno);
        if (!problem.empty()) {
            refused.push_back({file.rcsName, problem});
            continue;
        }
        entries.push_back(std::move(entry));
    }

    // What GNU RCS reads of each: its revisions, or why it cannot.
    const Clock::time_point reading = Clock::now();
    std::vector<std::string> arguments;
    for (const Entry& entry : entries) arguments.push_back(entry.link);
    std::vector<RcsHistory> histories = ReadHistories(paths.rlog, arguments, Cores(), [](std::size_t) {});
    if (StopAsked()) return Stopped();
    for (std::size_t k = 0; k < entries.size(); ++k) entries[k].history = std::move(histories[k]);
    for (const Entry& entry : entries)
        if (!entry.history.problem.empty()) refused.push_back({entry.rcsName, entry.history.problem});
    if (!refused.empty()) {
        Say("\nThese RCS files cannot be exported:\n");
        for (const ExportFileReason& file : refused)
            Say("  " + VisibleText(WorkingNameOf(file.rcsName)) + ": " + file.reason + "\n");
        Say("Nothing was exported.\n");
        ExportResult result = Ended(ExportStatus::Damaged, Plural(refused.size(), "RCS file cannot", "RCS files cannot") +
                                                               " be exported");
        result.damaged = refused;
        return result;
    }
    // cvs-fast-export expands keywords as the file's own substitution says;
    // the repository keeps them as stored (co -ko), so a file that may hold
    // one is given to it as a copy set to -ko by GNU RCS itself.
    std::vector<Entry*> toCopy;
    for (Entry& entry : entries) {
        if (entry.history.expansion == "b" || entry.history.expansion == "o" || !MayHoldKeyword(entry.rcsHost)) {
            if (symlink(entry.rcsHost.c_str(), entry.master.c_str()) != 0)
                return Failed("cannot give " + entry.shown + " to cvs-fast-export: " + std::strerror(errno));
        } else {
            toCopy.push_back(&entry);
        }
    }
    if (!CopyWithoutExpansion(paths, toCopy, &error)) return Failed(error);
    if (StopAsked()) return Stopped();
    std::size_t revisions = 0;
    for (const Entry& entry : entries) {
        revisions += entry.history.revisions.size();
        if (entry.history.revisions.empty()) Say(entry.shown + " has no revisions: it has nothing to export.\n");
    }
    const std::vector<std::string> logins = Logins(entries);
    Say("Read " + Plural(entries.size(), "RCS file", "RCS files") + ": " + Plural(revisions, "revision", "revisions") +
        " by " + Plural(logins.size(), "login", "logins") + " (" + Seconds(reading) + ").\n");
    std::string authorMap;
    for (const std::string& login : logins) {
        const std::string identity = IdentityOf(job.authors, login);
        if (identity == login + " <" + login + ">")
            Say("The author map has no name for " + VisibleText(login) + ": its commits are kept as " +
                VisibleText(identity) + ".\n");
    }
    for (const ExportAuthor& author : job.authors)
        if (!author.identity.empty()) authorMap += author.login + " = " + author.identity + "\n";

    // The conversion, in the workshop beside the target.
    RemoveAbandonedWorkshops(target);
    Workshop workshop;
    if (!workshop.make(target, &error)) return Failed(error);
    std::string fileList;
    for (const Entry& entry : entries) fileList += entry.master + "\n";
    ConversionInput input;
    input.repository = workshop.path();
    input.fileList = privateDirectory.path + "/files";
    // Without the slash: cvs-fast-export 1.59 takes one character more off
    // the path of a lone file than the prefix it is given.
    input.stripPrefix = tree;
    input.authorMap = privateDirectory.path + "/authors";
    input.revisionMap = privateDirectory.path + "/revisions";
    input.marks = privateDirectory.path + "/marks";
    for (const Entry& entry : entries) {
        input.shownAs.emplace_back(entry.link, job.rcsDir + "\\" + entry.rcsName);
        input.shownAs.emplace_back(entry.master, job.rcsDir + "\\" + entry.rcsName);
    }
    input.terminal = isatty(STDOUT_FILENO) != 0;
    if (!WriteText(input.fileList, fileList) || !WriteText(input.authorMap, authorMap))
        return Failed("cannot write the files of the conversion");
    Say("Converting with cvs-fast-export and git fast-import...\n");
    const Clock::time_point converting = Clock::now();
    Conversion conversion;
    const bool converted = Convert(paths, input, &conversion, &error);
    if (StopAsked()) return Stopped();
    if (!converted) return Failed(error);
    const std::string conversionTime = Seconds(converting);

    // The trunk is main, unless an RCS branch has that name.
    std::string said, trunk = "main";
    std::string heads;
    Git(paths, workshop.path(), {"for-each-ref", "--format=%(refname)", "refs/heads/main", "refs/heads/master"}, &heads,
        &error);
    const bool hasMaster = heads.find("refs/heads/master\n") != std::string::npos;
    const bool hasMain = heads.find("refs/heads/main\n") != std::string::npos;
    if (hasMaster && !hasMain) {
        if (!Git(paths, workshop.path(), {"branch", "-m", "master", "main"}, &said, &error)) return Failed(error);
    } else if (hasMaster) {
        trunk = "master";
        Git(paths, workshop.path(), {"symbolic-ref", "HEAD", "refs/heads/master"}, &said, &error);
        Say("An RCS branch is named main: the trunk keeps the name master.\n");
    }
    NameBranches(paths, workshop.path(), entries, conversion, trunk);
    std::string commits, branches, tags;
    Git(paths, workshop.path(), {"rev-list", "--all", "--count"}, &commits, &error);
    Git(paths, workshop.path(), {"for-each-ref", "--format=x", "refs/heads/"}, &branches, &error);
    Git(paths, workshop.path(), {"for-each-ref", "--format=x", "refs/tags/"}, &tags, &error);
    auto lines = [](const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); };
    Say("Wrote " + Plural(std::strtoull(commits.c_str(), nullptr, 10), "commit", "commits") + ", " +
        Plural(lines(branches), "branch", "branches") + " and " + Plural(lines(tags), "tag", "tags") + " (" +
        conversionTime + ").\n");

    // Every revision against its commit.
    Say("Verifying every revision...\n");
    const Clock::time_point verifying = Clock::now();
    std::vector<VerifiedFile> verified;
    for (const Entry& entry : entries) verified.push_back({entry.workingName, entry.link, entry.shown, &entry.history});
    const bool terminal = input.terminal;
    Clock::time_point shown = Clock::now();
    VerificationResult check = Verify(
        paths, workshop.path(), privateDirectory.path, verified, conversion,
        [&](const std::string& login) { return IdentityOf(job.authors, login); }, Cores(),
        [&](std::size_t done, std::size_t all) {
            if (!terminal || (Clock::now() - shown < std::chrono::milliseconds(500) && done != all)) return;
            shown = Clock::now();
            Say("\rVerified " + CountText(done) + " of " + CountText(all) + " revisions");
        });
    if (terminal) Say("\n");
    if (StopAsked()) return Stopped();
    const std::string counted = Plural(check.files, "file", "files") + ", " + Plural(check.revisions, "revision", "revisions");
    if (!check.differences.empty()) {
        Say("Verified " + counted + ": " + Plural(check.differences.size(), "difference", "differences") + " (" +
            Seconds(verifying) + "):\n");
        for (std::size_t k = 0; k < check.differences.size() && k < DifferencesShown; ++k)
            Say("  " + check.differences[k] + "\n");
        if (check.differences.size() > DifferencesShown)
            Say("  ... and " + CountText(check.differences.size() - DifferencesShown) + " more\n");
        return Failed("the verification found " + Plural(check.differences.size(), "difference", "differences") +
                      " between the RCS files and the repository");
    }
    const std::string verification = "Verified " + counted + ": all equal";
    Say(verification + " (" + Seconds(verifying) + ").\n");

    // The working files that are ahead of their RCS files.
    std::vector<const Entry*> uncommitted;
    for (const Entry& entry : entries)
        if (entry.uncommitted) uncommitted.push_back(&entry);
    if (!uncommitted.empty()) {
        if (!CommitUncommitted(paths, workshop.path(), workDir, uncommitted, IdentityOf(job.authors, UserLogin(job)),
                               privateDirectory.path, &error))
            return Failed(error);
        Say("Added " + Plural(uncommitted.size(), "working file", "working files") +
            " newer than its RCS file as a last commit.\n");
    }
    // The files of the trunk's tip, for the user to work on.
    std::string head;
    if (Git(paths, workshop.path(), {"rev-parse", "-q", "--verify", "HEAD^{commit}"}, &head, &error) &&
        !Git(paths, workshop.path(), {"reset", "-q", "--hard"}, &said, &error))
        return Failed(error);
    if (StopAsked()) return Stopped();
    if (!workshop.place(&error)) return Failed("cannot put the repository at " + job.target + ": " + error);
    Say("The repository is at " + job.target + " (" + Seconds(started) + " in all).\n");
    return Ended(ExportStatus::Done, verification);
}
