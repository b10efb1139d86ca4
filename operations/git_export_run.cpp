/*
 * Turns the current project into a job file, has the exporter run on it in the runner's console
 * and acts on the result file it leaves. Job and result are found by fixed names in the current
 * directory, so the settings directory must stay current from the writing of the job until the
 * result is read. When the result names damaged files, the user is asked, the files move from the
 * job's list to its left-out list, and the whole round repeats. Every other result ends the
 * export.
 */
#include "operations/git_export_run.h"

#include "operations/file_times.h"
#include "operations/job_run.h"
#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "runner/shared/rcs_names.h"
#include "services/dialog_services.h"
#include "settings/settings_file.h"

namespace {

// Files named in a question; the rest are counted, so that the box stays on
// a small screen.
constexpr std::size_t NamesAsked = 15;

// The project's RCS files as the lists find them, each with whether its
// working file is newer (the check-in suggestion's rule).
std::vector<ExportFile> ProjectFiles(bool includeUncommitted) {
    // A listing that cannot be read gives the same empty list as a project without files.
    std::vector<ExportFile> files;
    std::vector<DlgDirEntry> entries;
    if (!ReadRcsListing(CurrentRcsDir, CurrentWorkDir, &entries)) return files;
    DosDirectoryFiles workFiles(CurrentWorkDir);
    for (const DlgDirEntry& entry : entries) {
        if (entry.info.attributes & DOS_A_SUBDIR) continue;
        ExportFile file;
        file.rcsName = entry.info.name;
        DosFileInfo working;
        // The order of the tests counts: working is filled by FindCounterpart, so its fields are
        // read only after a match. The comparison is strict: with an RCS file of 10:00, a working
        // file of 10:02 is uncommitted, one of 10:00 is not.
        file.uncommitted = includeUncommitted && !(entry.info.attributes & DOS_A_DEVICE) &&
                           FindCounterpart(workFiles, entry, &working) && !(working.attributes & DOS_A_DEVICE) &&
                           working.writeTime > entry.info.writeTime;
        files.push_back(file);
    }
    return files;
}

// The exporter's result beside the job, removed once read; false when it
// left none that is whole.
bool TakeResult(ExportResult* result) {
    DosFileInfo info;
    bool read = false;
    // The attributes are looked at before the open, so that a device or a directory under the
    // result's name is never read as a result.
    if (DosStat(ExportResultName, &info) == 0 && !(info.attributes & (DOS_A_DEVICE | DOS_A_SUBDIR))) {
        if (std::FILE* file = DosFopen(ExportResultName, "rb")) {
            std::string text;
            char buffer[65536];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
            std::fclose(file);
            read = DecodeExportResult(text, result);
        }
    }
    // Deleted whether or not it could be decoded, so that a later round cannot take it for its own
    // result.
    DosUnlink(ExportResultName);
    return read;
}

// Whether the user lets the export go on without the files.
bool LeaveOutAgreed(HWND dialog, const std::vector<ExportFileReason>& files) {
    std::string text = files.size() == 1 ? "This RCS file cannot be exported:\n" : "These RCS files cannot be exported:\n";
    // With 17 files, 15 are named with their reasons and the line below says "... and 2 more."
    for (std::size_t k = 0; k < files.size() && k < NamesAsked; ++k)
        text += VisibleFileName(WorkingNameOf(files[k].rcsName)) + ": " + files[k].reason + "\n";
    if (files.size() > NamesAsked) text += "... and " + std::to_string(files.size() - NamesAsked) + " more.\n";
    text += files.size() == 1 ? "\nExport the project without it?" : "\nExport the project without them?";
    MessageBeep(0);
    return StyledMessageBox(dialog, text.c_str(), ProductName, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace

// The command line carries only the job's name; target, directories, authors and files all reach
// the exporter through the job file.
std::string GitExportCommandLine() {
    return std::string("harbel.pif con: con: ") + ExporterName + " " + ExportJobName;
}

// The job is built once, before the loop; later rounds change only its files and leftOut, so each
// round works from the same listing and the same uncommitted marks.
bool RunGitExport(HWND dialog, const GitExportRequest& request) {
    ExportJob job;
    job.target = request.target;
    job.rcsDir = CurrentRcsDir;
    job.workDir = CurrentWorkDir;
    job.user = GetEnvironmentText("LOGNAME", nullptr);
    job.authors = request.authors;
    job.files = ProjectFiles(request.includeUncommitted);
    // The job and the result lie in the settings directory: an export
    // writes nothing into the project's directories.
    const std::string jobDirectory = HostToDosPath(ProfileDirectory());
    for (;;) {
        // The outcome is not tested here: the directory usually exists already, and a real failure
        // shows when the job file is written.
        DosMkdir(jobDirectory);
        EnterDirectory(jobDirectory);
        // An earlier run's result must be gone before the exporter starts, or a run that leaves
        // none would be judged by the old one.
        DosUnlink(ExportResultName);
        JobFiles jobs;
        bool inTheWay = false;
        // The job's name is relative, so nothing is written unless there is a settings directory
        // and a current directory to put it in. The tests stop at the first that fails.
        if (jobDirectory.empty() || DosGetCwd().empty() || !jobs.write(ExportJobName, EncodeExportJob(job), &inTheWay)) {
            ShowMessage(dialog, MB_ICONHAND, "Cannot create file %s.", jobDirectory + "\\" + ExportJobName);
            return false;
        }
        RunOperationCommand(dialog, GitExportCommandLine());
        ExportResult result;
        // Read while the settings directory is still current; the job file is removed next, on
        // success and failure alike, before any message appears.
        const bool said = TakeResult(&result);
        jobs.remove();
        if (!said) {
            ShowMessage(dialog, MB_ICONHAND, "The export did not finish; nothing was made at %s.", request.target);
            return false;
        }
        switch (result.status) {
        case ExportStatus::Done:
            ShowMessage(dialog, MB_ICONASTERISK, "The project %s is exported to %s.\n%s.", CurrentProject,
                        request.target, result.summary);
            return true;
        case ExportStatus::Damaged: {
            if (!LeaveOutAgreed(dialog, result.damaged)) return false;
            std::size_t left = 0;
            for (const ExportFileReason& file : result.damaged) {
                job.leftOut.push_back(file);
                // Counts what really left the list: with 10 files and 2 of them named as damaged,
                // left is 2 and the next round exports 8. leftOut grows from round to round, so
                // the last job lists all files left out with their reasons.
                left += std::erase_if(job.files, [&](const ExportFile& f) { return f.rcsName == file.rcsName; });
            }
            // Each run leaves out more, so the runs come to an end.
            if (left == 0) return false;
            // Goes on with the outer for loop: the shortened job is encoded and written anew.
            continue;
        }
        case ExportStatus::Stopped:
            ShowMessage(dialog, MB_ICONEXCLAMATION, "The export was stopped; nothing was made at %s.", request.target);
            return false;
        case ExportStatus::ToolsMissing:
        case ExportStatus::Failed:
            ShowMessage(dialog, MB_ICONHAND,
                        "The export to Git failed: %s.\nNothing was made at %s; the console showed what happened.",
                        result.summary, request.target);
            return false;
        }
        // Reached only by a status that none of the cases names.
        return false;
    }
}
