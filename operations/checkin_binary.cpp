/*
 * Finds the new files with binary content and creates their RCS files through one rcs run before
 * ci starts. Success is judged per file, by looking for its RCS file afterwards. Files without one
 * are taken out of ci's list, and the job files are written again for the rest.
 */
#include "operations/checkin_binary.h"

#include <algorithm>

#include "operations/checkin.h"
#include "runner/binary_files.h"
#include "runner/rcs_files.h"
#include "services/controls.h"
#include "settings/settings_file.h"

std::vector<std::string> BinaryItems(HWND list) {
    std::vector<std::string> binary;
    const int count = ListItemCount(list);
    for (int i = 0; i < count; ++i) {
        std::string item = ListItemText(list, i);
        if (HoldsBinaryContent(CurrentWorkDir + "\\" + item)) binary.push_back(std::move(item));
    }
    return binary;
}

std::string BinaryInitCommandLine() {
    return std::string("harbel.pif con: con: rcs -i -kb -F") + KbListFile + " -t" + CiTextFile;
}

bool CreateBinaryRcsFiles(HWND dialog, JobRun& job, HWND selected, const std::vector<std::string>& binary,
                          int commentField) {
    if (!job.writeList(binary, KbListFile)) return false;
    job.run(BinaryInitCommandLine());
    int exitCode = 0;
    // Only a missing exit code stops here; its value is not looked at, since some files may have
    // succeeded.
    if (!LastRunnerExitCode(&exitCode)) return false;
    // Which binary files have no RCS file now: rcs -i refused them.
    DosFlushDirectoryCache();
    RcsFiles rcsFiles(CurrentRcsDir, CurrentWorkDir);
    std::vector<std::string> refused;
    DosFileInfo unused;
    for (const std::string& item : binary)
        if (!rcsFiles.find(item, false, &unused)) refused.push_back(item);
    // The job files that Ok wrote still fit, so they stay.
    if (refused.empty()) return true;
    std::vector<std::string> left;
    const int count = ListItemCount(selected);
    for (int i = 0; i < count; ++i) {
        std::string item = ListItemText(selected, i);
        if (std::find(refused.begin(), refused.end(), item) == refused.end()) left.push_back(std::move(item));
    }
    if (left.empty()) return false;
    // The old list still names the refused files, so both job files are replaced.
    job.clear();
    return job.writeList(left, CiListFile) && job.writeText(commentField, CiTextFile);
}
