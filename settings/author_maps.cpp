/*
 * Loads, completes, parses and saves a project's map from RCS logins to Git identities. Saving,
 * completing and parsing all split the text with Lines, so LF and CR LF input are treated alike;
 * saving writes LF, while WithLogins returns CR LF. SaveAuthorMap does not judge the text, so a
 * caller that wants only well-formed maps stored has to run ParseAuthorMap first.
 */
#include "settings/author_maps.h"

#include <cstdio>
#include <set>

#include "platform/kernel.h"
#include "settings/project_files.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final line break adds no empty line: "a\nb\n" and "a\nb" both give "a" and "b".
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// "Name <address>", anything after the ">" being a time zone: a name, and
// an address without blanks, "<" or ">".
bool IsIdentity(const std::string& identity) {
    const std::size_t open = identity.find('<');
    const std::size_t close = identity.find('>', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos || open == 0) return false;
    if (Trimmed(identity.substr(0, open)).empty() || identity.substr(0, open).find('>') != std::string::npos)
        return false;
    // In "N <id> +0100" open is 2 and close is 5, so two characters are taken from position 3:
    // "id".
    const std::string address = identity.substr(open + 1, close - open - 1);
    return address.find_first_of(" \t<") == std::string::npos;
}

}  // namespace

std::string AuthorMapName(const std::string& projectName) { return ProjectFileName("authors", projectName, ".map"); }

std::string LoadAuthorMap(const std::string& projectName) {
    std::string text;
    if (!ReadProfileDirectoryFile(AuthorMapName(projectName), &text)) return "";
    return text;
}

bool SaveAuthorMap(const std::string& projectName, const std::string& text) {
    std::string saved;
    for (const std::string& line : Lines(text)) saved += line + "\n";
    return WriteProfileDirectoryFile(AuthorMapName(projectName), saved);
}

std::string WithLogins(const std::string& text, const std::vector<std::string>& logins) {
    std::vector<ExportAuthor> authors;
    int bad = 0;
    ParseAuthorMap(text, &authors, &bad);
    std::set<std::string> named;
    for (const ExportAuthor& author : authors) named.insert(author.login);
    std::string result;
    for (const std::string& line : Lines(text)) result += line + "\r\n";
    // The insert succeeds only for a login not met before, so one that occurs twice in logins
    // still gets a single line.
    for (const std::string& login : logins)
        if (named.insert(login).second) result += login + " = \r\n";
    return result;
}

bool ParseAuthorMap(const std::string& text, std::vector<ExportAuthor>* authors, int* badLine) {
    authors->clear();
    std::set<std::string> seen;
    int number = 0;
    for (const std::string& line : Lines(text)) {
        // Counted before remarks and blank lines are skipped, so the number is the line's place in
        // the whole text, starting at 1.
        ++number;
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const std::size_t equals = trimmed.find('=');
        // Only the first "=" splits the line. Without one the login stays empty, and the test
        // below refuses the line.
        const std::string login = equals == std::string::npos ? "" : Trimmed(trimmed.substr(0, equals));
        const std::string identity = equals == std::string::npos ? "" : Trimmed(trimmed.substr(equals + 1));
        // A login with an empty identity counts as seen too, so filling it in on a second line is
        // refused as a duplicate.
        if (login.empty() || login.find_first_of(" \t") != std::string::npos ||
            (!identity.empty() && !IsIdentity(identity)) || !seen.insert(login).second) {
            *badLine = number;
            // The entries read before the bad line stay in authors.
            return false;
        }
        authors->push_back({login, identity});
    }
    return true;
}
