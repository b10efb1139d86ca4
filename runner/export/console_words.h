// What the exporter says in the console: its lines, and the counts in them.
#pragma once

#include <cstddef>
#include <string>

// Shows the text at once.
void Say(const std::string& text);
// "20,000".
std::string CountText(std::size_t count);
// "1 file", "2 files".
std::string Plural(std::size_t count, const char* one, const char* many);
