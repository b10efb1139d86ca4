// Reading the head revision from the start of an RCS file: the revision a
// check-out without -r gives, which is the head, or the latest revision of
// the file's default branch where it has one (CVS's vendor branches).
#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "runner/rcs_header.h"
#include "runner/runner.h"
#include "services/dialog_services.h"

namespace {

// The first read: "head", the blanks GNU RCS or the classic layout put
// after it, the revision and its ";" of nearly every file, and the keyword
// of a default branch after it. A longer revision reads on.
constexpr unsigned HeaderReach = 64;
// A default branch needs the revisions' headers, which end at "desc"; no
// file is read beyond this for them.
constexpr std::size_t DeltaReach = 16u << 20;

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool IsRevisionNumber(const std::string& word) {
    if (word.empty() || word.front() == '.' || word.back() == '.') return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return false;
    return true;
}

std::size_t FieldCount(const std::string& number) {
    std::size_t fields = 1;
    for (char c : number) fields += c == '.';
    return fields;
}

// The words of an RCS file's header, with "@...@" strings (whose "@@" is
// one "@") and the separators ";" and ":" as words of their own.
struct Words {
    const std::string& bytes;
    std::size_t pos = 0;

    enum class Got { Word, End, Cut };  // Cut: the bytes end inside a string
    Got next(std::string* word) {
        while (pos < bytes.size() && IsBlank(bytes[pos])) ++pos;
        if (pos == bytes.size()) return Got::End;
        const char c = bytes[pos];
        if (c == '@') {
            for (std::size_t i = pos + 1; i < bytes.size(); ++i) {
                if (bytes[i] != '@') continue;
                if (i + 1 < bytes.size() && bytes[i + 1] == '@') {
                    ++i;
                    continue;
                }
                if (i + 1 == bytes.size()) return Got::Cut;  // "@@" may follow
                pos = i + 1;
                word->assign(1, '@');
                return Got::Word;
            }
            return Got::Cut;
        }
        if (c == ';' || c == ':') {
            ++pos;
            *word = std::string(1, c);
            return Got::Word;
        }
        const std::size_t start = pos;
        while (pos < bytes.size() && !IsBlank(bytes[pos]) && bytes[pos] != ';' && bytes[pos] != ':' &&
               bytes[pos] != '@')
            ++pos;
        *word = bytes.substr(start, pos - start);
        return Got::Word;
    }
};

// The latest revision on the branch among the file's revisions: the one
// with the highest last number of those one field longer than the branch
// and beginning with it. A revision number stands for itself.
std::string LatestOnBranch(const std::string& branch, const std::vector<std::string>& revisions) {
    if (FieldCount(branch) % 2 == 0) return branch;
    const std::string prefix = branch + ".";
    std::string latest;
    unsigned long long highest = 0;
    for (const std::string& revision : revisions) {
        if (revision.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string last = revision.substr(prefix.size());
        if (last.empty() || last.find('.') != std::string::npos || last.size() > 18) continue;
        const unsigned long long number = std::stoull(last);
        if (latest.empty() || number > highest) {
            highest = number;
            latest = revision;
        }
    }
    return latest;
}

}  // namespace

// GNU RCS writes "head\t1.1;", the classic layout pads the keyword with
// blanks to nine characters ("head     1.12;"); both read the same. The
// revision runs to its ";", however long, up to MaxRevision characters.
std::string HeadRevisionFromHeader(const std::string& headerBytes) {
    if (headerBytes.compare(0, 4, "head") != 0) return "";
    if (headerBytes.size() > 4 && headerBytes[4] != ';' &&
        !std::isspace(static_cast<unsigned char>(headerBytes[4])))
        return "";
    std::size_t pos = 4;
    while (pos < headerBytes.size() && std::isspace(static_cast<unsigned char>(headerBytes[pos])))
        ++pos;
    std::size_t semicolon = headerBytes.find(';', pos);
    if (semicolon == std::string::npos || semicolon - pos > MaxRevision) return "";
    std::string revision = headerBytes.substr(pos, semicolon - pos);
    while (!revision.empty() && std::isspace(static_cast<unsigned char>(revision.back())))
        revision.pop_back();
    for (char c : revision) {
        if (!std::isgraph(static_cast<unsigned char>(c))) return "";
    }
    return revision;
}

// Whether bytes that give no head revision yet may still give one: they end
// inside "head", its blanks or a revision whose ";" can still come.
bool HeadMayFollow(const std::string& bytes) {
    if (bytes.size() < 4) return std::string("head").compare(0, bytes.size(), bytes) == 0;
    if (bytes.compare(0, 4, "head") != 0 || bytes.find(';') != std::string::npos) return false;
    if (bytes.size() > 4 && !IsBlank(bytes[4])) return false;
    std::size_t pos = 4;
    while (pos < bytes.size() && IsBlank(bytes[pos])) ++pos;
    return bytes.size() - pos <= MaxRevision;
}

std::optional<std::string> DefaultRevisionFromHeader(const std::string& headerBytes, bool complete) {
    const std::string head = HeadRevisionFromHeader(headerBytes);
    if (head.empty()) return !complete && HeadMayFollow(headerBytes) ? std::nullopt : std::optional(head);
    Words words{headerBytes, headerBytes.find(';') + 1};
    std::string word;
    Words::Got got = words.next(&word);
    if (got != Words::Got::Word || word != "branch") {
        // The bytes may end inside the keyword.
        if (!complete && got == Words::Got::End) return std::nullopt;
        if (!complete && got == Words::Got::Word && words.pos == headerBytes.size() &&
            std::string("branch").compare(0, word.size(), word) == 0)
            return std::nullopt;
        return head;
    }
    std::string branch;
    while ((got = words.next(&word)) == Words::Got::Word && word != ";") branch += word;
    if (got != Words::Got::Word) return complete ? std::optional<std::string>(head) : std::nullopt;
    if (branch.empty()) return head;  // "branch;": none
    if (!IsRevisionNumber(branch)) return std::string();
    // Each revision's header begins with its number and "date" after the
    // ";" of the phrase before; they end where "desc" begins a phrase. (A
    // symbolic name "date" or "desc" follows no ";".)
    std::vector<std::string> revisions;
    std::string previous, beforePrevious;
    for (;;) {
        got = words.next(&word);
        if (got != Words::Got::Word) {
            if (!complete) return std::nullopt;
            break;
        }
        if (word == "desc" && previous == ";") break;
        if (word == "date" && beforePrevious == ";" && IsRevisionNumber(previous))
            revisions.push_back(previous);
        beforePrevious = std::move(previous);
        previous = word;
    }
    std::string latest = LatestOnBranch(branch, revisions);
    if (latest.empty()) return head;
    return latest.size() > MaxRevision ? std::string() : latest;
}

std::optional<std::vector<std::string>> RevisionAuthorsFromHeader(const std::string& headerBytes, bool complete) {
    if (headerBytes.compare(0, 4, "head") != 0) {
        if (!complete && std::string("head").compare(0, headerBytes.size(), headerBytes) == 0) return std::nullopt;
        return std::vector<std::string>{};
    }
    // Each revision's header names its login after "author", which follows
    // the ";" of its date; the headers end where "desc" begins a phrase.
    std::vector<std::string> logins;
    Words words{headerBytes, 0};
    std::string word, previous;
    for (;;) {
        const Words::Got got = words.next(&word);
        if (got != Words::Got::Word) {
            if (!complete) return std::nullopt;
            break;
        }
        if (word == "desc" && previous == ";") break;
        if (word == "author" && previous == ";") {
            std::string login;
            if (words.next(&login) != Words::Got::Word) {
                if (!complete) return std::nullopt;
                break;
            }
            if (login != ";" && std::find(logins.begin(), logins.end(), login) == logins.end()) logins.push_back(login);
            previous = login;
            continue;
        }
        previous = std::move(word);
    }
    return logins;
}

std::optional<std::string> RevisionDateFromHeader(const std::string& headerBytes, const std::string& revision,
                                                  bool complete) {
    if (headerBytes.compare(0, 4, "head") != 0) {
        if (!complete && std::string("head").compare(0, headerBytes.size(), headerBytes) == 0) return std::nullopt;
        return std::string();
    }
    // A revision's header: its number after the ";" of the phrase before,
    // then "date" and the date; the headers end where "desc" begins a phrase.
    Words words{headerBytes, 0};
    std::string word, previous, beforePrevious;
    for (;;) {
        if (words.next(&word) != Words::Got::Word) return complete ? std::optional<std::string>("") : std::nullopt;
        if (word == "desc" && previous == ";") return std::string();
        if (word == "date" && beforePrevious == ";" && previous == revision) {
            std::string date;
            if (words.next(&date) != Words::Got::Word) return complete ? std::optional<std::string>("") : std::nullopt;
            // "2027.01.04.14.10.00" (two digits of the year before 2000), in UTC.
            std::vector<std::string> fields;
            std::size_t start = 0;
            for (std::size_t dot; (dot = date.find('.', start)) != std::string::npos; start = dot + 1)
                fields.push_back(date.substr(start, dot - start));
            fields.push_back(date.substr(start));
            if (fields.size() != 6) return std::string();
            if (fields[0].size() == 2) fields[0] = "19" + fields[0];
            return fields[0] + "-" + fields[1] + "-" + fields[2] + " " + fields[3] + ":" + fields[4] + ":" +
                   fields[5] + " UTC";
        }
        beforePrevious = std::move(previous);
        previous = word;
    }
}

std::string ReadRevisionDate(const std::string& rcsPath, const std::string& revision) {
    OFSTRUCT of;
    HFILE file = OpenFile(rcsPath.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) return "";
    const std::string date = ReadHeaderInSteps(file, 4096, DeltaReach, [&](const std::string& bytes, bool complete) {
        return RevisionDateFromHeader(bytes, revision, complete);
    });
    _lclose(file);
    return date;
}

std::vector<std::string> ReadRevisionAuthors(const std::string& rcsPath) {
    OFSTRUCT of;
    HFILE file = OpenFile(rcsPath.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) return {};
    std::vector<std::string> logins = ReadHeaderInSteps(file, 4096, DeltaReach, RevisionAuthorsFromHeader);
    _lclose(file);
    return logins;
}

std::string ReadHeadRevision(HWND owner, const std::string& rcsPath) {
    OFSTRUCT of;
    HFILE file = OpenFile(rcsPath.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) {
        ShowMessage(owner, MB_ICONHAND, "Cannot open %s", rcsPath);
        return "";
    }
    // Nearly every file says all in its first bytes; a default branch reads on.
    const std::string revision = ReadHeaderInSteps(file, HeaderReach, DeltaReach, DefaultRevisionFromHeader);
    _lclose(file);
    return revision;
}
