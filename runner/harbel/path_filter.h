// Shows the RCS paths in the tools' output as the program names them: the
// paths the tool was given under their DOS names in its own lines, and as
// the host paths a user's own run would give in the values of $Source$ and
// $Header$, which are the file's text; also when a path is split across
// two reads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct PathShown {
    std::string from;       // the text to replace
    std::string to;         // what to show instead
    std::string inKeyword;  // what to show right after "$Source: " or "$Header: "
};

class PathFilter {
public:
    // A path inside another one is found as itself (the longest wins).
    explicit PathFilter(std::vector<PathShown> replacements);
    // The output that can be shown now; a tail that may begin a path is held back.
    std::string feed(const std::string& chunk);
    // Everything held back, at the end of the stream.
    std::string flush();
    // How many replacements were made in keyword values so far.
    std::size_t keywordReplacements() const { return keywordReplacements_; }

private:
    bool inKeyword() const;

    std::vector<PathShown> replacements_;
    std::string pending_;
    std::string recent_;  // the last bytes of the input before pending_
    std::size_t keywordReplacements_ = 0;
};
