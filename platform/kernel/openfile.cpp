// OpenFile and the _l* handle functions; handles are host descriptors.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

using namespace dos;

namespace {

constexpr WORD ErrorFileNotFound = 2;
constexpr WORD ErrorPathNotFound = 3;
constexpr WORD ErrorTooManyOpenFiles = 4;
constexpr WORD ErrorAccessDenied = 5;
constexpr size_t MaxNameBytes = 255;
constexpr size_t MaxPathChars = sizeof(OFSTRUCT::szPathName) - 1;

// What DOS would refuse as the name of a file. Its characters are judged
// only when a name is parsed: a host name that a listing shows (a quote, a
// pipe, a line break in it) opens as it is.
bool AcceptableFileName(const std::string& name, bool parsing) {
    if (name.empty()) return false;
    for (size_t i = 0; parsing && i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || std::strchr("<>|\"*?", c)) return false;
        if (c == ':' && (i != 1 || !std::isalpha(static_cast<unsigned char>(name[0])))) return false;
    }
    size_t start = (name.size() >= 2 && name[1] == ':') ? 2 : 0;
    std::string last;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        last = name.substr(start, end - start);
        if (last.size() > MaxNameBytes) return false;
        start = end + 1;
    }
    return !last.empty() && last != "." && last != "..";
}

WORD ErrorFromErrno() {
    switch (errno) {
    case ENOENT: return ErrorFileNotFound;
    case EMFILE:
    case ENFILE: return ErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ErrorAccessDenied;
    default: return ErrorPathNotFound;
    }
}

HFILE Fail(OFSTRUCT* of, WORD error) {
    of->nErrCode = error;
    return HFILE_ERROR;
}

int AccessFlags(UINT style) {
    switch (style & 3) {
    case OF_WRITE: return O_WRONLY;
    case OF_READWRITE: return O_RDWR;
    default: return O_RDONLY;
    }
}

}  // namespace

HFILE OpenFile(const char* fileName, OFSTRUCT* of, UINT style) {
    OFSTRUCT scratch;
    if (!of) of = &scratch;
    of->cBytes = sizeof(OFSTRUCT);
    of->nErrCode = 0;
    of->szPathName[0] = '\0';
    const std::string name = fileName ? fileName : "";
    if (!AcceptableFileName(name, style & OF_PARSE)) return Fail(of, ErrorPathNotFound);
    // The parser refuses a name longer than a DOS path; the opens take any
    // name the host can reach.
    if ((style & OF_PARSE) && name.size() > MaxPathChars) return Fail(of, ErrorPathNotFound);
    const std::string full = DosFullPath(name);
    if (full.empty()) return Fail(of, ErrorPathNotFound);
    // A host's current directory can be deeper than any DOS one, so a name
    // is never judged by it: when the qualified form does not fit the record,
    // the record keeps the name as given (which names the same file), or
    // stays empty when that does not fit either.
    const std::string& shown = full.size() <= MaxPathChars ? full : name.size() <= MaxPathChars ? name : std::string();
    std::memcpy(of->szPathName, shown.c_str(), shown.size() + 1);
    if (style & OF_PARSE) return 0;

    if (style & OF_DELETE) return DosUnlink(name) == 0 ? 1 : Fail(of, ErrorFromErrno());

    const bool create = style & OF_CREATE;
    const std::string host = create ? DosToHostPath(name) : ResolveDos(name, false);
    if (host.empty()) return Fail(of, create ? ErrorPathNotFound : ErrorFileNotFound);
    struct stat st;
    const bool exists = stat(host.c_str(), &st) == 0;
    // A FIFO, a device or a directory is no file (opening one could block).
    if (exists && !S_ISREG(st.st_mode)) return Fail(of, ErrorAccessDenied);
    if (!exists && !create) return Fail(of, ErrorFileNotFound);
    int flags = AccessFlags(style);
    if (create) {
        // Truncating needs write access, whatever access was asked for.
        if ((flags & O_ACCMODE) == O_RDONLY) flags = (flags & ~O_ACCMODE) | O_RDWR;
        flags |= O_CREAT | O_TRUNC;
    }
    if (exists && (flags & O_ACCMODE) != O_RDONLY && IsReadOnlyMode(st.st_mode))
        return Fail(of, ErrorAccessDenied);
    const int fd = OpenRegularFile(host, flags);
    if (fd < 0) return Fail(of, ErrorFromErrno());
    if (create && !exists) ForgetDirectory(HostDirName(host));
    of->fFixedDisk = 1;
    if (style & OF_EXIST) {
        // The test only: the handle is closed again at once, as the system does.
        close(fd);
    }
    return fd;
}

HFILE DosCreateNew(const std::string& path, bool* exists) {
    if (exists) *exists = false;
    // The name resolves as DOS finds it: another spelling of it is in the way too.
    const std::string host = DosToHostPath(path);
    if (host.empty()) return HFILE_ERROR;
    const int fd = OpenRegularFile(host, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0) {
        if (exists) *exists = errno == EEXIST || DosEntryExists(path);
        return HFILE_ERROR;
    }
    ForgetDirectory(HostDirName(host));
    return fd;
}

int _lread(HFILE file, void* buffer, unsigned count) {
    char* out = static_cast<char*>(buffer);
    unsigned done = 0;
    while (done < count) {
        const ssize_t n = read(file, out + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return HFILE_ERROR;
        if (n == 0) break;
        done += static_cast<unsigned>(n);
    }
    return static_cast<int>(done);
}

int _lwrite(HFILE file, const void* buffer, unsigned count) {
    return WriteAll(file, buffer, count) ? static_cast<int>(count) : HFILE_ERROR;
}

long _llseek(HFILE file, long offset, int origin) {
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    const off_t at = lseek(file, offset, whence);
    return at < 0 ? -1L : static_cast<long>(at);
}

HFILE _lclose(HFILE file) { return close(file) == 0 ? 0 : HFILE_ERROR; }
