// The runner's plan from any command and any list file, in a small project
// on drive C: every name the command or the list gives is one file, planned
// or refused; the tool is handed only paths in the private directory, never
// a word that could be an option; a list line never becomes an option; and
// every DOS path maps onto its own drive and back to itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cmdline.h"
#include "platform/kernel.h"
#include "runner/harbel/plan.h"
#include "support/fuzz_world.h"

namespace {

std::string Work() { return MakeFuzzWorld().home + "/proj"; }

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool Within(const std::string& path, const std::string& directory) {
    return path.compare(0, directory.size(), directory) == 0 &&
           (path.size() == directory.size() || directory == "/" || path[directory.size()] == '/');
}

// A DOS path maps inside the root of the drive it names, and the host path
// shows as the same DOS path again (its names as the host spells them).
void CheckMapping(const std::string& dosPath) {
    const std::string host = DosToHostPath(dosPath);
    if (host.empty()) return;
    const bool lettered = dosPath.size() >= 2 && dosPath[1] == ':';
    const char letter = lettered ? dosPath[0] : 'C';
    const std::string root = DosDriveRoot(letter);
    Require(!root.empty() && Within(host, root),
            Escaped(dosPath) + " maps onto " + Escaped(host) + ", outside its drive");
    if (std::toupper(static_cast<unsigned char>(letter)) == 'Z') return;  // "/" holds every drive
    Require(EqualNoCase(HostToDosPath(host), DosFullPath(dosPath)),
            Escaped(dosPath) + " maps onto " + Escaped(host) + ", which shows as " +
                Escaped(HostToDosPath(host)));
}

// The names the list's lines and the command's words give, as the runner
// must take them: each line without its line end, blank lines skipped.
std::vector<std::string> ListNames(const std::string& list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = std::min(list.find('\n', start), list.size());
        std::string line = list.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) names.push_back(line);
        start = end + 1;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string work = Work();
    namespace fs = std::filesystem;
    for (const char* dir : {"/proj/RCS", "/proj/sub", "/rcs2", "/proj/RCS/deeper"})
        fs::create_directories(MakeFuzzWorld().home + dir);
    for (const char* file : {"/proj/a.c", "/proj/Makefile", "/proj/RCS/a.c", "/proj/RCS/b.c",
                             "/rcs2/Readme", "/proj/-x"})
        WriteHostFile(MakeFuzzWorld().home + file, "text\n");
    Require(DosChangeDir("c:\\proj") == 0, "cannot enter the project");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const tools[] = {"ci", "co", "rcs", "rlog", "rcsdiff", "CO.EXE", "ident"};
    FuzzedDataProvider in(data, size);
    const std::string tool = in.PickValueInArray(tools);
    const std::string line = in.ConsumeRandomLengthString(200);
    const std::string list = in.ConsumeRemainingBytesAsString();

    std::vector<std::string> command = {tool};
    for (const std::string& word : SplitCommandLine(line)) {
        // Other drives are the host's own directories: the plan would look
        // at them, and the run would depend on the machine.
        // A list or description file of its own reads another file: the
        // list below is the one the fuzzer writes.
        if (word.find(':') != std::string::npos || word.compare(0, 2, "-F") == 0 ||
            word.compare(0, 2, "-t") == 0)
            return 0;
        command.push_back(word);
    }
    command.push_back("-Flist.lst");
    WriteHostFile(Work() + "/list.lst", list);

    std::string privateDirectory = MakeFuzzWorld().root + "/tmp/harbel.XXXXXX";
    Require(mkdtemp(privateDirectory.data()) != nullptr, "cannot make a private directory");
    const Plan plan = MakePlan("con:", "con:", command, privateDirectory);
    Require(!plan.fatal, "the plan could not be made");

    std::vector<std::string> names;
    if (plan.rcsTool) {
        for (std::size_t i = 1; i + 1 < command.size(); ++i)
            if (!(command[i].size() >= 2 && command[i][0] == '-')) names.push_back(command[i]);
        for (const std::string& name : ListNames(list)) names.push_back(name);
        // Each name is a file of the plan or a refusal, in order.
        Require(plan.files.size() + plan.problems.size() == names.size(),
                std::to_string(names.size()) + " names became " + std::to_string(plan.files.size()) +
                    " files and " + std::to_string(plan.problems.size()) + " refusals");
        std::size_t next = 0;
        for (const PlannedFile& file : plan.files) {
            while (next < names.size() && names[next] != file.dosPath) ++next;
            Require(next < names.size(), "a planned file " + Escaped(file.dosPath) + " was named nowhere");
            ++next;
            Require(Within(file.linkPath, privateDirectory) && file.linkPath[0] == '/',
                    "the tool is handed " + Escaped(file.linkPath));
            const std::string directory = file.rcsHost.substr(0, file.rcsHost.rfind('/'));
            Require(directory != Work(), "an RCS file in the working directory: " + Escaped(file.rcsHost));
            const std::string linkDirectory = file.linkPath.substr(0, file.linkPath.rfind('/'));
            Require(std::filesystem::read_symlink(linkDirectory) == directory,
                    "the link for " + Escaped(file.rcsHost) + " points elsewhere");
            Require(file.linkPath.substr(linkDirectory.size()) == file.rcsHost.substr(directory.size()),
                    "the link path and the RCS file differ in their names");
            const std::string host = DosToHostPath(file.dosPath);
            Require(EqualNoCase(host.substr(host.rfind('/')), file.rcsHost.substr(directory.size())),
                    Escaped(file.dosPath) + " became the RCS file " + Escaped(file.rcsHost));
        }
        // Options come from the command line alone; files are the last word.
        for (std::size_t i = 0; i < plan.files.size(); ++i) {
            const std::vector<std::string> args = RunArguments(plan, static_cast<int>(i));
            for (std::size_t a = 1; a + 1 < args.size(); ++a)
                Require(args[a] == "-x" || std::find(command.begin(), command.end(), args[a]) != command.end(),
                        "the option " + Escaped(args[a]) + " came from no word of the command");
            Require(args.back() == plan.files[i].linkPath, "a run's last word is not its file");
        }
    } else {
        Require(plan.files.empty(), "another tool was given files");
    }
    for (const std::string& name : names) CheckMapping(name);
    CheckMapping(line);

    std::error_code ignored;
    std::filesystem::remove_all(privateDirectory, ignored);  // links are removed, not followed
    return 0;
}
