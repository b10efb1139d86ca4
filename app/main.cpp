// Quillmark: the program's entry point.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"
#include "services/dialog_services.h"

namespace {

std::vector<std::string> Words(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

}  // namespace

int main(int argc, char** argv) {
    // Help and version need no display, so they come before Qt.
    std::string refused;
    switch (ReadCommandLineOptions(Words(argc, argv), &refused)) {
    case CommandLineRequest::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case CommandLineRequest::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    default: break;
    }
    std::string error;
    if (!InitApplication(&argc, argv, ProductName, &error)) {
        std::fprintf(stderr, "quillmark: %s\n", error.c_str());
        return 1;
    }
    // Qt has taken its own options ("-platform", also spelt "--platform");
    // any other word with "--" is no settings file name.
    std::vector<std::string> words = Words(argc, argv);
    if (ReadCommandLineOptions(words, &refused) == CommandLineRequest::Refused) {
        std::fprintf(stderr, "quillmark: unknown option '%s'\n%s", refused.c_str(), UsageText().c_str());
        return 2;
    }
    // The settings file name is the rest of the command line, as typed.
    std::string commandLine;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) commandLine += ' ';
        commandLine += words[i];
    }
    return QuillmarkMain(GetAppInstance(), commandLine, SW_SHOWNORMAL);
}
