// Reading a list file back exactly as the program wrote it: one entry per
// line, every line ended by CR LF. A text that could name other files than
// were written (a line break or a NUL inside a name, a list cut short) is
// refused whole.
#pragma once

#include <string>
#include <vector>

// The entries of a list file's text; false with the reason (naming the
// line) when the text cannot be read back exactly.
bool ReadListEntries(const std::string& text, std::vector<std::string>* entries, std::string* problem);
