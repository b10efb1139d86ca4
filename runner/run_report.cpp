// The program's side of the runner's outcome report: read once the runner
// is done, told to the user in one line per file that was not done, and
// kept for the operations to ask about.
#include "runner/run_report.h"

#include "runner/runner.h"
#include "runner/shared/rcs_names.h"
#include "services/dialog_services.h"

namespace {

// The report is a few lines per file; a larger one is none of ours.
constexpr long MaxReport = 4 * 1024 * 1024;
// The lines a message box can show wholly on a small screen.
constexpr std::size_t MaxLinesShown = 15;

std::vector<NotDoneFile> lastNotDone;

std::string ShownName(const std::string& rcsPath) {
    // The program names RCS files "directory\\name"; the name holds no backslash.
    return VisibleFileName(WorkingNameOf(rcsPath.substr(rcsPath.rfind('\\') + 1)));
}

}  // namespace

bool ReadRunOutcome(long runner, RunOutcome* outcome) {
    OFSTRUCT of;
    HFILE file = OpenFile(RunOutcomePath, &of, OF_READ);
    if (file == HFILE_ERROR) return false;
    std::string text;
    char buffer[8192];
    int got;
    while ((got = _lread(file, buffer, sizeof buffer)) > 0 &&
           text.size() + static_cast<std::size_t>(got) <= static_cast<std::size_t>(MaxReport))
        text.append(buffer, static_cast<std::size_t>(got));
    _lclose(file);
    // Only this runner's, and only whole.
    return got == 0 && DecodeRunOutcome(text, outcome) && outcome->runner == runner;
}

std::string NotDoneMessage(const std::vector<NotDoneFile>& files) {
    std::string text;
    std::size_t shown = 0;
    for (const NotDoneFile& file : files) {
        if (file.rcsPath.empty()) return "The command was not run: " + file.reason;
        if (shown++ == MaxLinesShown) {
            text += "\n... and " + std::to_string(files.size() - MaxLinesShown) + " more.";
            break;
        }
        text += "\n" + ShownName(file.rcsPath) + ": " + file.reason;
    }
    return (files.size() == 1 ? "This file was not done:" : "These files were not done:") + text;
}

void KeepLastNotDone(std::vector<NotDoneFile> files) { lastNotDone = std::move(files); }

const std::vector<NotDoneFile>& LastRunNotDone() { return lastNotDone; }
