// Quillmark: the program's entry point.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"
#include "services/dialog_services.h"

namespace {

std::vector<std::string> Words(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

int Refuse(const std::string& option) {
    std::fprintf(stderr, "quillmark: unknown option '%s'\n%s", option.c_str(), UsageText().c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The command line is judged before the display is opened: help,
    // version and a refused option need none.
    std::string refused;
    switch (ReadCommandLineOptions(Words(argc, argv), true, &refused)) {
    case CommandLineRequest::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case CommandLineRequest::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    case CommandLineRequest::Refused: return Refuse(refused);
    case CommandLineRequest::Run: break;
    }
    std::string error;
    if (!InitApplication(&argc, argv, ProductName, &error)) {
        std::fprintf(stderr, "quillmark: %s\n", error.c_str());
        return 1;
    }
    // Qt has taken its own options ("-platform", also spelt "--platform");
    // any other word with "--" is no settings file name.
    std::vector<std::string> words = Words(argc, argv);
    if (ReadCommandLineOptions(words, false, &refused) == CommandLineRequest::Refused) return Refuse(refused);
    // The settings file name is the rest of the command line, as typed.
    std::string commandLine;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) commandLine += ' ';
        commandLine += words[i];
    }
    return QuillmarkMain(GetAppInstance(), commandLine, SW_SHOWNORMAL);
}
