// Reading the locks of an RCS file from its header, as GNU RCS writes it
// ("locks" alone on its line, each user:revision pair on a line of its own,
// then "; strict;") and as the classic layout has it (the fifth line,
// "locks" padded to nine characters, pairs and fields on that one line).
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/kernel.h"
#include "runner/file_operations.h"
#include "runner/runner.h"
#include "services/dialog_services.h"

namespace {

// The header is read in growing steps; its first 4 KB hold the locks of
// nearly every file, a long list of symbolic names needs more.
constexpr std::size_t FirstRead = 4096;
// No header is read beyond this: a file of another kind is not read whole.
constexpr std::size_t HeaderLimit = 1 << 20;
// No word of a header (a keyword, a user, a revision) is longer than the
// longest revision the program takes; GNU RCS itself sets no length.
constexpr std::size_t WordLimit = MaxRevision;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The separators of the header's words; '@' opens a string, which no field
// before the locks holds.
bool IsSpecial(char c) { return c == ';' || c == ':' || c == '@' || c == '$' || c == ','; }

// A character a word of the header may hold: visible ASCII, or a byte of a
// letter beyond it (a user name in UTF-8).
bool IsWordCharacter(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u > 0x20 && u < 0x7F && !IsSpecial(c));
}

enum class Scan { Ok, NeedMore, NotRcs };

// A cursor over the header's words.
struct Header {
    const std::string& bytes;
    std::size_t pos = 0;

    // Skips blanks and line ends; NeedMore when the bytes end first.
    Scan skipBlanks() {
        while (pos < bytes.size() && IsBlank(bytes[pos])) ++pos;
        return pos < bytes.size() ? Scan::Ok : Scan::NeedMore;
    }
    // The next word, or "" at a separator; NeedMore when the bytes end
    // inside it (it may go on); NotRcs at a control character.
    Scan word(std::string* out) {
        if (Scan s = skipBlanks(); s != Scan::Ok) return s;
        std::size_t start = pos;
        while (pos < bytes.size() && IsWordCharacter(bytes[pos])) ++pos;
        if (pos - start > WordLimit) return Scan::NotRcs;
        if (pos == bytes.size()) return Scan::NeedMore;
        if (!IsBlank(bytes[pos]) && !IsSpecial(bytes[pos])) return Scan::NotRcs;
        *out = bytes.substr(start, pos - start);
        return Scan::Ok;
    }
    // The separator c next, after blanks.
    Scan expect(char c) {
        if (Scan s = skipBlanks(); s != Scan::Ok) return s;
        if (bytes[pos] != c) return Scan::NotRcs;
        ++pos;
        return Scan::Ok;
    }
    bool at(char c) const { return pos < bytes.size() && bytes[pos] == c; }
};

bool IsRevision(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word)
        if (!(c >= '0' && c <= '9') && c != '.') return false;
    return true;
}

// A phrase of words up to its ";" (access, symbols, branch): the words are
// not needed, only where the phrase ends.
Scan SkipPhrase(Header& h) {
    for (;;) {
        if (Scan s = h.skipBlanks(); s != Scan::Ok) return s;
        if (h.at(';')) {
            ++h.pos;
            return Scan::Ok;
        }
        if (h.at(':')) {
            ++h.pos;
            continue;
        }
        std::string w;
        if (Scan s = h.word(&w); s != Scan::Ok) return s;
        if (w.empty()) return Scan::NotRcs;
    }
}

// The pairs of the locks phrase, joined by single blanks; h stands after
// its ";".
Scan ReadPairs(Header& h, std::string* pairs) {
    for (;;) {
        if (Scan s = h.skipBlanks(); s != Scan::Ok) return s;
        if (h.at(';')) {
            ++h.pos;
            return Scan::Ok;
        }
        std::string user, revision;
        if (Scan s = h.word(&user); s != Scan::Ok) return s;
        if (user.empty()) return Scan::NotRcs;
        if (Scan s = h.expect(':'); s != Scan::Ok) return s;
        if (Scan s = h.word(&revision); s != Scan::Ok) return s;
        if (!IsRevision(revision)) return Scan::NotRcs;
        if (!pairs->empty()) *pairs += ' ';
        *pairs += user + ":" + revision;
    }
}

// From "head" to the end of the locks phrase.
Scan ReadLocks(Header& h, std::string* pairs) {
    // Every RCS file begins with "head": anything else is known at once.
    const std::size_t start = std::min<std::size_t>(h.bytes.size(), 4);
    if (h.bytes.compare(0, start, std::string("head", start)) != 0) return Scan::NotRcs;
    std::string keyword;
    if (Scan s = h.word(&keyword); s != Scan::Ok) return s;
    if (keyword != "head") return Scan::NotRcs;
    std::string head;
    if (Scan s = h.word(&head); s != Scan::Ok) return s;
    if (!head.empty() && !IsRevision(head)) return Scan::NotRcs;
    if (Scan s = h.expect(';'); s != Scan::Ok) return s;
    for (;;) {
        if (Scan s = h.word(&keyword); s != Scan::Ok) return s;
        if (keyword == "locks") return ReadPairs(h, pairs);
        if (keyword != "branch" && keyword != "access" && keyword != "symbols") return Scan::NotRcs;
        if (Scan s = SkipPhrase(h); s != Scan::Ok) return s;
    }
}

}  // namespace

std::optional<std::string> LockTextFromHeader(const std::string& headerBytes, bool complete) {
    Header h{headerBytes};
    std::string pairs;
    Scan scan = ReadLocks(h, &pairs);
    if (scan == Scan::NeedMore && !complete) return std::nullopt;
    if (scan != Scan::Ok) return std::string(NotRcsFileText);
    if (pairs.empty()) return std::string(UnlockedText);
    // The rest of the line that ends the locks, up to its last ";": the
    // fields that follow on it, such as "strict".
    std::size_t lineEnd = headerBytes.find('\n', h.pos);
    if (lineEnd == std::string::npos) {
        if (!complete) return std::nullopt;
        lineEnd = headerBytes.size();
    }
    std::string rest = headerBytes.substr(h.pos, lineEnd - h.pos);
    std::size_t lastSemicolon = rest.rfind(';');
    if (lastSemicolon == std::string::npos) return pairs;
    rest.erase(lastSemicolon);
    for (char& c : rest)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';  // a tab or a stray CR
    return pairs + ";" + rest;
}

std::optional<std::string> ReadLockLine(const std::string& rcsPath) {
    OFSTRUCT of;
    HFILE file = OpenFile(rcsPath.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) {
        // The open refuses a FIFO, a device or a directory without touching
        // it; each of them gets a line of its own.
        const std::string host = DosToHostPath(rcsPath);
        std::error_code error;
        const auto status = std::filesystem::status(host, error);
        if (!host.empty() && !error && std::filesystem::exists(status) &&
            !std::filesystem::is_regular_file(status))
            return std::string(NotRegularFileText);
        ShowMessage(0, MB_ICONHAND, "Cannot open %s", rcsPath);
        return std::nullopt;
    }
    std::string header;
    std::size_t want = FirstRead;
    std::optional<std::string> text;
    for (;;) {
        const std::size_t had = header.size();
        header.resize(want);
        int got = _lread(file, header.data() + had, static_cast<unsigned>(want - had));
        if (got < 0) got = 0;  // a read error ends the header where it stands
        header.resize(had + static_cast<std::size_t>(got));
        const bool complete = header.size() < want || want >= HeaderLimit;
        text = LockTextFromHeader(header, complete);
        if (text) break;
        want *= 2;
    }
    _lclose(file);
    return text;
}
