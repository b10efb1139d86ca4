/*
 * Writes each step straight to descriptor 2, with milliseconds on the monotonic clock counted from
 * this file's static initialisation, when the environment variable is also looked up, once.
 */
#include "runner/harbel/trace.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

double Now() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

const double start = Now();
const bool tracing = std::getenv("HARBEL_TRACE") != nullptr;

}  // namespace

void Trace(const char* step) {
    if (!tracing) return;
    char line[160];
    int n = std::snprintf(line, sizeof line, "harbel: %.2f %s\n", Now() - start, step);
    if (n > 0) (void)!write(2, line, static_cast<std::size_t>(n));
}
