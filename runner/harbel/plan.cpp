// Adapting a DOS command line to GNU RCS.
//
// GNU RCS takes a file for an RCS file when its name ends in a suffix or
// when it lies in a directory named RCS with the empty suffix (-x). RCS
// files here carry their working file's name, bare or with ",v" after it
// (runner/shared/rcs_names.h), in any directory, and the tool reads them with the
// suffixes ",v" and "". It is given each file by its host path, as a user
// who runs it by hand from the working directory names it, so that $Source$
// and $Header$ show that path; only a bare name in a directory that GNU RCS
// would not read as one of RCS files goes through <private dir>/<n>/RCS/<name>,
// a link named RCS to the real directory, and the path is put back into the
// keywords afterwards (keyword_paths.h). Either way the tool finds, updates
// and creates the file there, derives the working file's name in the
// current directory as the program does, and no name can start with "-"
// because every path it is given is absolute.
#include "runner/harbel/plan.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/kernel.h"
#include "runner/harbel/host_files.h"
#include "runner/harbel/keyword_paths.h"
#include "runner/harbel/list_file.h"
#include "runner/shared/annotate_job.h"
#include "runner/shared/export_job.h"
#include "runner/shared/rcs_names.h"

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsRcsTool(const std::string& tool) {
    // The annotator reads RCS files as rlog does.
    static const char* const tools[] = {"ci", "co", "rcs", "rlog", "rcsdiff", AnnotateWord};
    std::string name = RcsToolName(tool);
    return std::find(std::begin(tools), std::end(tools), name) != std::end(tools);
}

// A write that fails (a full disk, the file-size limit) leaves no part behind.
bool WriteWholeFile(const std::string& hostPath, const std::string& text) {
    std::FILE* f = std::fopen(hostPath.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(hostPath.c_str());
    return ok;
}

std::string DirectoryOf(const std::string& hostPath) {
    std::size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string BaseNameOf(const std::string& hostPath) {
    std::size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

std::string UnixSlashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return "";
    std::string result(real);
    std::free(real);
    return result;
}

std::string CurrentHostDirectory() {
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return "";
    std::string result(cwd);
    std::free(cwd);
    return result;
}

// The host name that a DOS name finds in a directory: the entry equal to it,
// else one equal to it without regard to case, else the name itself.
std::string EntryFor(const std::string& directory, const std::string& name) {
    struct stat st;
    if (lstat((directory + "/" + name).c_str(), &st) == 0) return name;
    std::string found = name;
    if (DIR* dir = opendir(directory.c_str())) {
        while (struct dirent* entry = readdir(dir)) {
            if (strcasecmp(entry->d_name, name.c_str()) == 0) {
                found = entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

// The tool's -x for an RCS file: ",v" and then the empty suffix read every
// name as the program does, except a bare name that still ends in ",v"
// (",v" alone), which the empty suffix alone leaves whole.
std::string SuffixesFor(const std::string& rcsName) {
    const std::string suffix = RcsSuffix;
    const bool endsInSuffix = rcsName.size() >= suffix.size() &&
                              rcsName.compare(rcsName.size() - suffix.size(), suffix.size(), suffix) == 0;
    return NamingOf(rcsName) == RcsNaming::Bare && endsInSuffix ? "" : suffix + "/";
}

// An RCS file that does not begin as one (empty, of another kind): the tool
// stops at it with its message, and would leave the files after it undone.
bool BeginsAsNoRcsFile(const std::string& hostPath) {
    std::FILE* f = std::fopen(hostPath.c_str(), "rb");
    if (!f) return false;  // missing: the tool says so, and goes on
    char start[4] = {};
    const std::size_t got = std::fread(start, 1, sizeof start, f);
    std::fclose(f);
    return got < sizeof start || std::memcmp(start, "head", sizeof start) != 0;
}

// The link directory for a real RCS directory, made on first use.
const RcsLink* LinkFor(Plan& plan, const std::string& realDirectory,
                       const std::string& privateDirectory) {
    for (const RcsLink& link : plan.links)
        if (link.realDirectory == realDirectory) return &link;
    RcsLink link;
    std::string parent = privateDirectory + "/" + std::to_string(plan.links.size() + 1);
    link.linkDirectory = parent + "/RCS";
    link.realDirectory = realDirectory;
    if (mkdir(parent.c_str(), 0700) != 0 || symlink(realDirectory.c_str(), link.linkDirectory.c_str()) != 0)
        return nullptr;
    plan.links.push_back(link);
    return &plan.links.back();
}

// How the tool's output shows the paths it was given: under their DOS
// names in its own lines, and as host paths in keyword values.
void AddShownDirectory(Plan& plan, const std::string& given, const std::string& hostDirectory) {
    for (const ShownDirectory& known : plan.shown)
        if (known.given == given + "/") return;
    std::string dos = HostToDosPath(hostDirectory);
    ShownDirectory entry;
    entry.given = given + "/";
    entry.shown = dos.empty() ? hostDirectory + "/" : (dos.back() == '\\' ? dos : dos + "\\");
    entry.keyword = hostDirectory + "/";
    plan.shown.push_back(entry);
}

constexpr const char* NotRegular = "is not a regular file, so the tool is not given it";

void Refuse(Plan& plan, const std::string& dosPath, const std::string& reason) {
    plan.problems.push_back(dosPath + ": " + reason);
    plan.refused.push_back({dosPath, reason});
}

// The directories of a command's files, each resolved once however many
// files it holds: its host path by the DOS name given, and its real path.
struct DirectoryNames {
    std::map<std::string, std::string> hostByDos;
    std::map<std::string, std::string> realByHost;

    std::string host(const std::string& dosPath) {
        const std::size_t slash = dosPath.find_last_of("\\/");
        const std::string name = slash == std::string::npos ? "" : dosPath.substr(slash + 1);
        // A name of the drive's current directory, one that names no entry
        // of its own, or one no path can hold, takes the whole way.
        if (name.empty() || name == "." || name == ".." || name.find(':') != std::string::npos ||
            dosPath.find('\0') != std::string::npos)
            return DosToHostPath(dosPath);
        const std::string directory = dosPath.substr(0, slash + 1);
        auto known = hostByDos.find(directory);
        if (known == hostByDos.end()) known = hostByDos.emplace(directory, DosToHostPath(directory)).first;
        if (known->second.empty()) return "";
        const std::string entry = DosNameInHostDirectory(known->second, name);
        if (entry.empty()) return "";
        return (known->second.back() == '/' ? known->second : known->second + "/") + entry;
    }
    std::string real(const std::string& hostDirectory) {
        auto known = realByHost.find(hostDirectory);
        if (known == realByHost.end()) known = realByHost.emplace(hostDirectory, RealPath(hostDirectory)).first;
        return known->second;
    }
};

void AddFile(Plan& plan, DirectoryNames& directories, const std::string& dosPath, const std::string& privateDirectory,
             const std::string& workingDirectory) {
    std::string host = directories.host(dosPath);
    if (host.empty()) {
        Refuse(plan, dosPath, "not on a mapped drive, or its directory does not exist");
        return;
    }
    struct stat st;
    // A FIFO or a device would hold the tool at its open, or feed it
    // something that is no file.
    if (stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        Refuse(plan, dosPath, S_ISDIR(st.st_mode) ? "is a directory, not an RCS file" : NotRegular);
        return;
    }
    std::string name = BaseNameOf(host);
    const std::string hostDirectory = DirectoryOf(host);
    std::string directory = directories.real(hostDirectory);
    if (name.empty() || directory.empty()) {
        Refuse(plan, dosPath, "its directory does not exist");
        return;
    }
    if (directory == workingDirectory && NamingOf(name) == RcsNaming::Bare) {
        // A bare-named RCS file there would be the working file itself.
        Refuse(plan, dosPath, std::string("lies in the working directory with its working file's own "
                                          "name; an RCS file there must end in ") + RcsSuffix);
        return;
    }
    // Case twins of the working directory have an RCS file each: the one
    // another spelling found belongs to the twin of that spelling, and the
    // name asked for is a new RCS file.
    // (Only a spelling of the same name: a path that ends in "\" or "\."
    // asks for no name of its own.)
    const std::string asked = BaseNameOf(UnixSlashes(dosPath));
    if (name != asked && strcasecmp(name.c_str(), asked.c_str()) == 0 &&
        lstat((workingDirectory + "/" + WorkingNameOf(asked)).c_str(), &st) == 0 &&
        lstat((workingDirectory + "/" + WorkingNameOf(name)).c_str(), &st) == 0)
        name = asked;
    // A new RCS file takes the name of the working file it is made from, as
    // DOS finds that file by the (lower-case) listed name, in the form the
    // entry asks for; the tool derives the working file from the RCS file's
    // name.
    const bool exists = stat((directory + "/" + name).c_str(), &st) == 0;
    if (!exists) name = RcsNameOf(EntryFor(workingDirectory, WorkingNameOf(name)), NamingOf(name));
    PlannedFile file;
    file.dosPath = dosPath;
    file.rcsHost = directory + "/" + name;
    file.hostPath = hostDirectory + "/" + name;
    file.workingHost = workingDirectory + "/" + WorkingNameOf(name);
    file.suffixes = SuffixesFor(name);
    file.argument = file.hostPath;
    if (!ReadAsRcsFile(file.hostPath, file.suffixes)) {
        const RcsLink* link = LinkFor(plan, directory, privateDirectory);
        if (!link) {
            Refuse(plan, dosPath, "cannot prepare it for the tool");
            return;
        }
        file.argument = link->linkDirectory + "/" + name;
        file.throughLink = true;
    }
    AddShownDirectory(plan, file.argument.substr(0, file.argument.rfind('/')), hostDirectory);
    file.alone = exists && S_ISREG(st.st_mode) && BeginsAsNoRcsFile(file.rcsHost);
    plan.files.push_back(file);
}

// rcsdiff against the working file expands the revision with the link's
// path: it gets a copy of the working file whose keyword values name the
// link too, so that they compare as a run by hand compares them.
void CompareWithLinkInKeywords(Plan& plan, const std::string& privateDirectory) {
    std::size_t copies = 0;
    for (PlannedFile& file : plan.files) {
        if (!file.throughLink) continue;
        const std::string directory = privateDirectory + "/w" + std::to_string(++copies);
        const std::string copy = directory + "/" + BaseNameOf(file.workingHost);
        std::string error;
        if (mkdir(directory.c_str(), 0700) != 0) {
            error = std::strerror(errno);
        } else if (CopyWithLinkInKeywords(file.workingHost, file.hostPath.substr(0, file.hostPath.rfind('/') + 1),
                                          file.argument.substr(0, file.argument.rfind('/') + 1), copy, &error)) {
            file.workingArgument = copy;
            // Its lines name it as they name the working file itself.
            plan.shown.push_back({directory + "/", "", ""});
            continue;
        }
        if (!error.empty())
            plan.problems.push_back(file.dosPath + ": cannot prepare its working file for the comparison: " + error);
    }
}

#ifndef QUILLMARK_MODULE_FROM_BIN
// Builds that compile the plan alone (the fuzz targets) install nothing.
#define QUILLMARK_MODULE_FROM_BIN "."
#endif

// The exporter to Git and the annotator lie beside the runner, as its
// console module does (in the build tree, and QUILLMARK_MODULE_FROM_BIN
// from bin when installed); no PATH lookup can put another program in
// their place.
std::string ProgramBesideRunner(const char* name) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    const std::string path(self, static_cast<std::size_t>(n));
    const std::string directory = path.substr(0, path.rfind('/') + 1);
    for (const char* place : {"", QUILLMARK_MODULE_FROM_BIN "/"}) {
        const std::string candidate = directory + place + name;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

std::string ToolPathOf(const std::string& tool, bool rcsTool) {
    if (tool == ExporterName) return ProgramBesideRunner(ExporterName);
    const std::string name = RcsToolName(tool);
    if (rcsTool && name == AnnotateWord) return ProgramBesideRunner(AnnotatorName);
    return FindOnPath(rcsTool ? name : tool);
}

bool IsScratchDirectory(const std::string& workingDirectory) {
    // The operations that only look at a revision check it out into RCSTMP;
    // those copies must not move the RCS file's time.
    return Lower(BaseNameOf(workingDirectory)) == "rcstmp";
}

}  // namespace

bool ReadAsRcsFile(const std::string& path, const std::string& suffixes) {
    std::size_t start = 0;
    for (;;) {
        std::size_t end = suffixes.find('/', start);
        if (end == std::string::npos) end = suffixes.size();
        const std::string suffix = suffixes.substr(start, end - start);
        if (suffix.empty()) {
            const std::string directory = path.substr(0, path.rfind('/') + 1);
            if (directory.compare(0, 4, "RCS/") == 0 || directory.find("/RCS/") != std::string::npos) return true;
        } else if (path.size() >= suffix.size() &&
                   path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return true;
        }
        if (end == suffixes.size()) return false;
        start = end + 1;
    }
}

std::string RcsToolName(const std::string& tool) {
    std::string name = Lower(tool);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
    return name;
}

std::string UnixLineEnds(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        result += text[i];
    }
    return result;
}

std::string FindOnPath(const std::string& tool) {
    if (tool.empty()) return "";
    if (tool.find('/') != std::string::npos) return access(tool.c_str(), X_OK) == 0 ? tool : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // Empty and relative entries would let a file in the working
        // directory run in place of the tool.
        std::string candidate = dir + "/" + tool;
        struct stat st;
        if (!dir.empty() && dir[0] == '/' && stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

Plan MakePlan(const std::string& out, const std::string& in, const std::vector<std::string>& command,
              const std::string& privateDirectory) {
    Plan plan;
    if (command.empty()) {
        plan.problems.push_back("no command given");
        plan.fatal = true;
        return plan;
    }
    plan.tool = command[0];
    plan.rcsTool = IsRcsTool(plan.tool);
    std::string toolName = RcsToolName(plan.tool);
    plan.toolPath = ToolPathOf(plan.tool, plan.rcsTool);
    std::string workingDirectory = RealPath(CurrentHostDirectory());

    bool consoleIn = Lower(in) == "con:";
    if (Lower(out) != "con:") {
        plan.stdoutHost = DosToHostPath(out);
        if (plan.stdoutHost.empty()) {
            plan.problems.push_back(out + ": cannot write the output there");
            plan.fatal = true;
        }
    }
    std::string logMessage;
    bool logFromInput = false;
    if (!consoleIn) {
        std::string inHost = DosToHostPath(in);
        if (plan.rcsTool && toolName == "ci") {
            // ci would stop reading its log message at a line holding only
            // ".", so the message travels whole as -m.
            if (inHost.empty() || !ReadRegularFileText(inHost, &logMessage)) {
                plan.problems.push_back(in + ": cannot read the log message");
                plan.fatal = true;
            } else {
                logMessage = UnixLineEnds(logMessage);
                logFromInput = !logMessage.empty();
            }
        } else if (inHost.empty() || access(inHost.c_str(), R_OK) != 0) {
            plan.problems.push_back(in + ": cannot read the input");
            plan.fatal = true;
        } else {
            plan.stdinHost = inHost;
        }
    }

    if (!plan.rcsTool) {
        plan.options.assign(command.begin() + 1, command.end());
        return plan;
    }

    bool lockOrUnlock = false;
    bool printOnly = false;
    int revisions = 0;  // rcsdiff compares the working file unless given two
    std::vector<std::string> fileWords;
    for (std::size_t i = 1; i < command.size(); ++i) {
        const std::string& word = command[i];
        if (word.size() >= 2 && word[0] == '-') {
            char option = word[1];
            if (option == 'F') {
                plan.filesNamed = true;
                std::string listDos = word.substr(2);
                std::string listHost = DosToHostPath(listDos);
                std::string text;
                if (listHost.empty() || !ReadRegularFileText(listHost, &text)) {
                    plan.problems.push_back(listDos + ": cannot read the list file");
                    plan.fatal = true;
                    continue;
                }
                std::vector<std::string> entries;
                std::string problem;
                if (!ReadListEntries(text, &entries, &problem)) {
                    plan.problems.push_back(listDos + ": " + problem +
                                            "; the list cannot be read back exactly, so nothing was run");
                    plan.fatal = true;
                    continue;
                }
                fileWords.insert(fileWords.end(), entries.begin(), entries.end());
                continue;
            }
            if (option == 't' && word.size() > 2 && word[2] != '-' && (toolName == "ci" || toolName == "rcs")) {
                std::string descDos = word.substr(2);
                std::string descHost = DosToHostPath(descDos);
                std::string text;
                std::string converted = privateDirectory + "/description";
                if (descHost.empty() || !ReadRegularFileText(descHost, &text) ||
                    !WriteWholeFile(converted, UnixLineEnds(text))) {
                    plan.problems.push_back(descDos + ": cannot read the description");
                    plan.fatal = true;
                    continue;
                }
                plan.options.push_back("-t" + converted);
                continue;
            }
            if (option == 'x') continue;  // the suffix rule is ours
            if (option == 'l' || option == 'u') lockOrUnlock = true;
            if (option == 'p') printOnly = true;
            if (option == 'r') ++revisions;
            plan.options.push_back(word);
            continue;
        }
        plan.filesNamed = true;
        fileWords.push_back(word);
    }
    if (logFromInput) plan.options.push_back("-m" + logMessage);
    DirectoryNames directories;
    for (const std::string& word : fileWords) AddFile(plan, directories, word, privateDirectory, workingDirectory);
    // ci reads the working file, and so does rcsdiff unless it is given two
    // revisions: a FIFO there would hold either.
    if (toolName == "ci" || (toolName == "rcsdiff" && revisions < 2)) {
        auto irregular = [&](const PlannedFile& file) {
            struct stat st;
            if (stat(file.workingHost.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
            Refuse(plan, file.dosPath, std::string("its working file ") + NotRegular);
            return true;
        };
        plan.files.erase(std::remove_if(plan.files.begin(), plan.files.end(), irregular), plan.files.end());
    }

    if (toolName == "ci" && lockOrUnlock)
        plan.timeRule = TimeRule::AfterCheckIn;
    else if (toolName == "rcs" && lockOrUnlock)
        plan.timeRule = TimeRule::AfterLock;
    else if (toolName == "co" && !printOnly && !IsScratchDirectory(workingDirectory))
        plan.timeRule = TimeRule::AfterCheckOut;
    plan.writesWorkingFiles = (toolName == "ci" && lockOrUnlock) || (toolName == "co" && !printOnly);
    if (toolName == "rcsdiff" && revisions < 2) CompareWithLinkInKeywords(plan, privateDirectory);
    plan.differencesAreResult = toolName == "rcsdiff";
    return plan;
}

std::vector<Batch> Batches(const Plan& plan, std::size_t room) {
    auto cost = [](const std::string& argument) { return argument.size() + 1 + sizeof(char*); };
    std::vector<Batch> batches;
    std::size_t first = 0;
    while (first < plan.files.size() || batches.empty()) {
        std::size_t used = 0;
        for (const std::string& argument : RunArguments(plan, Batch{first, 0})) used += cost(argument);
        auto fileCost = [&](const PlannedFile& file) {
            return cost(file.argument) + (file.workingArgument.empty() ? 0 : cost(file.workingArgument));
        };
        std::size_t end = first;
        // Every run takes at least one file, whatever its length; one -x
        // serves all the files of a run.
        while (end < plan.files.size() &&
               (end == first || (used + fileCost(plan.files[end]) <= room && !plan.files[first].alone &&
                                 !plan.files[end].alone &&
                                 plan.files[end].suffixes == plan.files[first].suffixes)))
            used += fileCost(plan.files[end++]);
        batches.emplace_back(first, end - first);
        first = end;
    }
    return batches;
}

std::size_t ArgumentRoom() {
    constexpr std::size_t Margin = 32 * 1024;
    long limit = sysconf(_SC_ARG_MAX);
    std::size_t room = limit > 0 ? static_cast<std::size_t>(limit) : 128 * 1024;
    for (char** variable = environ; *variable; ++variable)
        room -= std::min(room, std::strlen(*variable) + 1 + sizeof(char*));
    return room > Margin ? room - Margin : room / 2;
}

std::vector<std::string> RunArguments(const Plan& plan, const Batch& batch) {
    std::vector<std::string> args;
    args.push_back(plan.rcsTool ? RcsToolName(plan.tool) : plan.tool);
    // The suffix rule is ours (a -x of the command line was dropped): the
    // one of the run's files.
    if (plan.rcsTool)
        args.push_back("-x" + (batch.first < plan.files.size() ? plan.files[batch.first].suffixes : ""));
    args.insert(args.end(), plan.options.begin(), plan.options.end());
    for (std::size_t i = batch.first; i < batch.first + batch.second; ++i) {
        args.push_back(plan.files[i].argument);
        if (!plan.files[i].workingArgument.empty()) args.push_back(plan.files[i].workingArgument);
    }
    return args;
}
