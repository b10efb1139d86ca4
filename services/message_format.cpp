#include "services/message_format.h"

namespace message_format {

// The format was checked when it was compiled: every conversion has its
// piece, and nothing but "%%", "%s", "%d" and "%ld" follows a "%".
std::string Fill(const char* format, const std::string* pieces, std::size_t count) {
    std::string text;
    std::size_t next = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            text += *p;
            continue;
        }
        ++p;
        if (*p == '%') {
            text += '%';
            continue;
        }
        if (*p == 'l') ++p;
        if (next < count) text += pieces[next++];
    }
    return text;
}

}  // namespace message_format
