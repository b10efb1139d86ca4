// Loaded into every program a test starts (LD_PRELOAD): appends what each
// one is to the file named by QM_EXEC_LOG as it starts, so that a test can
// tell which programs ran and with which words. A record is its number of
// fields, then the program's host path and its arguments, each field ended
// by NUL: "3\0/usr/bin/sed\0sed\0-n\0". Plain C library calls only: it
// runs inside every program, before that program's own start.
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

void Append(char* buffer, size_t* used, size_t size, const char* bytes, size_t n) {
    if (*used + n > size) n = size - *used;
    memcpy(buffer + *used, bytes, n);
    *used += n;
}

__attribute__((constructor)) void LogStart(void) {
    const char* log = getenv("QM_EXEC_LOG");
    if (!log || !*log) return;
    static char record[1 << 16];
    static char arguments[1 << 15];
    char exe[4096];
    ssize_t exeLength = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (exeLength < 0) exeLength = 0;
    exe[exeLength] = '\0';
    ssize_t argumentsLength = 0;
    int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ssize_t n;
        while (argumentsLength < static_cast<ssize_t>(sizeof arguments) &&
               (n = read(fd, arguments + argumentsLength, sizeof arguments - static_cast<size_t>(argumentsLength))) > 0)
            argumentsLength += n;
        close(fd);
    }
    size_t count = 1;
    for (ssize_t i = 0; i < argumentsLength; ++i)
        if (arguments[i] == '\0') ++count;
    char head[32];
    int headLength = snprintf(head, sizeof head, "%zu", count);
    size_t used = 0;
    Append(record, &used, sizeof record, head, static_cast<size_t>(headLength) + 1);
    Append(record, &used, sizeof record, exe, static_cast<size_t>(exeLength) + 1);
    Append(record, &used, sizeof record, arguments, static_cast<size_t>(argumentsLength));
    int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (out < 0) return;
    // One write, appended whole: programs that start at once do not mix.
    if (write(out, record, used) < 0) {
    }
    close(out);
}

}  // namespace
