// Reading the head revision from the start of an RCS file.
#include <cctype>

#include "app/dialog_services.h"
#include "runner/runner.h"

namespace {
// Enough for "head", the blanks GNU RCS or the classic layout put after it,
// the revision and its ";".
constexpr unsigned HeaderReach = 64;
}

// GNU RCS writes "head\t1.1;", the classic layout pads the keyword with
// blanks to nine characters ("head     1.12;"); both read the same. The
// revision must end with ";" within 13 bytes of its start, as the classic
// reader's 13-byte window had it.
std::string HeadRevisionFromHeader(const std::string& headerBytes) {
    if (headerBytes.compare(0, 4, "head") != 0) return "";
    if (headerBytes.size() > 4 && headerBytes[4] != ';' &&
        !std::isspace(static_cast<unsigned char>(headerBytes[4])))
        return "";
    std::size_t pos = 4;
    while (pos < headerBytes.size() && std::isspace(static_cast<unsigned char>(headerBytes[pos])))
        ++pos;
    std::size_t semicolon = headerBytes.find(';', pos);
    if (semicolon == std::string::npos || semicolon - pos > MaxHeadRevision) return "";
    std::string revision = headerBytes.substr(pos, semicolon - pos);
    while (!revision.empty() && std::isspace(static_cast<unsigned char>(revision.back())))
        revision.pop_back();
    for (char c : revision) {
        if (!std::isgraph(static_cast<unsigned char>(c))) return "";
    }
    return revision;
}

std::string ReadHeadRevision(HWND owner, const std::string& rcsPath) {
    OFSTRUCT of;
    HFILE file = OpenFile(rcsPath.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) {
        ShowMessage(owner, MB_ICONHAND, "Cannot open %s", rcsPath);
        return "";
    }
    char buffer[HeaderReach];
    int got = _lread(file, buffer, sizeof buffer);
    _lclose(file);
    if (got <= 0) return "";
    return HeadRevisionFromHeader(std::string(buffer, static_cast<std::size_t>(got)));
}
