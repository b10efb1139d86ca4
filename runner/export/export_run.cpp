/*
 * Carries one export from the job to a finished repository, in a fixed order where each step uses
 * what the one before left. The job's files become entries with a link and a master path; rlog's
 * histories are added to them, the masters are made from those, and the conversion's map of
 * commits then serves to name the branches and to check the revisions. Work goes on in a private
 * directory and a workshop, and the target gets the repository only in the last step. A stop is
 * asked about after the long steps, before their results are judged.
 */
#include "runner/export/export_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/kernel.h"
#include "runner/export/branch_names.h"
#include "runner/export/console_words.h"
#include "runner/export/conversion.h"
#include "runner/export/export_files.h"
#include "runner/export/last_commit.h"
#include "runner/export/processes.h"
#include "runner/export/rcs_history.h"
#include "runner/export/verification.h"
#include "runner/export/workshop.h"
#include "runner/harbel/plan.h"
#include "runner/harbel/private_directory.h"
#include "runner/shared/rcs_names.h"

namespace {

// The longest name a directory entry takes.
constexpr std::size_t NameMax = 255;
// Differences listed in the console; the rest are counted.
constexpr std::size_t DifferencesShown = 50;

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so setting the system's time during an export does not distort it.
std::string Seconds(Clock::time_point since) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(Clock::now() - since).count());
    return text;
}

struct Tools {
    ExportTools paths;
    std::vector<std::string> missing;  // "program (Debian package)"
};

// Looks for all the programs before giving up, so the user learns of everything to install at
// once, not one program per attempt.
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

// The logins of the revisions, each once, in the order first met.
std::vector<std::string> Logins(const std::vector<ExportEntry>& entries) {
    std::vector<std::string> logins;
    std::set<std::string> seen;
    // insert tells whether the login was new: the set finds repeats, the vector keeps the order.
    for (const ExportEntry& entry : entries)
        for (const RcsRevision& revision : entry.history.revisions)
            if (seen.insert(revision.author).second) logins.push_back(revision.author);
    return logins;
}

}  // namespace

std::string NameProblem(const std::string& workingName) {
    if (workingName.find_first_of("\r\n") != std::string::npos)
        return "its name holds a line break, which cvs-fast-export's stream cannot carry";
    // Only a quote at the very start matters; one further on in the name is let through.
    if (!workingName.empty() && workingName[0] == '"')
        return "its name begins with a double quote, which git fast-import reads as a quoted name";
    // Counted in bytes, with the two of ",v": a name of 253 bytes just fits in 255, one of 254 is
    // refused.
    if (workingName.size() + std::strlen(RcsSuffix) > NameMax)
        return "its name is too long to be given to cvs-fast-export with \",v\" after it";
    return "";
}

std::string IdentityOf(const std::vector<ExportAuthor>& authors, const std::string& login) {
    for (const ExportAuthor& author : authors) {
        // An entry with an empty identity is passed over like one of another login, so a login
        // listed without a name ends at the fallback below. The first entry with an identity wins.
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
    // An empty host path means that the DOS path could not be mapped. This comes before anything
    // is created, so there is nothing to undo.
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
    // Its destructor runs on each return below, whether the export is done, failed or stopped. It
    // is declared only once the directory has been made, so the returns above have nothing to
    // remove.
    struct Cleanup {
        PrivateDirectory* directory;
        ~Cleanup() { RemovePrivateDirectory(directory); }
    } cleanup{&privateDirectory};
    // The link and the master of a file have the same name, "<working name>,v", so they need two
    // directories.
    const std::string links = privateDirectory.path + "/l";
    const std::string tree = privateDirectory.path + "/t";
    if (mkdir(links.c_str(), 0700) != 0 || mkdir(tree.c_str(), 0700) != 0)
        return Failed(std::string("cannot prepare the files: ") + std::strerror(errno));

    // Every file under its ",v" name: the bare names of the classic layout
    // too, through a link, the RCS file itself never touched.
    std::vector<ExportEntry> entries;
    std::vector<ExportFileReason> refused;
    for (const ExportFile& file : job.files) {
        ExportEntry entry;
        entry.rcsName = file.rcsName;
        entry.workingName = WorkingNameOf(file.rcsName);
        entry.rcsHost = rcsDir + "/" + file.rcsName;
        entry.shown = VisibleText(entry.workingName);
        entry.uncommitted = file.uncommitted;
        entry.link = links + "/" + entry.workingName + RcsSuffix;
        entry.master = tree + "/" + entry.workingName + RcsSuffix;
        struct stat st;
        // The checks run in order and the first problem stands. The link is made only for a file
        // that passed them all.
        std::string problem = NameProblem(entry.workingName);
        // The links and the masters lie flat in their directories; a slash would point into a
        // subdirectory that nobody made.
        if (problem.empty() && file.rcsName.find('/') != std::string::npos) problem = "its name holds a slash";
        // stat follows links, so an RCS file that is itself a link to a regular file is accepted.
        if (problem.empty() && (stat(entry.rcsHost.c_str(), &st) != 0 || !S_ISREG(st.st_mode)))
            problem = "it is not a regular file";
        // Two RCS names with the same working name would need the same link: the second symlink
        // fails because the name exists, and that file is refused instead of replacing the first.
        if (problem.empty() && symlink(entry.rcsHost.c_str(), entry.link.c_str()) != 0)
            problem = std::string("cannot give it to the tools: ") + std::strerror(errno);
        if (!problem.empty()) {
            // Refusals are gathered, not returned at once, so that they are listed together with
            // the files rlog finds damaged.
            refused.push_back({file.rcsName, problem});
            continue;
        }
        entries.push_back(std::move(entry));
    }

    // What GNU RCS reads of each: its revisions, or why it cannot.
    const Clock::time_point reading = Clock::now();
    std::vector<std::string> arguments;
    for (const ExportEntry& entry : entries) arguments.push_back(entry.link);
    const bool terminal = isatty(STDOUT_FILENO) != 0;
    Clock::time_point shown = Clock::now();
    // On a terminal, the count so far, redrawn at most twice a second.
    auto progress = [&](const char* what, std::size_t done, std::size_t all) {
        // The last count is drawn even within the half second, so the line never stays at less
        // than the whole. The escape at the end of the text clears what a longer line left behind.
        if (!terminal || (Clock::now() - shown < std::chrono::milliseconds(500) && done != all)) return;
        shown = Clock::now();
        Say(std::string("\r") + what + " " + CountText(done) + " of " + CountText(all) + "\x1b[K");
    };
    // rlog reads the links, not the RCS files' own names. The histories are taken to come back in
    // the order of the arguments, as the loop below pairs them with the entries by index.
    std::vector<RcsHistory> histories = ReadHistories(paths.rlog, arguments, Cores(), [&](std::size_t done) {
        progress("Read", done, arguments.size());
    });
    if (terminal && !arguments.empty()) Say("\r\x1b[K");
    // Asked before the histories are looked at: after a stop they may be incomplete, and that must
    // not be reported as damaged files.
    if (StopAsked()) return Stopped();
    for (std::size_t k = 0; k < entries.size(); ++k) entries[k].history = std::move(histories[k]);
    for (const ExportEntry& entry : entries)
        if (!entry.history.problem.empty()) refused.push_back({entry.rcsName, entry.history.problem});
    if (!refused.empty()) {
        Say("\nThese RCS files cannot be exported:\n");
        for (const ExportFileReason& file : refused)
            Say("  " + VisibleText(WorkingNameOf(file.rcsName)) + ": " + file.reason + "\n");
        Say("Nothing was exported.\n");
        // Not through Failed: the program gets a status of its own and the list of files with
        // their reasons, which it can act on.
        ExportResult result = Ended(ExportStatus::Damaged, Plural(refused.size(), "RCS file cannot", "RCS files cannot") +
                                                               " be exported");
        result.damaged = refused;
        return result;
    }
    // Only now, because the choice between link and copy depends on the expansion mode in each
    // history.
    if (!PrepareMasters(paths, &entries, &error)) return Failed(error);
    // PrepareMasters also returns true when a stop cut its copying short, so the masters can be
    // relied on only after this question.
    if (StopAsked()) return Stopped();
    std::size_t revisions = 0;
    for (const ExportEntry& entry : entries) {
        revisions += entry.history.revisions.size();
        // Such a file is mentioned but stays among the entries, and goes through the later steps
        // with an empty history.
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
    // The map gets the identity whole, with any time zone after the address, while IdentityOf cuts
    // the zone off. Logins without an identity get no line.
    for (const ExportAuthor& author : job.authors)
        if (!author.identity.empty()) authorMap += author.login + " = " + author.identity + "\n";

    // The conversion, in the workshop beside the target.
    RemoveAbandonedWorkshops(target);
    Workshop workshop;
    if (!workshop.make(target, &error)) return Failed(error);
    std::string fileList;
    // One path a line is enough, because NameProblem has refused names that hold a line break.
    for (const ExportEntry& entry : entries) fileList += entry.master + "\n";
    ConversionInput input;
    input.repository = workshop.path();
    input.fileList = privateDirectory.path + "/files";
    // Without the slash: cvs-fast-export 1.59 takes one character more off
    // the path of a lone file than the prefix it is given.
    input.stripPrefix = tree;
    input.authorMap = privateDirectory.path + "/authors";
    input.revisionMap = privateDirectory.path + "/revisions";
    input.marks = privateDirectory.path + "/marks";
    for (const ExportEntry& entry : entries) {
        // Both paths stand for the same RCS file, so whichever of the two turns up in a message,
        // the user sees the name in the project's own directory.
        input.shownAs.emplace_back(entry.link, job.rcsDir + "\\" + entry.rcsName);
        input.shownAs.emplace_back(entry.master, job.rcsDir + "\\" + entry.rcsName);
    }
    input.terminal = terminal;
    if (!WriteText(input.fileList, fileList) || !WriteText(input.authorMap, authorMap))
        return Failed("cannot write the files of the conversion");
    Say("Converting with cvs-fast-export and git fast-import...\n");
    const Clock::time_point converting = Clock::now();
    Conversion conversion;
    // The result is kept until the stop has been asked about: a conversion broken off by the user
    // would otherwise be reported as a failure.
    const bool converted = Convert(paths, input, &conversion, &error);
    if (StopAsked()) return Stopped();
    if (!converted) return Failed(error);
    const std::string conversionTime = Seconds(converting);

    // The trunk is main, unless an RCS branch has that name.
    std::string said;
    const std::string trunk = NameTheTrunk(paths, workshop.path(), &error);
    if (trunk.empty()) return Failed(error);
    NameBranches(paths, workshop.path(), entries, conversion, trunk);
    std::string commits, branches, tags;
    Git(paths, workshop.path(), {"rev-list", "--all", "--count"}, &commits, &error);
    Git(paths, workshop.path(), {"for-each-ref", "--format=x", "refs/heads/"}, &branches, &error);
    Git(paths, workshop.path(), {"for-each-ref", "--format=x", "refs/tags/"}, &tags, &error);
    // The format "x" makes git print one short line for each ref, so the line breaks count the
    // refs: "x\nx\nx\n" is 3 branches.
    auto lines = [](const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); };
    // strtoull stops at the line break after git's number, and gives 0 for empty text.
    Say("Wrote " + Plural(std::strtoull(commits.c_str(), nullptr, 10), "commit", "commits") + ", " +
        Plural(lines(branches), "branch", "branches") + " and " + Plural(lines(tags), "tag", "tags") + " (" +
        conversionTime + ").\n");

    // Every revision against its commit.
    Say("Verifying every revision...\n");
    const Clock::time_point verifying = Clock::now();
    std::vector<VerifiedFile> verified;
    // The check is given the link to the RCS file, not the master, so a fault in the -ko copy
    // would count as a difference too. The histories are passed by address: entries must stay as
    // it is until Verify returns.
    for (const ExportEntry& entry : entries) verified.push_back({entry.workingName, entry.link, entry.shown, &entry.history});
    VerificationResult check = Verify(
        paths, workshop.path(), privateDirectory.path, verified, conversion,
        [&](const std::string& login) { return IdentityOf(job.authors, login); }, Cores(),
        [&](std::size_t done, std::size_t all) { progress("Verified", done, all); });
    if (terminal) Say("\n");
    if (StopAsked()) return Stopped();
    const std::string counted = Plural(check.files, "file", "files") + ", " + Plural(check.revisions, "revision", "revisions");
    if (!check.differences.empty()) {
        Say("Verified " + counted + ": " + Plural(check.differences.size(), "difference", "differences") + " (" +
            Seconds(verifying) + "):\n");
        // With 53 differences, 50 are listed and the line after them says "... and 3 more".
        for (std::size_t k = 0; k < check.differences.size() && k < DifferencesShown; ++k)
            Say("  " + check.differences[k] + "\n");
        if (check.differences.size() > DifferencesShown)
            Say("  ... and " + CountText(check.differences.size() - DifferencesShown) + " more\n");
        // A single difference is enough to end the export, so a repository that does not match is
        // never placed.
        return Failed("the verification found " + Plural(check.differences.size(), "difference", "differences") +
                      " between the RCS files and the repository");
    }
    // Kept without the time, as it is also the summary that the result carries at the end.
    const std::string verification = "Verified " + counted + ": all equal";
    Say(verification + " (" + Seconds(verifying) + ").\n");

    // The working files that are ahead of their RCS files.
    std::vector<const ExportEntry*> uncommitted;
    // Done after the verification: this commit matches no RCS revision, and the check above should
    // see the converted history alone.
    for (const ExportEntry& entry : entries)
        if (entry.uncommitted) uncommitted.push_back(&entry);
    if (!uncommitted.empty()) {
        if (!CommitUncommitted(paths, workshop.path(), workDir, uncommitted, IdentityOf(job.authors, UserLogin(job)),
                               privateDirectory.path, &error))
            return Failed(error);
        Say("Added " + Plural(uncommitted.size(), "working file", "working files") +
            (uncommitted.size() == 1 ? " newer than its RCS file" : " newer than their RCS files") +
            " as a last commit.\n");
    }
    // The files of the trunk's tip, for the user to work on.
    std::string head;
    // In a repository without commits HEAD leads to none; rev-parse then fails, the reset is
    // skipped and the export goes on. Otherwise the reset fills the index and the working tree,
    // which the conversion and the last commit left alone.
    if (Git(paths, workshop.path(), {"rev-parse", "-q", "--verify", "HEAD^{commit}"}, &head, &error) &&
        !Git(paths, workshop.path(), {"reset", "-q", "--hard"}, &said, &error))
        return Failed(error);
    // The last chance to stop: after the next line the repository is at the target, and Stopped's
    // words would be untrue.
    if (StopAsked()) return Stopped();
    if (!workshop.place(&error)) return Failed("cannot put the repository at " + job.target + ": " + error);
    Say("The repository is at " + job.target + " (" + Seconds(started) + " in all).\n");
    return Ended(ExportStatus::Done, verification);
}
