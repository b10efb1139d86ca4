// Reducing a short edit field to its first word.
#include <cstring>

#include "runner/runner.h"

namespace {
// The scratch buffer the word is copied into holds 128 characters.
constexpr std::size_t FirstWordScratch = 127;
}

std::string& FirstWord(std::string& text) {
    if (text.empty()) return text;
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) {
        text.clear();
        return text;
    }
    std::string rest = text.substr(start, FirstWordScratch);
    std::size_t end = rest.find(' ');
    if (end != std::string::npos) rest.erase(end);
    end = rest.find('\t');
    if (end != std::string::npos) rest.erase(end);
    text = rest;
    return text;
}

char* FirstWord(char* text) {
    std::string word(text);
    FirstWord(word);
    std::memcpy(text, word.c_str(), word.size() + 1);  // never longer than the text
    return text;
}
