// The conversion itself: cvs-fast-export over the RCS files, its stream
// piped straight into git fast-import in the workshop, and what the two
// say of it afterwards: which commit carries which file revision.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// The programs the export runs, found on PATH.
struct ExportTools {
    std::string cvsFastExport, git, co, rlog, rcs;
};

// Git with none of the user's or the system's configuration: a setting
// such as core.autocrlf would change the bytes it stores.
std::vector<std::string> GitEnvironment();

struct ConversionInput {
    std::string repository;  // the workshop
    std::string fileList;    // the links cvs-fast-export reads, one a line
    std::string stripPrefix; // their directory
    std::string authorMap;   // "login = Name <address>" lines
    std::string revisionMap; // where cvs-fast-export writes which commit has which revision
    std::string marks;       // where git fast-import writes its marks
    // How the console shows the links: each link's path, and the RCS file's.
    std::vector<std::pair<std::string, std::string>> shownAs;
    bool terminal = false;   // progress may be redrawn in place
};

struct Conversion {
    // (path in the repository, revision) -> the commit that carries it.
    std::map<std::pair<std::string, std::string>, std::string> commitOf;
};

// git init, then cvs-fast-export | git fast-import; false with the reason.
// cvs-fast-export's words reach the console with the RCS files' names in
// place of the links', its progress as one line redrawn on a terminal
// (only the end of each phase elsewhere).
bool Convert(const ExportTools& tools, const ConversionInput& input, Conversion* conversion, std::string* error);
// The line of one revision-map entry: "path revision :mark", the path being
// all before the last two words (it may hold blanks).
bool ParseRevisionMapLine(const std::string& line, std::string* path, std::string* revision, std::string* mark);

// Turns what cvs-fast-export writes to its standard error into what the
// console shows, piece by piece.
class ExporterWords {
public:
    ExporterWords(const std::vector<std::pair<std::string, std::string>>& shownAs, bool terminal)
        : shownAs_(shownAs), terminal_(terminal) {}
    std::string feed(const std::string& bytes);
    std::string finish();

private:
    std::string line(const std::string& piece, bool ended);
    std::string withNames(const std::string& text) const;
    const std::vector<std::pair<std::string, std::string>>& shownAs_;
    bool terminal_;
    std::string pending_;
    bool progressShown_ = false;
};

// Runs git in the repository with the arguments; its output, or false with
// the reason (its own words).
bool Git(const ExportTools& tools, const std::string& repository, const std::vector<std::string>& arguments,
         std::string* output, std::string* error, const std::vector<std::string>& environment = {});
