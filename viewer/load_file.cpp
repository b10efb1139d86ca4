// A report file into the viewer's text control, and what its bytes show as.
#include <memory>
#include <new>

#include "services/dialog_services.h"
#include "viewer/text_viewer.h"

namespace {

// The bytes after the first in a UTF-8 letter have the form 10xxxxxx.
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 letter at the start, 0 when there is
// none (a stray or overlong byte, a surrogate, a letter cut short).
std::size_t LetterLength(const unsigned char* p, std::size_t room) {
    unsigned char c = p[0];
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    // 0xC0 and 0xC1 could only begin overlong forms, so two-byte letters start at 0xC2.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        // Below 0xA0 the letter would fit in two bytes. After 0xED, second bytes above 0x9F would
        // give surrogates.
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        // Below 0x90 three bytes would do. After 0xF4, second bytes above 0x8F would pass
        // U+10FFFF.
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The room is tested first, so no byte beyond the end is read.
    if (room < length || p[1] < low || p[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!Continuation(p[i])) return 0;
    return length;
}

}  // namespace

std::string ReportText(const char* bytes, std::size_t count) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    std::string text;
    text.reserve(count);
    std::size_t i = 0;
    while (i < count && p[i] != 0) {
        if (p[i] < 0x80) {
            text += static_cast<char>(p[i++]);
            continue;
        }
        std::size_t length = LetterLength(p + i, count - i);
        if (length) {
            text.append(bytes + i, length);
            i += length;
        } else {
            // The Latin-1 letter of the byte's value.
            text += static_cast<char>(0xC0 | (p[i] >> 6));
            // The byte's top two bits went into the first byte and its low six go here: 0xE9
            // becomes C3 A9.
            text += static_cast<char>(0x80 | (p[i] & 0x3F));
            // Only one byte is used up, so the rest of a broken letter is judged afresh: E2 82 at
            // the end gives two letters.
            ++i;
        }
    }
    return text;
}

long ReportFileLength(const std::string& fileName) {
    OFSTRUCT of;
    HFILE file = OpenFile(fileName.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) return -1;
    // Moving to the end (origin 2) returns the position there, which is the length.
    long length = _llseek(file, 0, 2);
    _lclose(file);
    return length;
}

int LoadFileIntoControl(HWND owner, HWND control, const std::string& fileName) {
    OFSTRUCT of;
    HFILE file = OpenFile(fileName.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) {
        ShowMessage(owner, MB_ICONHAND, "Cannot open file %s.", fileName);
        return 0;
    }
    long length = _llseek(file, 0, 2);
    // Back to the start, or the read below would begin at the end and get nothing.
    _llseek(file, 0, 0);
    if (length < 0) length = 0;
    if (length > LoadedBytesLimit) {
        ShowMessage(owner, MB_ICONEXCLAMATION, "File %s too large, loading first %ld bytes.", fileName,
                    LoadedBytesLimit);
        length = LoadedBytesLimit;
    }
    // The extra byte keeps the buffer from having no size for an empty file. With nothrow, a
    // failure gives null and can be reported.
    std::unique_ptr<char[]> memory(new (std::nothrow) char[static_cast<std::size_t>(length) + 1]());
    if (!memory) {
        _lclose(file);
        ShowMessage(owner, MB_ICONHAND, "Cannot allocate memory for file %s.", fileName);
        return 0;
    }
    int read = _lread(file, memory.get(), static_cast<unsigned>(length));
    _lclose(file);
    if (read < 0) read = 0;
    SetWindowText(control, ReportText(memory.get(), static_cast<std::size_t>(read)).c_str());
    return 1;
}
