/*
 * Turns an export job or result into one text and back. Both encoders start with a header, add
 * fields through Put and close with the end line; both decoders have Fields check that frame and
 * split the text into pairs, then give each key its meaning. The two headers differ, so a job is
 * never taken for a result. A decoder fills a local object and moves it to the caller's only on
 * success, so a refused text leaves the caller's as it was.
 */
#include "runner/shared/export_job.h"

// Layout: a header line, then fields "key", NUL, "value", NUL in order,
// then an end line without which the text is not whole.
namespace {

constexpr const char* JobHeader = "quillmark export job 1\n";
constexpr const char* ResultHeader = "quillmark export result 1\n";
constexpr const char* End = "end\n";

void Put(std::string* text, const char* key, const std::string& value) {
    *text += key;
    *text += '\0';
    // A NUL in the value is dropped, as it would end the field early and shift those after it:
    // "a", NUL, "b" is written as "ab".
    for (char c : value)
        if (c != '\0') *text += c;
    *text += '\0';
}

// The fields of a whole text, or false.
bool Fields(const std::string& text, const char* header, std::vector<std::pair<std::string, std::string>>* fields) {
    const std::string head = header;
    if (text.compare(0, head.size(), head) != 0) return false;
    std::size_t at = head.size();
    for (;;) {
        // The end line must be all that is left. It holds no NUL, so it is tested before a key is
        // looked for; a text cut short fails here and then lacks a closing NUL, which gives false.
        if (text.compare(at, std::string::npos, End) == 0) return true;
        const std::size_t keyEnd = text.find('\0', at);
        const std::size_t valueEnd = keyEnd == std::string::npos ? keyEnd : text.find('\0', keyEnd + 1);
        if (valueEnd == std::string::npos) return false;
        fields->emplace_back(text.substr(at, keyEnd - at), text.substr(keyEnd + 1, valueEnd - keyEnd - 1));
        // With a job's first field "user", NUL, "al", NUL at 23, keyEnd is 27, valueEnd is 30 and
        // the next field starts at 31.
        at = valueEnd + 1;
    }
}

// DecodeExportResult compares against these words too, so both directions share one spelling.
const char* StatusWord(ExportStatus status) {
    switch (status) {
    case ExportStatus::Done: return "done";
    case ExportStatus::Failed: return "failed";
    case ExportStatus::Damaged: return "damaged";
    case ExportStatus::ToolsMissing: return "tools-missing";
    case ExportStatus::Stopped: return "stopped";
    }
    return "failed";
}

}  // namespace

std::string EncodeExportJob(const ExportJob& job) {
    std::string text = JobHeader;
    Put(&text, "target", job.target);
    Put(&text, "rcs", job.rcsDir);
    Put(&text, "work", job.workDir);
    Put(&text, "user", job.user);
    for (const ExportFile& file : job.files) Put(&text, file.uncommitted ? "file+" : "file", file.rcsName);
    for (const ExportAuthor& author : job.authors) {
        Put(&text, "login", author.login);
        Put(&text, "identity", author.identity);
    }
    for (const ExportFileReason& file : job.leftOut) {
        Put(&text, "leave-out", file.rcsName);
        Put(&text, "because", file.reason);
    }
    return text + End;
}

bool DecodeExportJob(const std::string& text, ExportJob* job) {
    std::vector<std::pair<std::string, std::string>> fields;
    if (!Fields(text, JobHeader, &fields)) return false;
    ExportJob read;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& [key, value] = fields[i];
        // The second of a pair must follow the first.
        const bool paired = i + 1 < fields.size();
        if (key == "target") read.target = value;
        else if (key == "rcs") read.rcsDir = value;
        else if (key == "work") read.workDir = value;
        else if (key == "user") read.user = value;
        else if (key == "file" || key == "file+") read.files.push_back({value, key == "file+"});
        else if (key == "login" && paired && fields[i + 1].first == "identity") read.authors.push_back({value, fields[++i].second});
        else if (key == "leave-out" && paired && fields[i + 1].first == "because") read.leftOut.push_back({value, fields[++i].second});
        else return false;
    }
    *job = std::move(read);
    return true;
}

std::string EncodeExportResult(const ExportResult& result) {
    std::string text = ResultHeader;
    Put(&text, "status", StatusWord(result.status));
    Put(&text, "summary", result.summary);
    for (const ExportFileReason& file : result.damaged) {
        Put(&text, "damaged", file.rcsName);
        Put(&text, "because", file.reason);
    }
    return text + End;
}

bool DecodeExportResult(const std::string& text, ExportResult* result) {
    std::vector<std::pair<std::string, std::string>> fields;
    if (!Fields(text, ResultHeader, &fields)) return false;
    ExportResult read;
    bool statusSeen = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& [key, value] = fields[i];
        if (key == "status") {
            statusSeen = true;
            // A word that matches none leaves the status at its default, Failed.
            for (ExportStatus s : {ExportStatus::Done, ExportStatus::Failed, ExportStatus::Damaged,
                                   ExportStatus::ToolsMissing, ExportStatus::Stopped})
                if (value == StatusWord(s)) read.status = s;
        } else if (key == "summary") {
            read.summary = value;
        } else if (key == "damaged" && i + 1 < fields.size() && fields[i + 1].first == "because") {
            read.damaged.push_back({value, fields[++i].second});
        } else {
            return false;
        }
    }
    // A result without a status is refused rather than read as that default; a missing summary
    // just stays empty.
    if (!statusSeen) return false;
    *result = std::move(read);
    return true;
}
