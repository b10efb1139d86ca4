// A tool held in the middle of its command, as a tool can hang on a file:
// loaded into the tools (LD_PRELOAD), it stops GNU RCS's program at its
// open of the file that QM_HELD_FILE names (the same file: device and
// inode) by opening the FIFO QM_HELD_FIFO first, which waits until someone
// opens the FIFO for writing. A signal ends that wait as it ends any open
// that waits (EINTR), and the tool's own open fails then.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int RealOpen(const char* path, int flags, mode_t mode) {
    static int (*real)(const char*, int, ...) = nullptr;
    if (!real) real = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open"));
    return real(path, flags, mode);
}

bool Held(const char* path) {
    const char* held = std::getenv("QM_HELD_FILE");
    if (!held || !path || !std::getenv("QM_HELD_FIFO") || std::strcmp(program_invocation_short_name, "rcs") != 0)
        return false;
    struct stat file, wanted;
    const int saved = errno;
    const bool same = stat(path, &file) == 0 && stat(held, &wanted) == 0 && file.st_dev == wanted.st_dev &&
                      file.st_ino == wanted.st_ino;
    errno = saved;
    return same;
}

// False when the wait was broken off.
bool Hold() {
    const int fd = RealOpen(std::getenv("QM_HELD_FIFO"), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    close(fd);
    return true;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (Held(path) && !Hold()) return -1;
    return RealOpen(path, flags, mode);
}

extern "C" FILE* fopen(const char* path, const char* mode) {
    if (Held(path) && !Hold()) return nullptr;
    static FILE* (*real)(const char*, const char*) = nullptr;
    if (!real) real = reinterpret_cast<FILE* (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "fopen"));
    return real(path, mode);
}
