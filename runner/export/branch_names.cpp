/*
 * Renames branches in the converted repository by running git commands. The trunk is settled
 * first, because its name is an argument of the second step. That step gathers the RCS branch
 * names behind each commit, then asks git which commits each remaining head has beyond the trunk,
 * and renames the head when those commits agree on one name. A branch that cannot be renamed keeps
 * its name and does not fail the export.
 */
#include "runner/export/branch_names.h"

#include <map>
#include <set>

#include "runner/export/console_words.h"

std::string NameTheTrunk(const ExportTools& tools, const std::string& repository, std::string* error) {
    std::string heads, said;
    Git(tools, repository, {"for-each-ref", "--format=%(refname)", "refs/heads/main", "refs/heads/master"}, &heads,
        error);
    // The line end makes this match the whole ref: a branch such as master/old is listed too, but
    // does not count as master.
    const bool hasMaster = heads.find("refs/heads/master\n") != std::string::npos;
    const bool hasMain = heads.find("refs/heads/main\n") != std::string::npos;
    if (hasMaster && !hasMain) return Git(tools, repository, {"branch", "-m", "master", "main"}, &said, error) ? "main" : "";
    if (!hasMaster) return "main";
    // Both names exist here, so HEAD is pointed at the trunk under its old name.
    Git(tools, repository, {"symbolic-ref", "HEAD", "refs/heads/master"}, &said, error);
    Say("An RCS branch is named main: the trunk keeps the name master.\n");
    return "master";
}

void NameBranches(const ExportTools& tools, const std::string& repository, const std::vector<ExportEntry>& entries,
                  const Conversion& conversion, const std::string& trunk) {
    std::map<std::string, std::set<std::string>> namesOfCommit;
    std::set<std::string> rcsNames;
    for (const ExportEntry& entry : entries) {
        for (const RcsSymbol& symbol : entry.history.symbols) {
            // Names of plain revisions are gathered as well, so a head that bears any RCS symbol's
            // name is left alone below.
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
    // Goes over a copy, because heads changes with each rename.
    for (const std::string& head : std::set<std::string>(heads)) {
        if (head == trunk || rcsNames.count(head)) continue;
        std::string commits;
        // Leaves out what the trunk also reaches, since those commits say nothing of this branch.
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
        // heads is kept up to date, so when two branches want one name, the second finds it taken.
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
