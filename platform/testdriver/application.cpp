/*
 * Prepares the process for the tests and ends it with status 1 if initialisation fails.
 */
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/testdriver/driver_internal.h"
#include "platform/user.h"

namespace testdriver {

void InitTestApplication(int* argc, char** argv) {
    // The 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string error;
    if (!InitApplication(argc, argv, "quillmark-tests", &error)) {
        std::fprintf(stderr, "tests: %s\n", error.c_str());
        std::exit(1);
    }
    InstallModalObserver();
}

}  // namespace testdriver
