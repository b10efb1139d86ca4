// The help file format (docs/help-format.md): topics with titles and
// keywords, paragraphs, lists and links, turned into the viewer's HTML.
#pragma once

#include <string>
#include <vector>

namespace help {

struct Topic {
    std::string title;
    std::vector<std::string> keywords;
    std::vector<std::string> lines;  // the body as written
    int line = 0;                    // where the file starts it
};

struct File {
    std::vector<Topic> topics;  // the first is the contents
};

// Parses the text; false with "line N: reason" in *error for a malformed file.
bool ParseHelpFile(const std::string& text, File* file, std::string* error);

// The topic for a keyword (without regard to case or blanks at the ends),
// else -1.
int FindTopicByKeyword(const File& file, const std::string& keyword);
// The topic of a title (without regard to case), else -1.
int FindTopicByTitle(const File& file, const std::string& title);
// Every link target of the file that names no topic, as "Topic: target".
std::vector<std::string> BrokenLinks(const File& file);

// The topic as HTML for the viewer; links are "#topic-N".
std::string TopicHtml(const File& file, int topic, const std::string& note);
// The topic as plain text (what a reader sees, without markup).
std::string TopicText(const File& file, int topic, const std::string& note);

}  // namespace help
