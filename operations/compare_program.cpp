#include "operations/compare_program.h"

#include <set>

#include "operations/report_files.h"
#include "runner/file_operations.h"
#include "runner/runner.h"
#include "services/dialog_services.h"
#include "settings/settings_file.h"

namespace {

// How often the scratch directories of programs still running are looked at.
constexpr UINT WatchPeriod = 1000;

// Copies that no run can record (a file system without hard links): they go
// when the program's own process has ended.
struct UnrecordedCopy {
    std::string path;  // DOS path
    DosFileId id;
    int processId;
};

std::set<std::string> Watched;  // working directories whose scratch has runs
std::vector<UnrecordedCopy> Unrecorded;
UINT WatchTimer = 0;

std::string AsideFolderOf(const std::string& scratch) { return scratch + "\\" + DosAsideFolder; }

bool HasRuns(const std::string& scratch) {
    DosFileInfo info;
    return DosStat(AsideFolderOf(scratch), &info) == 0;
}

void Watch(HWND, UINT, UINT, DWORD) {
    for (auto it = Watched.begin(); it != Watched.end();) {
        RecoverScratchLeftovers(*it);
        it = HasRuns(*it + "\\" + ScratchDirectory) ? std::next(it) : Watched.erase(it);
    }
    for (auto it = Unrecorded.begin(); it != Unrecorded.end();) {
        if (IsProcessRunning(it->processId)) {
            ++it;
            continue;
        }
        DosFileInfo info;
        if (DosStat(it->path, &info) == 0 && info.id == it->id) DeleteFileForced(it->path);
        it = Unrecorded.erase(it);
    }
    if (Watched.empty() && Unrecorded.empty() && WatchTimer) {
        KillTimer(0, WatchTimer);
        WatchTimer = 0;
    }
}

void StartWatching() {
    // Without a timer left, the next start finds what is left.
    if (!WatchTimer) WatchTimer = SetTimer(0, 0, WatchPeriod, Watch);
}

}  // namespace

std::vector<std::string> CompareProgramWords(const std::string& setting, const std::string& left,
                                             const std::string& right) {
    std::string command = setting;
    TrimBlanks(command);
    std::vector<std::string> words;
    // A program in quotes, or none that could be one: the rule of command
    // lines. Otherwise the longest start of the setting, up to a blank, that
    // is a program: a path with blanks needs no quotes.
    std::size_t end = command.empty() || command[0] == '"' ? 0 : command.size();
    while (end > 0 && FindProgram(command.substr(0, end)).empty()) {
        end = command.rfind(' ', end - 1);
        if (end == std::string::npos) end = 0;
    }
    if (end > 0) {
        words.push_back(command.substr(0, end));
        for (const std::string& word : SplitCommandLine(command.substr(end))) words.push_back(word);
    } else {
        words = SplitCommandLine(command);
    }
    words.push_back(left);
    words.push_back(right);
    return words;
}

bool StartCompareProgram(HWND owner, const std::string& setting, const std::string& workDir,
                         const std::vector<std::string>& copies, const std::string& left,
                         const std::string& right) {
    const std::vector<std::string> words = CompareProgramWords(setting, left, right);
    const std::string scratch = workDir + "\\" + ScratchDirectory;
    // The copies are the run's own, and the program holds the run's lock
    // (WinExec lends it) for as long as it and what it starts live.
    DosAsideRun run;
    bool recorded = run.begin(scratch);
    std::vector<UnrecordedCopy> unrecorded;
    for (const std::string& copy : copies) {
        DosFileInfo info;
        const std::string path = scratch + "\\" + copy;
        if (DosStat(path, &info) != 0) continue;
        if (!recorded || !run.adoptOwn(info.name, info.id)) unrecorded.push_back({scratch + "\\" + info.name, info.id, 0});
    }
    EnterDirectory(workDir);
    if (words.size() < 3 || WinExec(JoinCommandLine(words).c_str(), SW_SHOWNORMAL) <= 32) {
        run.disownAll();
        ShowMessage(owner, MB_ICONEXCLAMATION,
                    "Cannot start the comparison program \"%s\" named in the Display preferences; the two texts "
                    "are shown side by side here instead.",
                    setting);
        return false;
    }
    const int processId = LastExecProcessId();
    for (UnrecordedCopy& copy : unrecorded) copy.processId = processId;
    Unrecorded.insert(Unrecorded.end(), unrecorded.begin(), unrecorded.end());
    Watched.insert(workDir);
    StartWatching();
    // The run ends here for this program; its records and its lock stay
    // with the program it lent them to.
    return true;
}

void RecoverScratchLeftovers(const std::string& directory) {
    if (directory.empty()) return;
    const std::string scratch = directory + "\\" + ScratchDirectory;
    if (IsLink(scratch) || !HasRuns(scratch)) return;
    DosRecoverAside(scratch, nullptr);
    // Refused while anything else is in it, as after every report.
    if (!HasRuns(scratch)) DosRmdir(scratch);
}
