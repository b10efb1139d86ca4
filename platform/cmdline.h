// The one quoting rule shared by the program and the runner for DOS command
// lines: a word without blanks, tabs or double quotes travels as it is; any
// other word (or an empty one) travels in double quotes, with a double quote
// inside written as \" and the backslashes that precede a double quote (or
// the closing quote) doubled. Splitting undoes exactly that, so every name
// round-trips, and nothing a user types can become a second word.
#pragma once

#include <string>
#include <vector>

std::string QuoteArgument(const std::string& word);
std::vector<std::string> SplitCommandLine(const std::string& line);
// The words joined by single blanks, each quoted as needed.
std::string JoinCommandLine(const std::vector<std::string>& words);
