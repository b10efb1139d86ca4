// The RCS file's grammar, as far as the list needs it: the admin phrases up
// to the first revision, each revision's phrases (date, author, state,
// branches, next and any newer phrase such as GNU RCS's commitid), the
// description, and each revision's log and text. The texts are skipped,
// never copied: only the first line of a log is kept.
#include "runner/revision_list.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/kernel.h"
#include "runner/runner.h"

namespace {

constexpr std::size_t WordLimit = MaxRevision;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\b';
}

bool IsSpecial(char c) { return c == ';' || c == ':' || c == '@' || c == '$' || c == ','; }

bool IsRevision(std::string_view word) {
    if (word.empty() || word.front() == '.' || word.back() == '.') return false;
    for (char c : word)
        if (!(c >= '0' && c <= '9') && c != '.') return false;
    return true;
}

// A cursor over the whole file; every miss is the file's damage.
class Scanner {
public:
    explicit Scanner(const std::string& bytes) : bytes_(bytes) {}

    bool atEnd() {
        skipBlanks();
        return pos_ == bytes_.size();
    }
    bool at(char c) {
        skipBlanks();
        return pos_ < bytes_.size() && bytes_[pos_] == c;
    }
    // A word (an id or a number); empty at a separator or the end.
    std::string_view word() {
        skipBlanks();
        const std::size_t start = pos_;
        while (pos_ < bytes_.size() && !IsBlank(bytes_[pos_]) && !IsSpecial(bytes_[pos_])) {
            if (static_cast<unsigned char>(bytes_[pos_]) < 0x20) break;
            ++pos_;
        }
        // No word is longer than the longest revision the program takes.
        if (pos_ - start > WordLimit) {
            pos_ = start;
            return {};
        }
        return std::string_view(bytes_).substr(start, pos_ - start);
    }
    bool expect(char c) {
        if (!at(c)) return fail(std::string("\"") + c + "\" expected");
        ++pos_;
        return true;
    }
    bool keyword(const char* name) {
        const std::size_t before = pos_;
        if (word() == name) return true;
        pos_ = before;
        return fail(std::string("\"") + name + "\" expected");
    }
    // An "@...@" string, its "@@" one "@". With out, its text up to the
    // first line end (or whole, with whole); otherwise only skipped.
    bool string(std::string* out = nullptr, bool whole = false) {
        if (!expect('@')) return false;
        const char* data = bytes_.data();
        std::size_t i = pos_;
        bool lineDone = !out;
        for (;;) {
            const void* found = std::memchr(data + i, '@', bytes_.size() - i);
            if (!found) return fail("a string does not end");
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - data);
            if (!lineDone) {
                std::string_view piece(data + i, at - i);
                const std::size_t lineEnd = whole ? std::string_view::npos : piece.find('\n');
                out->append(piece.substr(0, lineEnd));
                if (lineEnd != std::string_view::npos) lineDone = true;
            }
            if (at + 1 < bytes_.size() && data[at + 1] == '@') {
                if (!lineDone) out->push_back('@');
                i = at + 2;
                continue;
            }
            pos_ = at + 1;
            return true;
        }
    }
    // The rest of a phrase up to its ";": words, strings and ":".
    bool skipPhrase() {
        for (;;) {
            if (at(';')) return expect(';');
            if (at(':')) {
                ++pos_;
                continue;
            }
            if (at('@')) {
                if (!string()) return false;
                continue;
            }
            if (word().empty()) return fail("a phrase does not end");
        }
    }
    // Peeks at the next word without taking it.
    std::string_view peek() {
        const std::size_t before = pos_;
        std::string_view next = word();
        pos_ = before;
        return next;
    }
    bool fail(const std::string& what) {
        if (problem_.empty()) problem_ = what + " at byte " + std::to_string(pos_);
        return false;
    }
    const std::string& problem() const { return problem_; }

private:
    void skipBlanks() {
        while (pos_ < bytes_.size() && IsBlank(bytes_[pos_])) ++pos_;
    }
    const std::string& bytes_;
    std::size_t pos_ = 0;
    std::string problem_;
};

// "YY.MM.DD.hh.mm.ss" (a year before 2000) or "YYYY.MM.DD.hh.mm.ss", as
// "YYYY/MM/DD hh:mm:ss"; "" for anything else.
std::string ShownDate(std::string_view date) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= date.size(); ++i) {
        if (i < date.size() && date[i] != '.') continue;
        parts.push_back(date.substr(start, i - start));
        start = i + 1;
    }
    if (parts.size() != 6) return "";
    std::string year(parts[0]);
    if (year.size() == 2) year = "19" + year;
    if (year.size() != 4) return "";
    auto two = [](std::string_view p) { return p.size() == 1 ? "0" + std::string(p) : std::string(p); };
    for (std::size_t k = 1; k < 6; ++k)
        if (parts[k].empty() || parts[k].size() > 2) return "";
    return year + "/" + two(parts[1]) + "/" + two(parts[2]) + " " + two(parts[3]) + ":" + two(parts[4]) + ":" +
           two(parts[5]);
}

// Reads one phrase "keyword value... ;" whose value is at most one word.
bool OneWordPhrase(Scanner& s, const char* keyword, std::string* value) {
    if (!s.keyword(keyword)) return false;
    *value = std::string(s.word());
    return s.expect(';');
}

}  // namespace

bool RevisionListFromBytes(const std::string& bytes, std::vector<RcsRevisionEntry>* revisions,
                           std::string* problem) {
    Scanner s(bytes);
    std::vector<RcsRevisionEntry> read;
    std::unordered_map<std::string, std::vector<std::string>> namesOf;
    auto damaged = [&]() {
        *problem = s.problem().empty() ? "it is damaged" : "it is damaged (" + s.problem() + ")";
        return false;
    };
    if (bytes.compare(0, 4, "head") != 0) {
        *problem = "it is no RCS file";
        return false;
    }
    // The admin phrases: head, branch, access, symbols, locks, strict,
    // integrity, comment, expand and newer ones, up to the first revision.
    std::string head;
    if (!s.keyword("head")) return damaged();
    head = std::string(s.word());
    if (!head.empty() && !IsRevision(head)) return damaged();
    if (!s.expect(';')) return damaged();
    // branch (which may be left out), then access, symbols and locks in
    // this order, as every RCS file has them; then any phrases.
    if (s.peek() == "branch") {
        s.word();
        if (!s.skipPhrase()) return damaged();
    }
    if (!s.keyword("access") || !s.skipPhrase() || !s.keyword("symbols")) return damaged();
    while (!s.at(';')) {
        std::string name(s.word());
        if (name.empty() || !s.expect(':')) return damaged();
        std::string revision(s.word());
        if (!IsRevision(revision)) {
            s.fail("a revision expected");
            return damaged();
        }
        namesOf[revision].push_back(std::move(name));
    }
    if (!s.expect(';') || !s.keyword("locks")) return damaged();
    while (!s.at(';')) {
        if (s.word().empty() || !s.expect(':') || !IsRevision(s.word())) {
            s.fail("a lock expected");
            return damaged();
        }
    }
    if (!s.expect(';')) return damaged();
    for (;;) {
        const std::string_view next = s.peek();
        if (next.empty()) {
            s.fail("a phrase expected");
            return damaged();
        }
        if (IsRevision(next) || next == "desc") break;
        s.word();
        if (!s.skipPhrase()) return damaged();
    }
    // The revisions' phrases.
    std::unordered_map<std::string, std::size_t> indexOf;
    while (IsRevision(s.peek())) {
        RcsRevisionEntry entry;
        entry.revision = std::string(s.word());
        std::string date;
        if (!OneWordPhrase(s, "date", &date)) return damaged();
        entry.date = ShownDate(date);
        if (entry.date.empty()) {
            s.fail("a date expected");
            return damaged();
        }
        if (!OneWordPhrase(s, "author", &entry.author) || !OneWordPhrase(s, "state", &entry.state)) return damaged();
        if (!s.keyword("branches") || !s.skipPhrase()) return damaged();
        if (!s.keyword("next") || !s.skipPhrase()) return damaged();
        for (;;) {
            const std::string_view next = s.peek();
            if (next.empty()) {
            s.fail("a phrase expected");
            return damaged();
        }
            if (IsRevision(next) || next == "desc") break;
            s.word();
            if (!s.skipPhrase()) return damaged();
        }
        if (!indexOf.emplace(entry.revision, read.size()).second) {
            s.fail("a revision given twice");
            return damaged();
        }
        read.push_back(std::move(entry));
    }
    if (!s.keyword("desc") || !s.string()) return damaged();
    // Each revision's log and text, in any order, one for every revision.
    std::vector<bool> textRead(read.size(), false);
    while (!s.atEnd()) {
        const std::string revision(s.word());
        const auto found = indexOf.find(revision);
        if (found == indexOf.end()) {
            s.fail("a revision's text for no revision");
            return damaged();
        }
        if (textRead[found->second]) {
            s.fail("a revision's text given twice");
            return damaged();
        }
        textRead[found->second] = true;
        if (!s.keyword("log") || !s.string(&read[found->second].logLine)) return damaged();
        for (;;) {
            const std::string_view next = s.peek();
            if (next.empty()) {
            s.fail("a phrase expected");
            return damaged();
        }
            if (next == "text") break;
            s.word();
            if (!s.skipPhrase()) return damaged();
        }
        if (!s.keyword("text") || !s.string()) return damaged();
    }
    if (std::find(textRead.begin(), textRead.end(), false) != textRead.end()) {
        s.fail("a revision without its text");
        return damaged();
    }
    for (RcsRevisionEntry& entry : read) {
        if (!entry.logLine.empty() && entry.logLine.back() == '\r') entry.logLine.pop_back();
        if (auto names = namesOf.find(entry.revision); names != namesOf.end()) entry.names = std::move(names->second);
    }
    // The dates sort as text; one date keeps the file's order.
    std::stable_sort(read.begin(), read.end(),
                     [](const RcsRevisionEntry& a, const RcsRevisionEntry& b) { return a.date > b.date; });
    *revisions = std::move(read);
    return true;
}

bool ReadRevisionList(const std::string& rcsPath, std::vector<RcsRevisionEntry>* revisions,
                      std::string* problem) {
    DosFileInfo info;
    if (DosStat(rcsPath, &info) == 0 && (info.attributes & (DOS_A_DEVICE | DOS_A_SUBDIR))) {
        *problem = "it is not a regular file";
        return false;
    }
    OFSTRUCT of;
    HFILE file = OpenFile(rcsPath.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) {
        *problem = "it cannot be opened";
        return false;
    }
    const long size = _llseek(file, 0, 2);
    _llseek(file, 0, 0);
    if (size < 0 || static_cast<unsigned long>(size) > RevisionListReadLimit) {
        _lclose(file);
        *problem = "it is too large to be read";
        return false;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t had = 0;
    while (had < bytes.size()) {
        const int got = _lread(file, bytes.data() + had, static_cast<unsigned>(bytes.size() - had));
        if (got <= 0) break;
        had += static_cast<std::size_t>(got);
    }
    _lclose(file);
    bytes.resize(had);
    return RevisionListFromBytes(bytes, revisions, problem);
}
