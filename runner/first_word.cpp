// Reducing a short edit field to its first word.
#include <cstring>

#include "runner/runner.h"

// The word is kept whole: a revision of a nested branch or a long new name
// cut short would name another.
std::string& FirstWord(std::string& text) {
    if (text.empty()) return text;
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) {
        text.clear();
        return text;
    }
    std::size_t end = text.find_first_of(" \t", start);
    text = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return text;
}

char* FirstWord(char* text) {
    std::string word(text);
    FirstWord(word);
    std::memcpy(text, word.c_str(), word.size() + 1);  // never longer than the text
    return text;
}
