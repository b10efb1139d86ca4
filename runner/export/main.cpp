// harbel-export: an export of RCS files to a new Git repository, run by
// the runner as its tool ("harbel.pif con: con: harbel-export export.job"),
// so that it shows in the runner's console and a stop there reaches it. It
// reads the job the program wrote in the current directory and leaves its
// result beside it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/export/export_run.h"
#include "runner/export/processes.h"
#include "runner/harbel/host_files.h"
#include "runner/harbel/private_directory.h"
#include "runner/shared/export_job.h"

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitBadJob = 2;
constexpr int ExitNotExportable = 4;
constexpr int ExitToolsMissing = 5;

int ExitCodeOf(const ExportResult& result) {
    switch (result.status) {
    case ExportStatus::Done: return 0;
    case ExportStatus::Failed: return ExitFailed;
    case ExportStatus::Damaged: return ExitNotExportable;
    case ExportStatus::ToolsMissing: return ExitToolsMissing;
    case ExportStatus::Stopped: return 128 + (StopAsked() ? StopAsked() : 15);
    }
    return ExitFailed;
}

// Made new beside the job: an entry at its name is never written through.
bool WriteResult(const ExportResult& result) {
    const int fd = open(ExportResultName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, EncodeExportResult(result));
    return close(fd) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    InstallStopHandlers();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s JOB\n", argv[0]);
        return ExitBadJob;
    }
    std::string text;
    ExportJob job;
    if (!ReadRegularFileText(argv[1], &text) || !DecodeExportJob(text, &job)) {
        std::fprintf(stderr, "%s: cannot read the job %s\n", ExporterName, argv[1]);
        return ExitBadJob;
    }
    const ExportResult result = RunExport(job);
    if (!WriteResult(result))
        std::fprintf(stderr, "%s: cannot write %s: %s\n", ExporterName, ExportResultName, std::strerror(errno));
    RemoveAbandonedPrivateDirectories();
    return ExitCodeOf(result);
}
