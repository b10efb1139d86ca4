// Cutting texts to a width in bytes without splitting a letter of UTF-8.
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
