/*
 * Reads a comma-separated list of descriptor numbers from the environment, and later closes those
 * it kept.
 */
#include "runner/harbel/lent_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/kernel.h"

std::vector<int> TakeLentDescriptors() {
    std::vector<int> descriptors;
    const char* list = std::getenv(LentDescriptorsVariable);
    for (const char* at = list; at && *at;) {
        char* end = nullptr;
        const long fd = std::strtol(at, &end, 10);
        // "5,9" gives 5 and 9; "5,x" gives 5 and ends here, since strtol found no digits.
        if (end == at) break;
        // Only a descriptor that is open here, and not one of the standard three.
        if (fd > 2 && fd < 1 << 20 && fcntl(static_cast<int>(fd), F_GETFD) >= 0)
            descriptors.push_back(static_cast<int>(fd));
        if (*end != ',') break;
        at = end + 1;
    }
    // Only after the loop, because list points into the environment; tools started later do not
    // see the variable.
    unsetenv(LentDescriptorsVariable);
    return descriptors;
}

void ReleaseLentDescriptors(std::vector<int>* descriptors) {
    for (int fd : *descriptors) close(fd);
    descriptors->clear();
}
