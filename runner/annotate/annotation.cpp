/*
 * Finds the revisions an annotation passes through and turns annotated lines into the report.
 * Revision numbers are split into lists of numbers, so that order goes by value and not by
 * character, and are joined back into text for the caller. Output in blame's form is cut into
 * lines and read by column. The report is laid out in two passes over the lines, the first for the
 * column widths, the second for the text.
 */
#include "runner/annotate/annotation.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <unordered_map>

namespace {

// Splits at the dots: "1.10" gives {1, 10}. The loop also runs with at equal to the size, so an
// empty text gives {0} and a dot at the end adds a 0.
std::vector<unsigned long> Numbers(const std::string& revision) {
    std::vector<unsigned long> numbers;
    std::size_t at = 0;
    while (at <= revision.size()) {
        std::size_t dot = revision.find('.', at);
        if (dot == std::string::npos) dot = revision.size();
        numbers.push_back(std::strtoul(revision.substr(at, dot - at).c_str(), nullptr, 10));
        at = dot + 1;
    }
    return numbers;
}

std::string Joined(const std::vector<unsigned long>& numbers, std::size_t count) {
    std::string text;
    for (std::size_t k = 0; k < count; ++k) text += (k ? "." : "") + std::to_string(numbers[k]);
    return text;
}

// The revisions of one line of development: the trunk (two numbers), or
// the branch whose revisions begin with prefix (its numbers and a dot),
// in the order they were made, up to last.
std::vector<std::string> Line(const std::vector<RcsRevision>& revisions, const std::string& prefix,
                              std::size_t count, const std::vector<unsigned long>& last) {
    std::vector<std::vector<unsigned long>> found;
    for (const RcsRevision& revision : revisions) {
        if (revision.number.compare(0, prefix.size(), prefix) != 0) continue;
        std::vector<unsigned long> numbers = Numbers(revision.number);
        // The trunk's empty prefix fits every revision, so the count is what keeps branches out of
        // it. Lists compare number by number: with last {2, 1}, 1.9 stays and 2.2 goes.
        if (numbers.size() != count || numbers > last) continue;
        found.push_back(std::move(numbers));
    }
    // By value 1.9 comes before 1.10; as text it would come after.
    std::sort(found.begin(), found.end());
    std::vector<std::string> line;
    for (const auto& numbers : found) line.push_back(Joined(numbers, numbers.size()));
    return line;
}

}  // namespace

std::vector<std::string> RevisionsLeadingTo(const std::vector<RcsRevision>& revisions, const std::string& target) {
    const bool listed = std::any_of(revisions.begin(), revisions.end(),
                                    [&](const RcsRevision& r) { return r.number == target; });
    const std::vector<unsigned long> numbers = Numbers(target);
    // An odd count of numbers names a branch, not a revision.
    if (!listed || numbers.size() < 2 || numbers.size() % 2 != 0) return {};
    if (numbers.size() == 2) return Line(revisions, "", 2, numbers);
    // The branch leaves the revision its number begins with.
    const std::string from = Joined(numbers, numbers.size() - 2);
    std::vector<std::string> path = RevisionsLeadingTo(revisions, from);
    if (path.empty()) return {};
    const std::vector<std::string> branch =
        Line(revisions, Joined(numbers, numbers.size() - 1) + ".", numbers.size(), numbers);
    path.insert(path.end(), branch.begin(), branch.end());
    return path;
}

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

bool ReadBlameLines(const std::string& output, std::vector<AnnotatedLine>* lines) {
    // The revision, blanks, then "(" with the author in 8 characters, a
    // blank, the date in 9 ("04-Jan-27") and "): " before the text.
    constexpr std::size_t Author = 8, Date = 9, TextFromParen = 1 + Author + 1 + Date + 3;
    lines->clear();
    for (std::string& line : TextLines(output)) {
        const std::size_t blank = line.find(' ');
        if (blank == 0 || blank == std::string::npos) return false;
        const std::size_t paren = line.find_first_not_of(' ', blank);
        // The length is tested first because compare throws when its start is beyond the line's
        // end. Counted from the paren, the blank after the author is at 9, "): " at 19 and the
        // text at 22.
        if (paren == std::string::npos || line[paren] != '(' || line.size() < paren + TextFromParen ||
            line.compare(paren + TextFromParen - 3, 3, "): ") != 0 || line[paren + 1 + Author] != ' ')
            return false;
        const std::string revision = line.substr(0, blank);
        if (revision.find_first_not_of("0123456789.") != std::string::npos) return false;
        lines->push_back({revision, line.substr(paren + TextFromParen)});
    }
    return true;
}

std::string FormatAnnotation(const std::vector<AnnotatedLine>& lines, const std::vector<RcsRevision>& revisions) {
    std::unordered_map<std::string, const RcsRevision*> byNumber;
    for (const RcsRevision& revision : revisions) byNumber[revision.number] = &revision;
    std::size_t revisionWidth = 0, authorWidth = 0;
    for (const AnnotatedLine& line : lines) {
        revisionWidth = std::max(revisionWidth, line.revision.size());
        auto found = byNumber.find(line.revision);
        if (found != byNumber.end()) authorWidth = std::max(authorWidth, found->second->author.size());
    }
    std::unordered_map<std::string, std::string> prefixes;
    std::string report;
    for (const AnnotatedLine& line : lines) {
        std::string& prefix = prefixes[line.revision];
        // An empty prefix is one not built yet: a built one has at least the date column and its
        // blanks.
        if (prefix.empty()) {
            std::string author, date = "          ";
            auto found = byNumber.find(line.revision);
            if (found != byNumber.end()) {
                author = found->second->author;
                char day[16];
                struct tm fields;
                const std::time_t when = found->second->date;
                // A date that cannot be formatted leaves the ten blanks, so the text column still
                // lines up.
                if (gmtime_r(&when, &fields) && std::strftime(day, sizeof day, "%Y-%m-%d", &fields)) date = day;
            }
            // With 1.10 as the widest revision, 1.4 gets 4 - 3 + 2 = 3 blanks. Neither subtraction
            // can wrap, since the widths were measured over these same lines.
            prefix = line.revision + std::string(revisionWidth - line.revision.size() + 2, ' ') + author +
                     std::string(authorWidth - author.size() + 2, ' ') + date + "  ";
        }
        report += prefix;
        report += line.text;
        if (line.text.empty() || line.text.back() != '\n') report += '\n';
    }
    return report;
}

bool HoldsBinary(const std::vector<AnnotatedLine>& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const AnnotatedLine& line) { return line.text.find('\0') != std::string::npos; });
}
