// What the program and the exporter agree on for an export to Git: the job
// the program writes (which RCS files, where the repository goes, who the
// logins are) and the result the exporter leaves beside it. Both are lists
// of fields ended by a NUL, so that any name travels exactly.
#pragma once

#include <string>
#include <vector>

// The exporter's name as a runner command line gives it ("harbel.pif con:
// con: harbel-export export.job"): the runner finds it beside itself.
constexpr const char* ExporterName = "harbel-export";
// The job and the result, in the directory the runner is started in.
constexpr const char* ExportJobName = "export.job";
constexpr const char* ExportResultName = "export.res";

struct ExportFile {
    std::string rcsName;   // the RCS file's name in the RCS directory, as on disk
    bool uncommitted = false;  // its working file is newer: it goes into the last commit
};

struct ExportAuthor {
    std::string login;
    std::string identity;  // "Name <address>", maybe a time zone after it
};

// An RCS file (its name in the RCS directory) and why it is not exported.
struct ExportFileReason {
    std::string rcsName;
    std::string reason;
};

struct ExportJob {
    std::string target;   // DOS path of the repository to be made
    std::string rcsDir;   // DOS path of the RCS directory
    std::string workDir;  // DOS path of the working directory
    std::vector<ExportFile> files;
    std::vector<ExportAuthor> authors;
    std::string user;     // the login of the last commit, for its author
    // RCS files the user agreed to leave out, each with why (named in the console).
    std::vector<ExportFileReason> leftOut;
};

// How an export ended.
enum class ExportStatus { Done, Failed, Damaged, ToolsMissing, Stopped };

struct ExportResult {
    ExportStatus status = ExportStatus::Failed;
    std::string summary;  // one line for the program's message
    // Damaged: the RCS files that stopped it, each with the tool's words.
    std::vector<ExportFileReason> damaged;
};

std::string EncodeExportJob(const ExportJob& job);
bool DecodeExportJob(const std::string& text, ExportJob* job);
std::string EncodeExportResult(const ExportResult& result);
// False unless the text is a whole result (an exporter stopped while
// writing leaves none).
bool DecodeExportResult(const std::string& text, ExportResult* result);
