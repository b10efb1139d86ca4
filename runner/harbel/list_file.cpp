/*
 * Splits a list's text into entries in one pass; the first fault ends it with a reason carrying
 * the line number reached. Entries found before the fault stay in the vector, so they count only
 * when the result is true.
 */
#include "runner/harbel/list_file.h"

namespace {

std::string OnLine(std::size_t line, const std::string& what) {
    return "line " + std::to_string(line) + " " + what;
}

}  // namespace

bool ReadListEntries(const std::string& text, std::vector<std::string>* entries, std::string* problem) {
    entries->clear();
    std::size_t line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') {
            *problem = OnLine(line, "holds a NUL byte");
            return false;
        }
        if (c == '\n') {
            *problem = OnLine(line, "holds a line feed without a carriage return before it");
            return false;
        }
        if (c != '\r') continue;
        if (i + 1 >= text.size() || text[i + 1] != '\n') {
            *problem = OnLine(line, "holds a carriage return without a line feed after it");
            return false;
        }
        std::string entry = text.substr(start, i - start);
        // No name the program writes gives a line without its directory.
        if (entry.find_first_not_of(" \t") == std::string::npos) {
            *problem = OnLine(line, "is empty");
            return false;
        }
        entries->push_back(std::move(entry));
        // Steps over the LF so that the lone line feed check never meets it: in "a CR LF b", i
        // goes from 1 to 2 and start becomes 3.
        ++i;
        start = i + 1;
        ++line;
    }
    // An empty text passes here and gives no entries.
    if (start < text.size()) {
        *problem = OnLine(line, "does not end in CR LF: the list may have been cut short");
        return false;
    }
    return true;
}
