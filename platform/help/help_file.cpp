/*
 * Reads help text into topics and renders a topic as HTML or plain text. ParseHelpFile fills a
 * File, the lookups turn a keyword or title into an index in its topics, and TopicHtml and
 * TopicText take such an index. Links stay as written in the stored lines and are resolved by
 * title at rendering, so a topic may link to one that comes later in the file. Nothing is kept
 * between calls apart from the caller's File.
 */
#include "platform/help/help_file.h"

#include <cctype>

namespace help {

namespace {

std::string Trim(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::string Lower(std::string text) {
    // tolower is undefined for negative values, which a plain char above 127 may be, hence the
    // cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool StartsWith(const std::string& text, const char* prefix) {
    // rfind limited to position 0 compares at the start only and does not search the rest.
    return text.rfind(prefix, 0) == 0;
}

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// One link "[[target]]" or "[[target|text]]" found in a line.
struct Link {
    // end is one past the "]]", so a scan continues there.
    std::size_t begin = 0, end = 0;  // the whole "[[...]]"
    std::string target, text;
};

// Finds the next link at or after from. An opening "[[" without "]]" on the same line is no link,
// so callers output it as ordinary text. "[[ Setup | the setup ]]" gives target "Setup" and text
// "the setup"; without a bar the target is also the text.
bool NextLink(const std::string& line, std::size_t from, Link* link) {
    std::size_t open = line.find("[[", from);
    if (open == std::string::npos) return false;
    std::size_t close = line.find("]]", open + 2);
    if (close == std::string::npos) return false;
    std::string inner = line.substr(open + 2, close - open - 2);
    std::size_t bar = inner.find('|');
    link->begin = open;
    link->end = close + 2;
    link->target = Trim(inner.substr(0, bar));
    link->text = bar == std::string::npos ? link->target : Trim(inner.substr(bar + 1));
    return true;
}

// Inline markup: links, and *emphasis* around words.
std::string InlineHtml(const File& file, const std::string& line) {
    std::string out;
    std::size_t pos = 0;
    Link link;
    while (NextLink(line, pos, &link)) {
        out += Escape(line.substr(pos, link.begin - pos));
        int target = FindTopicByTitle(file, link.target);
        if (target >= 0) {
            // The number is an index into this File's topics; the viewer reads it back from the
            // fragment when the link is clicked.
            out += "<a href=\"#topic-" + std::to_string(target) + "\">" + Escape(link.text) + "</a>";
        } else {
            // A link without a topic shows as plain text; BrokenLinks is what reports it.
            out += Escape(link.text);
        }
        pos = link.end;
    }
    out += Escape(line.substr(pos));
    // *text* becomes bold; a lone asterisk (as in "*.c") stays.
    std::string bold;
    // This pass runs over finished HTML, after escaping, so its <b> tags survive and emphasis can
    // enclose a whole link.
    std::size_t i = 0;
    while (i < out.size()) {
        std::size_t star = out.find('*', i);
        if (star == std::string::npos) { bold += out.substr(i); break; }
        std::size_t close = out.find('*', star + 1);
        // An opening star needs the line's start, a space or "(" before it, and neither a space
        // nor a dot after it. So "2 * 3" and "a*b" keep their stars.
        bool opens = star + 1 < out.size() && out[star + 1] != ' ' && out[star + 1] != '.' &&
                     (star == 0 || out[star - 1] == ' ' || out[star - 1] == '(');
        if (!opens || close == std::string::npos || close == star + 1 || out[close - 1] == ' ') {
            // Copies the star as text and moves past it, so the loop always advances.
            bold += out.substr(i, star - i + 1);
            i = star + 1;
            continue;
        }
        // In "see *this* now", star is 4 and close is 9: "see <b>this</b>" is added and scanning
        // resumes at 10.
        bold += out.substr(i, star - i) + "<b>" + out.substr(star + 1, close - star - 1) + "</b>";
        i = close + 1;
    }
    return bold;
}

std::string InlineText(const std::string& line) {
    std::string out;
    std::size_t pos = 0;
    Link link;
    while (NextLink(line, pos, &link)) {
        out += line.substr(pos, link.begin - pos) + link.text;
        pos = link.end;
    }
    return out + line.substr(pos);
}

enum class Block { None, Paragraph, List };

}  // namespace

// On failure the topics read so far remain in file. On success *error is left untouched, and
// LoadFile in the viewer relies on that: it takes a non-empty error for failure.
bool ParseHelpFile(const std::string& text, File* file, std::string* error) {
    file->topics.clear();
    int lineNumber = 0;
    std::size_t pos = 0;
    bool inHeader = false;  // right after "@topic", where "@keys" may stand
    // With <=, text ending in a line feed yields one last empty line, and empty text still passes
    // through once before the no-topic error.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pos = end + 1;
        ++lineNumber;
        // Comment lines are counted for error messages but do not end the header, so one may stand
        // between "@topic" and "@keys".
        if (line == "#" || StartsWith(line, "# ")) continue;  // "## " is a heading
        if (StartsWith(line, "@topic")) {
            Topic topic;
            topic.title = Trim(line.substr(6));
            topic.line = lineNumber;
            if (topic.title.empty()) {
                *error = "line " + std::to_string(lineNumber) + ": a topic needs a title";
                return false;
            }
            // Links find topics by title without regard to case, so "Setup" and "setup" clash.
            if (FindTopicByTitle(*file, topic.title) >= 0) {
                *error = "line " + std::to_string(lineNumber) + ": a second topic '" +
                         topic.title + "'";
                return false;
            }
            file->topics.push_back(topic);
            inHeader = true;
            continue;
        }
        if (StartsWith(line, "@keys")) {
            if (!inHeader) {
                *error = "line " + std::to_string(lineNumber) +
                         ": keywords belong right after a topic's title";
                return false;
            }
            std::string list = line.substr(5);
            std::size_t start = 0;
            // Empty pieces are dropped: "open; save;;" gives "open" and "save". Further "@keys"
            // lines add to the same topic.
            while (start <= list.size()) {
                std::size_t semi = list.find(';', start);
                if (semi == std::string::npos) semi = list.size();
                std::string keyword = Trim(list.substr(start, semi - start));
                if (!keyword.empty()) file->topics.back().keywords.push_back(keyword);
                start = semi + 1;
            }
            continue;
        }
        if (StartsWith(line, "@")) {
            *error = "line " + std::to_string(lineNumber) + ": unknown directive '" + Trim(line) + "'";
            return false;
        }
        // Even a blank line ends the header, so "@keys" after one is refused.
        inHeader = false;
        if (file->topics.empty()) {
            if (Trim(line).empty()) continue;
            *error = "line " + std::to_string(lineNumber) + ": text before the first topic";
            return false;
        }
        // Stored untrimmed, because TopicHtml needs the indentation to recognise a continued list
        // item.
        file->topics.back().lines.push_back(line);
    }
    if (file->topics.empty()) {
        *error = "line 1: the file has no topic";
        return false;
    }
    return true;
}

// Topics may share a keyword; the first in file order wins.
int FindTopicByKeyword(const File& file, const std::string& keyword) {
    std::string wanted = Lower(Trim(keyword));
    for (std::size_t i = 0; i < file.topics.size(); ++i) {
        for (const std::string& k : file.topics[i].keywords) {
            if (Lower(k) == wanted) return static_cast<int>(i);
        }
    }
    return -1;
}

int FindTopicByTitle(const File& file, const std::string& title) {
    std::string wanted = Lower(Trim(title));
    for (std::size_t i = 0; i < file.topics.size(); ++i) {
        if (Lower(file.topics[i].title) == wanted) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> BrokenLinks(const File& file) {
    std::vector<std::string> broken;
    for (const Topic& topic : file.topics) {
        for (const std::string& line : topic.lines) {
            std::size_t pos = 0;
            Link link;
            while (NextLink(line, pos, &link)) {
                // A target missing in several places is listed once for each link.
                if (FindTopicByTitle(file, link.target) < 0)
                    broken.push_back(topic.title + ": " + link.target);
                pos = link.end;
            }
        }
    }
    return broken;
}

// index must be valid for file.topics; it is not checked. At most one paragraph or list is open at
// a time, and block records which.
std::string TopicHtml(const File& file, int index, const std::string& note) {
    const Topic& topic = file.topics[static_cast<std::size_t>(index)];
    std::string html = "<html><body>";
    if (!note.empty()) html += "<p><i>" + Escape(note) + "</i></p>";
    html += "<h2>" + Escape(topic.title) + "</h2>";
    Block block = Block::None;
    auto close = [&]() {
        if (block == Block::Paragraph) html += "</p>";
        if (block == Block::List) html += "</ul>";
        block = Block::None;
    };
    for (const std::string& raw : topic.lines) {
        // Markers are tested on the trimmed line, so an indented "- " starts a new item instead of
        // continuing the last.
        std::string line = Trim(raw);
        if (line.empty()) {
            close();
        } else if (StartsWith(line, "## ")) {
            close();
            html += "<h3>" + InlineHtml(file, Trim(line.substr(3))) + "</h3>";
        } else if (StartsWith(line, "- ")) {
            if (block != Block::List) {
                close();
                html += "<ul>";
                block = Block::List;
            }
            html += "<li>" + InlineHtml(file, Trim(line.substr(2))) + "</li>";
        } else if (block == Block::List && StartsWith(raw, "  ")) {
            // A list item continued on the next, indented line.
            html.insert(html.size() - 5, " " + InlineHtml(file, line));
        } else {
            // Unindented text after an item ends the list and begins a paragraph.
            if (block == Block::List) close();
            if (block == Block::None) {
                html += "<p>";
                block = Block::Paragraph;
            } else {
                html += ' ';
            }
            // Markup is handled line by line, so a link or emphasis cannot span two lines.
            html += InlineHtml(file, line);
        }
    }
    close();
    return html + "</body></html>";
}

// Takes the same index as TopicHtml. Line breaks stay as in the file, and only links are
// rewritten, to their shown text.
std::string TopicText(const File& file, int index, const std::string& note) {
    const Topic& topic = file.topics[static_cast<std::size_t>(index)];
    std::string text;
    if (!note.empty()) text += note + "\n\n";
    text += topic.title + "\n";
    for (const std::string& line : topic.lines) text += InlineText(line) + "\n";
    return text;
}

}  // namespace help
