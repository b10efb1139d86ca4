// The runner's plan from any command and any list file, in a small project
// on drive C: a list is read back exactly or refused whole, and then nothing
// runs; every name the command or the list gives is one file, planned or
// refused; the tool is handed only paths in the private directory, and
// options from the command line alone; the runs take every file once, in
// order, within their argument room; every DOS path maps onto its own drive
// and back to itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cmdline.h"
#include "platform/kernel.h"
#include "runner/harbel/list_file.h"
#include "runner/harbel/plan.h"
#include "runner/shared/rcs_names.h"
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

// A list that is read is read back exactly: its entries, each ended by
// CR LF, are its text again.
void CheckList(const std::string& text, bool read, const std::vector<std::string>& entries) {
    if (!read) return;
    std::string again;
    for (const std::string& entry : entries) {
        Require(entry.find_first_not_of(" \t") != std::string::npos, "an empty entry was read");
        again += entry + "\r\n";
    }
    Require(again == text, "the list " + Escaped(text) + " was read as other entries");
}

// The runs take every file once, in order, each within the room unless one
// file (or the options alone) needs more; a run's files share the suffix
// rule that its -x gives, and its other options come from the command line
// alone, before the files.
void CheckBatches(const Plan& plan, std::size_t room, const std::vector<std::string>& command) {
    const std::vector<Batch> batches = Batches(plan, room);
    Require(!batches.empty(), "no run at all");
    std::size_t next = 0;
    for (const Batch& batch : batches) {
        Require(batch.first == next && (batch.second > 0 || plan.files.empty()),
                "the runs skip or repeat files");
        next += batch.second;
        const std::vector<std::string> args = RunArguments(plan, batch);
        std::size_t used = 0;
        for (const std::string& argument : args) used += argument.size() + 1 + sizeof(char*);
        Require(used <= room || batch.second <= 1,
                "a run of " + std::to_string(batch.second) + " files takes " + std::to_string(used) +
                    " bytes of a room of " + std::to_string(room));
        const std::string suffixes = batch.second ? plan.files[batch.first].suffixes : "";
        // The files' words: each RCS file, and the working file it is
        // compared with where that is not the one in the directory.
        std::vector<std::string> fileWords;
        for (std::size_t i = 0; i < batch.second; ++i) {
            fileWords.push_back(plan.files[batch.first + i].argument);
            if (!plan.files[batch.first + i].workingArgument.empty())
                fileWords.push_back(plan.files[batch.first + i].workingArgument);
        }
        Require(args.size() >= 2 + fileWords.size() && args[1] == "-x" + suffixes,
                "a run's suffix rule is " + Escaped(args.size() > 1 ? args[1] : ""));
        for (std::size_t a = 2; a < args.size() - fileWords.size(); ++a)
            Require(std::find(command.begin(), command.end(), args[a]) != command.end(),
                    "the option " + Escaped(args[a]) + " came from no word of the command");
        Require(std::equal(fileWords.begin(), fileWords.end(), args.end() - fileWords.size()),
                "a run names other files");
        for (std::size_t i = 0; i < batch.second; ++i) {
            const PlannedFile& file = plan.files[batch.first + i];
            Require(file.suffixes == suffixes, "a run of files of two suffix rules");
            Require(!file.alone || batch.second == 1, "a file that must run alone shares its run");
        }
    }
    Require(next == plan.files.size(), "the runs leave files out");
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
    const std::size_t room = in.ConsumeIntegralInRange<std::size_t>(64, 2048);
    const std::string line = in.ConsumeRandomLengthString(200);
    const std::string list = in.ConsumeRemainingBytesAsString();

    std::vector<std::string> command = {tool};
    for (const std::string& word : SplitCommandLine(line)) {
        // Other drives are the host's own directories: the plan would look
        // at them, and the run would depend on the machine. A list or a
        // description of its own reads another file than the fuzzer's.
        if (word.find(':') != std::string::npos || word.compare(0, 2, "-F") == 0 ||
            word.compare(0, 2, "-t") == 0)
            return 0;
        command.push_back(word);
    }
    command.push_back("-Flist.lst");
    WriteHostFile(Work() + "/list.lst", list);
    std::vector<std::string> entries;
    std::string problem;
    const bool listRead = ReadListEntries(list, &entries, &problem);
    CheckList(list, listRead, entries);

    std::string privateDirectory = MakeFuzzWorld().root + "/tmp/harbel.XXXXXX";
    Require(mkdtemp(privateDirectory.data()) != nullptr, "cannot make a private directory");
    const Plan plan = MakePlan("con:", "con:", command, privateDirectory);

    std::vector<std::string> names;
    if (!plan.rcsTool) {
        Require(!plan.fatal && plan.files.empty(), "another tool was given files");
    } else if (!listRead) {
        // A list that cannot be read back exactly runs nothing.
        Require(plan.fatal, "a list that cannot be read back was run: " + Escaped(list));
    } else {
        Require(!plan.fatal, "the plan could not be made");
        for (std::size_t i = 1; i + 1 < command.size(); ++i)
            if (!(command[i].size() >= 2 && command[i][0] == '-')) names.push_back(command[i]);
        names.insert(names.end(), entries.begin(), entries.end());
        // Each name is a file of the plan or a refusal, in order.
        Require(plan.files.size() + plan.problems.size() == names.size(),
                std::to_string(names.size()) + " names became " + std::to_string(plan.files.size()) +
                    " files and " + std::to_string(plan.problems.size()) + " refusals");
        std::size_t next = 0;
        for (const PlannedFile& file : plan.files) {
            while (next < names.size() && names[next] != file.dosPath) ++next;
            Require(next < names.size(), "a planned file " + Escaped(file.dosPath) + " was named nowhere");
            ++next;
            // The tool gets the file's own path wherever it reads that as an
            // RCS file, else a link to its directory that it does.
            Require(file.argument[0] == '/' && ReadAsRcsFile(file.argument, file.suffixes),
                    "the tool is handed " + Escaped(file.argument));
            Require(file.throughLink != (file.argument == file.hostPath) &&
                        file.throughLink == !ReadAsRcsFile(file.hostPath, file.suffixes),
                    Escaped(file.hostPath) + " went to the tool as " + Escaped(file.argument));
            const std::string directory = file.rcsHost.substr(0, file.rcsHost.rfind('/'));
            // There only a name with ",v" is an RCS file: a bare one would be
            // the working file itself.
            Require(directory != Work() || IsSuffixedRcsName(file.rcsHost.substr(directory.size() + 1)),
                    "a working file taken for its RCS file: " + Escaped(file.rcsHost));
            const std::string givenDirectory = file.argument.substr(0, file.argument.rfind('/'));
            Require(file.throughLink ? Within(file.argument, privateDirectory) &&
                                           std::filesystem::read_symlink(givenDirectory) == directory
                                     : std::filesystem::equivalent(givenDirectory, directory),
                    "the path given for " + Escaped(file.rcsHost) + " leads elsewhere");
            Require(file.argument.substr(givenDirectory.size()) == file.rcsHost.substr(directory.size()),
                    "the path given and the RCS file differ in their names");
            const std::string host = DosToHostPath(file.dosPath);
            Require(EqualNoCase(host.substr(host.rfind('/')), file.rcsHost.substr(directory.size())),
                    Escaped(file.dosPath) + " became the RCS file " + Escaped(file.rcsHost));
        }
        CheckBatches(plan, room, command);
    }
    for (const std::string& name : names) CheckMapping(name);
    CheckMapping(line);

    std::error_code ignored;
    std::filesystem::remove_all(privateDirectory, ignored);  // links are removed, not followed
    return 0;
}
