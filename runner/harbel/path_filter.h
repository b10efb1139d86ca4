// Shows the real RCS paths in the tools' output in place of the private
// link paths, also when a path is split across two reads.
#pragma once

#include <string>
#include <utility>
#include <vector>

class PathFilter {
public:
    // Each pair: the text to replace, what to show instead.
    explicit PathFilter(std::vector<std::pair<std::string, std::string>> replacements);
    // The output that can be shown now; a tail that may begin a link path is held back.
    std::string feed(const std::string& chunk);
    // Everything held back, at the end of the stream.
    std::string flush();

private:
    std::vector<std::pair<std::string, std::string>> replacements_;
    std::string pending_;
};
