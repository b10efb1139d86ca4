#include "runner/export/console_words.h"

#include <cstdio>

void Say(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

std::string CountText(std::size_t count) {
    const std::string digits = std::to_string(count);
    // Built forwards rather than by inserting: GCC 12 takes an insert into
    // a string for an overlapping copy (-Wrestrict).
    std::size_t group = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    std::string text = digits.substr(0, group);
    for (std::size_t at = group; at < digits.size(); at += 3) text += "," + digits.substr(at, 3);
    return text;
}

std::string Plural(std::size_t count, const char* one, const char* many) {
    return CountText(count) + " " + (count == 1 ? one : many);
}
