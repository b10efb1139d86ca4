// Loaded into the runner by a test: setting the last-write time of an
// entry named $DENY_TIMES_FOR fails, as on a file of another user's.
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern "C" int utimensat(int dirfd, const char* path, const struct timespec times[2], int flags) {
    const char* denied = std::getenv("DENY_TIMES_FOR");
    const char* base = path ? std::strrchr(path, '/') : nullptr;
    if (denied && path && std::strcmp(base ? base + 1 : path, denied) == 0) {
        errno = EPERM;
        return -1;
    }
    using Real = int (*)(int, const char*, const struct timespec*, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "utimensat"));
    return real(dirfd, path, times, flags);
}
