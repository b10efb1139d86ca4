// The comment (or, for new files, the description) of a project's last
// check in that failed, kept so that the next Check in of the project
// offers it again instead of its being typed anew. One per project, in the
// settings directory and never in a working directory, as the file
// "comments/<project>.txt" (settings/project_files.h): a first line
// "comment" or "description", then the text exactly as it was typed (CR LF
// line ends), written whole and replaced atomically.
#pragma once

#include <optional>
#include <string>

struct KeptComment {
    bool description = false;  // typed in New mode
    std::string text;
};

std::string KeptCommentName(const std::string& projectName);
// The project's kept comment; none when there is none (or its file is no
// kept comment).
std::optional<KeptComment> LoadKeptComment(const std::string& projectName);
// Replaces the project's kept comment; false when it cannot be written.
bool KeepComment(const std::string& projectName, const KeptComment& comment);
// A check in that succeeded: the project keeps none.
void ForgetKeptComment(const std::string& projectName);
