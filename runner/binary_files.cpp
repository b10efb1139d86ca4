#include "runner/binary_files.h"

#include "platform/kernel.h"

bool LooksBinary(const std::string& firstBytes) {
    const std::size_t reach = firstBytes.size() < BinaryProbeBytes ? firstBytes.size() : BinaryProbeBytes;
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
    bytes.resize(had);
    return LooksBinary(bytes);
}
