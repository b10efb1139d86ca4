// Side by side's rows, read from rcsdiff's own output (GNU diff's normal
// format: "2c2,3", "< old", "---", "> new"): the runs of equal lines
// between its changes, and each change with the lines of both texts it
// names. Nothing is compared here; what rcsdiff says is checked against
// the two texts, so that no row shows a change it did not name or hides
// one it did.
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"

// The blocks of the two texts (their bytes, lines ended by LF as diff
// counts them) from rcsdiff's differences. False when the differences do
// not fit the texts (a line they quote is not the text's, an equal run is
// not equal, a line number is out of range) or are not in that format.
bool AlignDifferences(const std::string& differences, const std::string& left, const std::string& right,
                      std::vector<DIFFBLOCK>* blocks);
// Whether diff took the texts for binary ("Binary files ... differ"), or
// a text holds a NUL byte, which no line of text has.
bool BinaryTexts(const std::string& differences, const std::string& left, const std::string& right);
// How a text's lines end: "CR LF", "LF", "CR LF and LF" or "" (no line end).
std::string LineEnds(const std::string& text);
