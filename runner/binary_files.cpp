/*
 * Tells binary files from text, by a NUL near the start of a working file or by the keyword mode
 * in an RCS file's header. A file that does not open counts as not binary.
 */
#include "runner/binary_files.h"

#include "platform/kernel.h"
#include "runner/rcs_header.h"

bool LooksBinary(const std::string& firstBytes) {
    const std::size_t reach = firstBytes.size() < BinaryProbeBytes ? firstBytes.size() : BinaryProbeBytes;
    // Without a NUL, find gives npos, which is never below reach.
    return firstBytes.find('\0') < reach;
}

bool HoldsBinaryContent(const std::string& dosPath) {
    OFSTRUCT of;
    // OpenFile opens regular files only, so a FIFO never blocks here.
    HFILE file = OpenFile(dosPath.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) return false;
    std::string bytes(BinaryProbeBytes, '\0');
    std::size_t had = 0;
    while (had < bytes.size()) {
        const int got = _lread(file, bytes.data() + had, static_cast<unsigned>(bytes.size() - had));
        if (got <= 0) break;
        had += static_cast<std::size_t>(got);
    }
    _lclose(file);
    // The buffer began as all NULs: left at full length, a short text would look binary.
    bytes.resize(had);
    return LooksBinary(bytes);
}

bool IsBinaryRcsFile(const std::string& rcsPath, std::string* defaultRevision) {
    OFSTRUCT of;
    HFILE file = OpenFile(rcsPath.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) return false;
    RcsHeader header;
    const bool read = ReadRcsHeader(file, &header);
    _lclose(file);
    // Filled for text files too; an unreadable header gives "".
    if (defaultRevision) *defaultRevision = read ? header.defaultRevision : "";
    return read && header.expand == "b";
}
