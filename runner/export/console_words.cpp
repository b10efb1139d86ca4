#include "runner/export/console_words.h"

#include <cstdio>

void Say(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

std::string CountText(std::size_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string Plural(std::size_t count, const char* one, const char* many) {
    return CountText(count) + " " + (count == 1 ? one : many);
}
