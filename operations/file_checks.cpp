#include "operations/file_checks.h"

#include <unordered_map>

#include "operations/diff.h"
#include "operations/history.h"
#include "operations/project_status.h"
#include "operations/report_files.h"
#include "operations/working_copies.h"
#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "runner/shared/rcs_names.h"
#include "settings/settings_file.h"

namespace {

// A report is a line per file at most; a larger one is none of the tool's.
constexpr long MaxReport = 64L << 20;

std::string ReadReport(const std::string& name) {
    OFSTRUCT of;
    HFILE file = OpenFile(name.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) return "";
    std::string text;
    char buffer[65536];
    int got;
    while ((got = _lread(file, buffer, sizeof buffer)) > 0 && static_cast<long>(text.size()) < MaxReport)
        text.append(buffer, static_cast<std::size_t>(got));
    _lclose(file);
    return text;
}

// Runs "TOOL OPTIONS -F<list>" over the files with OUT in the working
// directory. For each file: whether the tool did it, and its reason when
// not; the report in *output when asked for. False when the command could
// not be prepared; nothing is known of a file the runner did not tell of.
bool RunOverFiles(HWND owner, const std::vector<CheckedFile>& files, const std::string& tool,
                  const std::string& report, std::string* output, std::vector<FileCheck>* checks) {
    checks->assign(files.size(), FileCheck{});
    if (files.empty()) return true;
    EnterDirectory(CurrentWorkDir);
    RecoverLeftovers(owner, CurrentWorkDir);
    if (!ReportNameFree(owner, report)) return false;
    std::vector<std::string> items;
    for (const CheckedFile& file : files) items.push_back(file.item);
    JobFiles jobs;
    if (!WriteFileList(owner, items, CurrentRcsDir, CurrentWorkDir, CheckListFile, jobs)) return false;
    RunRcsCommandQuietly(owner, "harbel.pif " + report + " con: " + tool + " -F" + CheckListFile);
    jobs.remove();
    const std::string written = EntryOnDisk(report);
    if (output && !written.empty()) *output = ReadReport(written);
    DeleteEntryOnDisk(written);
    int code = -1;
    // Without its exit code, or with a failure it gave no account of, the
    // runner has said nothing about any one file.
    if (!LastRunnerExitCode(&code) || written.empty()) return true;
    const std::vector<NotDoneFile>& notDone = LastRunNotDone();
    if (code > 1 && notDone.empty()) return true;
    *checks = ChecksOfLastRun(files);
    return true;
}

}  // namespace

std::vector<FileCheck> ChecksOfLastRun(const std::vector<CheckedFile>& files) {
    // The list's lines, as the runner names the files it did not do.
    RcsFiles rcsFiles(CurrentRcsDir, CurrentWorkDir);
    std::unordered_map<std::string, std::size_t> byLine;
    for (std::size_t i = 0; i < files.size(); ++i) byLine.emplace(rcsFiles.pathFor(files[i].item), i);
    std::vector<FileCheck> checks(files.size());
    for (FileCheck& check : checks) check.known = true;
    for (const NotDoneFile& file : LastRunNotDone()) {
        auto found = byLine.find(file.rcsPath);
        if (found == byLine.end()) continue;
        FileCheck& check = checks[found->second];
        check.known = false;
        check.damage = DamageIn(file.reason, files[found->second].rcsName);
    }
    return checks;
}

bool CompareWithLatestRevisions(HWND owner, const std::vector<CheckedFile>& files, std::vector<FileCheck>* checks) {
    std::string output;
    if (!RunOverFiles(owner, files, "rcsdiff -q --brief", DiffReport, &output, checks)) return false;
    for (FileCheck& check : *checks)
        if (check.known) check.text = TextVerdict::Equal;
    // "Files <working file><tab>... and ... differ", one line per file that
    // differs, in the order of the files: each line is the next file's
    // whose working file's name begins it.
    std::size_t next = 0;
    for (std::size_t start = 0; start < output.size();) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        for (std::size_t i = next; i < files.size(); ++i) {
            const std::string working = WorkingNameOf(files[i].rcsName);
            auto begins = [&](const std::string& name) { return line.compare(0, 6 + name.size() + 1, "Files " + name + "\t") == 0; };
            if (!begins(working) && !begins(files[i].item)) continue;
            if ((*checks)[i].known) (*checks)[i].text = TextVerdict::Differs;
            next = i + 1;
            break;
        }
    }
    return true;
}

bool VerifyRcsFiles(HWND owner, const std::vector<CheckedFile>& files, std::vector<FileCheck>* checks) {
    // What rlog says of the files that it can read is not needed.
    return RunOverFiles(owner, files, "rlog -h", HistoryOutput, nullptr, checks);
}
