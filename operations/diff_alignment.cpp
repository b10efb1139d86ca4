/*
 * Turns diff's normal-format output into an ordered list of blocks covering both texts from first
 * line to last. AlignDifferences splits its three inputs into lines, parses each command line, and
 * moves one cursor per text past equal runs and changes. Whatever does not fit makes it return
 * false, and the block list may then be partly filled. BinaryTexts and LineEnds look at the raw
 * bytes instead.
 */
#include "operations/diff_alignment.h"

#include <cstring>
#include <string_view>

namespace {

// The lines of a text as diff counts them: each ends at an LF, and a last
// one may have none.
std::vector<std::string_view> Lines(const std::string& text) {
    // The views point into the caller's string and hold only while it lives unchanged. "a\nb" and
    // "a\nb\n" both give two lines, an empty text none; a CR stays part of its line.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const void* found = std::memchr(text.data() + start, '\n', text.size() - start);
        const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
        lines.emplace_back(text.data() + start, end - start);
        start = end + 1;
    }
    return lines;
}

// One command line of the normal format: "L1[,L2]xR1[,R2]".
struct Hunk {
    // Line numbers as diff prints them, counted from 1; 0 stands for the place before the first
    // line, as in "0a1".
    long long l1 = 0, l2 = 0, r1 = 0, r2 = 0;
    char kind = 0;
};

bool Number(std::string_view& text, long long* value) {
    std::size_t i = 0;
    long long n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Tested before each multiplication, so n stays far below the limit of long long however
        // many digits follow.
        if (n > (1LL << 40)) return false;
        n = n * 10 + (text[i] - '0');
    }
    if (i == 0) return false;
    *value = n;
    text.remove_prefix(i);
    return true;
}

// Takes "3" as 3 to 3 and "3,5" as 3 to 5; a range that runs backwards, such as "5,3", is refused.
bool Range(std::string_view& text, long long* first, long long* last) {
    if (!Number(text, first)) return false;
    *last = *first;
    if (!text.empty() && text[0] == ',') {
        text.remove_prefix(1);
        if (!Number(text, last) || *last < *first) return false;
    }
    return true;
}

bool ParseHunk(std::string_view line, Hunk* hunk) {
    if (!Range(line, &hunk->l1, &hunk->l2) || line.empty()) return false;
    hunk->kind = line[0];
    if (hunk->kind != 'a' && hunk->kind != 'c' && hunk->kind != 'd') return false;
    line.remove_prefix(1);
    // Nothing may follow the second range, so a line that merely starts like a command is refused.
    return Range(line, &hunk->r1, &hunk->r2) && line.empty();
}

}  // namespace

bool AlignDifferences(const std::string& differences, const std::string& left, const std::string& right,
                      std::vector<DIFFBLOCK>* blocks) {
    blocks->clear();
    const std::vector<std::string_view> a = Lines(left), b = Lines(right), d = Lines(differences);
    const auto leftCount = static_cast<long long>(a.size()), rightCount = static_cast<long long>(b.size());
    long long l = 0, r = 0;  // the next line of each text, from 0
    // Equal lines up to (ls, rs): the same number on both sides, the same bytes.
    auto equalRun = [&](long long ls, long long rs) {
        // ls < l catches changes that overlap or go backwards. The bounds are tested here, before
        // the loop indexes either text.
        if (ls - l != rs - r || ls < l || ls > leftCount || rs > rightCount) return false;
        for (long long k = 0; k < ls - l; ++k)
            if (a[static_cast<std::size_t>(l + k)] != b[static_cast<std::size_t>(r + k)]) return false;
        // No block for an empty run, as when the first line of the texts already differs.
        if (ls > l) blocks->push_back({DIFF_SAME, l, ls - l, r, rs - r});
        l = ls;
        r = rs;
        return true;
    };
    std::size_t at = 0;
    while (at < d.size()) {
        Hunk h;
        if (!ParseHunk(d[at++], &h)) return false;
        // From 1-based ranges to a 0-based start and a count: "2c2,3" gives ls 1, lc 1, rs 1, rc
        // 2.
        long long ls = h.l1 - 1, lc = h.l2 - h.l1 + 1, rs = h.r1 - 1, rc = h.r2 - h.r1 + 1;
        // The side without lines names the line before the gap, so its number is already the
        // 0-based start: "3a4,5" gives ls 3, lc 0, rs 3, rc 2.
        if (h.kind == 'a') ls = h.l1, lc = 0;
        if (h.kind == 'd') rs = h.r1, rc = 0;
        if (!equalRun(ls, rs) || ls + lc > leftCount || rs + rc > rightCount) return false;
        // The lines it quotes are the texts' own; a line without its LF is
        // followed by diff's remark about it.
        auto quoted = [&](char mark, const std::vector<std::string_view>& text, long long first, long long count) {
            for (long long k = 0; k < count; ++k) {
                if (at >= d.size() || d[at].size() < 2 || d[at][0] != mark || d[at][1] != ' ') return false;
                if (d[at].substr(2) != text[static_cast<std::size_t>(first + k)]) return false;
                ++at;
                if (at < d.size() && !d[at].empty() && d[at][0] == '\\') ++at;
            }
            return true;
        };
        if (!quoted('<', a, ls, lc)) return false;
        if (h.kind == 'c') {
            if (at >= d.size() || d[at] != "---") return false;
            ++at;
        }
        if (!quoted('>', b, rs, rc)) return false;
        const int kind = h.kind == 'a' ? DIFF_ADDED : h.kind == 'd' ? DIFF_REMOVED : DIFF_CHANGED;
        blocks->push_back({kind, ls, lc, rs, rc});
        l = ls + lc;
        r = rs + rc;
    }
    // The tail after the last change must be equal too. Without any changes this compares the
    // whole texts.
    return equalRun(leftCount, rightCount) && l == leftCount && r == rightCount;
}

bool BinaryTexts(const std::string& differences, const std::string& left, const std::string& right) {
    return differences.compare(0, 13, "Binary files ") == 0 || left.find('\0') != std::string::npos ||
           right.find('\0') != std::string::npos;
}

// "a\r\nb\n" gives "CR LF and LF". Only an LF counts as a line end, so a CR alone is ignored.
std::string LineEnds(const std::string& text) {
    bool crLf = false, lf = false;
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        (i > 0 && text[i - 1] == '\r' ? crLf : lf) = true;
    if (crLf && lf) return "CR LF and LF";
    return crLf ? "CR LF" : lf ? "LF" : "";
}
