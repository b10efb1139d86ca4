// Quillmark: the program's entry point.
#include <cstdio>
#include <string>

#include "app/dialog_services.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    std::string error;
    if (!InitApplication(&argc, argv, ProductName, &error)) {
        std::fprintf(stderr, "quillmark: %s\n", error.c_str());
        return 1;
    }
    // The settings file name is the rest of the command line, as typed.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return QuillmarkMain(GetAppInstance(), commandLine, SW_SHOWNORMAL);
}
