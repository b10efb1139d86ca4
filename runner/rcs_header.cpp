#include "runner/rcs_header.h"

#include <algorithm>

#include "runner/runner.h"

namespace rcsheader {
namespace {

// No word of a header (a keyword, a user, a revision) is longer than the
// longest revision the program takes; GNU RCS itself sets no length.
constexpr std::size_t WordLimit = MaxRevision;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The separators of the header's words; '@' opens a string.
bool IsSpecial(char c) { return c == ';' || c == ':' || c == '@' || c == '$' || c == ','; }

// A character a word of the header may hold: visible ASCII, or a byte of a
// letter beyond it (a user name in UTF-8).
bool IsWordCharacter(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u > 0x20 && u < 0x7F && !IsSpecial(c));
}

bool IsRevision(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word)
        if (!(c >= '0' && c <= '9') && c != '.') return false;
    return true;
}

// A phrase of words up to its ";" (access, symbols, branch), its words
// kept when asked for.
Scan ReadPhrase(Cursor& h, std::vector<std::string>* words) {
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
        if (words) words->push_back(std::move(w));
    }
}

// The pairs of the locks phrase; h stands after its ";".
Scan ReadPairs(Cursor& h, std::vector<RcsLock>* locks) {
    for (;;) {
        if (Scan s = h.skipBlanks(); s != Scan::Ok) return s;
        if (h.at(';')) {
            ++h.pos;
            return Scan::Ok;
        }
        RcsLock lock;
        if (Scan s = h.word(&lock.user); s != Scan::Ok) return s;
        if (lock.user.empty()) return Scan::NotRcs;
        if (Scan s = h.expect(':'); s != Scan::Ok) return s;
        if (Scan s = h.word(&lock.revision); s != Scan::Ok) return s;
        if (!IsRevision(lock.revision)) return Scan::NotRcs;
        locks->push_back(std::move(lock));
    }
}

}  // namespace

// After the locks: "strict;", then phrases of words and strings ("comment
// @# @;", "expand @b@;", GNU RCS's "integrity") up to the first revision
// or the description.
Scan ReadAfterLocks(Cursor& h, RcsHeader* header) {
    for (;;) {
        std::string keyword;
        if (Scan s = h.word(&keyword); s != Scan::Ok) return s;
        if (keyword.empty()) return Scan::NotRcs;
        if (IsRevision(keyword) || keyword == "desc") return Scan::Ok;
        if (keyword == "strict") {
            if (Scan s = h.expect(';'); s != Scan::Ok) return s;
            header->strict = true;
            continue;
        }
        std::string value;
        bool first = true;
        for (;;) {
            if (Scan s = h.skipBlanks(); s != Scan::Ok) return s;
            if (h.at(';')) {
                ++h.pos;
                break;
            }
            if (h.at(':')) {
                ++h.pos;
                continue;
            }
            std::string w;
            if (h.at('@')) {
                if (Scan s = h.string(&w); s != Scan::Ok) return s;
            } else {
                if (Scan s = h.word(&w); s != Scan::Ok) return s;
                if (w.empty()) return Scan::NotRcs;
            }
            if (first) value = std::move(w);
            first = false;
        }
        if (keyword == "expand") header->expand = std::move(value);
    }
}

Scan Cursor::skipBlanks() {
    while (pos < bytes.size() && IsBlank(bytes[pos])) ++pos;
    return pos < bytes.size() ? Scan::Ok : Scan::NeedMore;
}

Scan Cursor::word(std::string* out) {
    if (Scan s = skipBlanks(); s != Scan::Ok) return s;
    std::size_t start = pos;
    while (pos < bytes.size() && IsWordCharacter(bytes[pos])) ++pos;
    if (pos - start > WordLimit) return Scan::NotRcs;
    if (pos == bytes.size()) return Scan::NeedMore;
    if (!IsBlank(bytes[pos]) && !IsSpecial(bytes[pos])) return Scan::NotRcs;
    *out = bytes.substr(start, pos - start);
    return Scan::Ok;
}

Scan Cursor::expect(char c) {
    if (Scan s = skipBlanks(); s != Scan::Ok) return s;
    if (bytes[pos] != c) return Scan::NotRcs;
    ++pos;
    return Scan::Ok;
}

Scan Cursor::string(std::string* out) {
    if (Scan s = expect('@'); s != Scan::Ok) return s;
    std::string text;
    for (std::size_t i = pos; i < bytes.size(); ++i) {
        if (bytes[i] != '@') continue;
        // "@@" may follow a last "@" of the bytes read so far.
        if (i + 1 == bytes.size()) return Scan::NeedMore;
        if (bytes[i + 1] == '@') {
            text.append(bytes, pos, i + 1 - pos);
            pos = ++i + 1;
            continue;
        }
        text.append(bytes, pos, i - pos);
        pos = i + 1;
        *out = std::move(text);
        return Scan::Ok;
    }
    return Scan::NeedMore;
}

Scan ReadThroughLocks(Cursor& h, RcsHeader* header) {
    // Every RCS file begins with "head": anything else is known at once.
    const std::size_t start = std::min<std::size_t>(h.bytes.size(), 4);
    if (h.bytes.compare(0, start, std::string("head", start)) != 0) return Scan::NotRcs;
    std::string keyword;
    if (Scan s = h.word(&keyword); s != Scan::Ok) return s;
    if (keyword != "head") return Scan::NotRcs;
    if (Scan s = h.word(&header->head); s != Scan::Ok) return s;
    if (!header->head.empty() && !IsRevision(header->head)) return Scan::NotRcs;
    if (Scan s = h.expect(';'); s != Scan::Ok) return s;
    for (;;) {
        if (Scan s = h.word(&keyword); s != Scan::Ok) return s;
        if (keyword == "locks") return ReadPairs(h, &header->locks);
        if (keyword != "branch" && keyword != "access" && keyword != "symbols") return Scan::NotRcs;
        std::vector<std::string> words;
        if (Scan s = ReadPhrase(h, keyword == "branch" ? &words : nullptr); s != Scan::Ok) return s;
        if (keyword == "branch") header->branch = words.empty() ? "" : words.front();
    }
}

}  // namespace rcsheader

namespace {

// The header is read in growing steps; its first 4 KB hold the fields of
// nearly every file, a long list of symbolic names needs more, and a
// default branch the revisions' headers.
constexpr std::size_t FirstRead = 4096;
// No file is read beyond this: the reach of the head revision's reader.
constexpr std::size_t FieldsReach = 16u << 20;

}  // namespace

std::optional<bool> RcsHeaderFromBytes(const std::string& headerBytes, bool complete, RcsHeader* header) {
    using rcsheader::Scan;
    RcsHeader read;
    rcsheader::Cursor h{headerBytes};
    const Scan locks = rcsheader::ReadThroughLocks(h, &read);
    if (locks == Scan::NeedMore && !complete) return std::nullopt;
    if (locks != Scan::Ok) return false;
    if (rcsheader::ReadAfterLocks(h, &read) == Scan::NeedMore && !complete) return std::nullopt;
    const std::optional<std::string> revision = DefaultRevisionFromHeader(headerBytes, complete);
    if (!revision) return std::nullopt;
    read.defaultRevision = *revision;
    *header = std::move(read);
    return true;
}

bool ReadRcsHeader(HFILE file, RcsHeader* header, std::size_t firstRead) {
    firstRead = std::clamp<std::size_t>(firstRead, 1, FirstRead);
    return ReadHeaderInSteps(file, firstRead, FieldsReach, [header](const std::string& bytes, bool complete) {
        return RcsHeaderFromBytes(bytes, complete, header);
    });
}
