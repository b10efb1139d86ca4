// Texts of UTF-8: cutting them to a width in bytes without splitting a
// letter, and showing every byte of one that is no letter.
#include "platform/kernel.h"

namespace {

// How many bytes the sequence that this byte starts has; 0 for a byte that
// starts none (a continuation byte, or no UTF-8 at all).
std::size_t SequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed letter at text[at], 0 when none starts there
// (a stray byte, a cut sequence, an overlong form or a surrogate).
std::size_t LetterAt(const std::string& text, std::size_t at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const std::size_t length = SequenceLength(c);
    if (length <= 1 || at + length > text.size()) return length == 1 ? 1 : 0;
    for (std::size_t i = at + 1; i < at + length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) return 0;
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) || (c == 0xF0 && second < 0x90) ||
        (c == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

}  // namespace

std::size_t Utf8FitLength(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    // The letter that the cut falls into starts at most three bytes back.
    std::size_t start = maxBytes;
    while (start > 0 && maxBytes - start < 3 && IsContinuation(static_cast<unsigned char>(text[start])))
        --start;
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[start]));
    if (start < maxBytes && length > 1 && start + length > maxBytes) {
        // Only a well-formed letter is kept whole or not at all.
        bool formed = start + length <= text.size();
        for (std::size_t i = start + 1; formed && i < start + length; ++i)
            formed = IsContinuation(static_cast<unsigned char>(text[i]));
        if (formed) return start;
    }
    return maxBytes;
}

std::string VisibleText(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const std::size_t length = LetterAt(text, at);
        if (c == '\n') shown += "<LF>";
        else if (c == '\r') shown += "<CR>";
        else if (c == '\t') shown += "<TAB>";
        else if (length == 0 || c < 0x20 || c == 0x7F)
            shown += std::string("<0x") + digits[c >> 4] + digits[c & 15] + ">";
        else {
            shown.append(text, at, length);
            at += length;
            continue;
        }
        ++at;
    }
    return shown;
}
