/*
 * Stores one comment per project as a marker line followed by the raw text, and reads it back by
 * that marker. KeepComment and LoadKeptComment must agree on the two markers, or kept files are no
 * longer recognised.
 */
#include "settings/kept_comments.h"

#include "platform/kernel.h"
#include "settings/project_files.h"

namespace {

constexpr const char* CommentLine = "comment\n";
constexpr const char* DescriptionLine = "description\n";

// A text shorter than start compares unequal, so an empty or cut-off file matches neither marker.
bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

}  // namespace

std::string KeptCommentName(const std::string& projectName) {
    return ProjectFileName("comments", projectName, ".txt");
}

std::optional<KeptComment> LoadKeptComment(const std::string& projectName) {
    std::string bytes;
    if (!ReadProfileDirectoryFile(KeptCommentName(projectName), &bytes)) return std::nullopt;
    KeptComment comment;
    if (StartsWith(bytes, CommentLine)) {
        comment.text = bytes.substr(std::string(CommentLine).size());
    } else if (StartsWith(bytes, DescriptionLine)) {
        comment.description = true;
        comment.text = bytes.substr(std::string(DescriptionLine).size());
    }
    // Catches a file with an unknown first line too, since neither branch has then set the text. A
    // comment kept with empty text therefore loads as none.
    if (comment.text.empty()) return std::nullopt;
    return comment;
}

bool KeepComment(const std::string& projectName, const KeptComment& comment) {
    return WriteProfileDirectoryFile(KeptCommentName(projectName),
                                     (comment.description ? DescriptionLine : CommentLine) + comment.text);
}

void ForgetKeptComment(const std::string& projectName) { RemoveProfileDirectoryFile(KeptCommentName(projectName)); }
