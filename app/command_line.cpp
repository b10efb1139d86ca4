/*
 * Sorts the program's words into run, help, version or refused, and holds the texts that answer
 * them. Help and version end the scan at once, while a refusal is only remembered, so a later
 * "--help" still wins over an unknown option before it.
 */
#include "app/command_line.h"

#include "platform/user.h"
#include "services/dialog_services.h"

const char* const ProductVersion = QUILLMARK_VERSION;

CommandLineRequest ReadCommandLineOptions(const std::vector<std::string>& words, bool withToolkitOptions,
                                          std::string* refused) {
    CommandLineRequest request = CommandLineRequest::Run;
    for (std::size_t at = 0; at < words.size(); ++at) {
        const std::string& word = words[at];
        if (word == "--help") return CommandLineRequest::Help;
        if (word == "--version") return CommandLineRequest::Version;
        if (const std::size_t taken = withToolkitOptions ? ToolkitOptionWords(words, at) : 0) {
            // The loop's own step counts for one word: with at 0 and taken 2, at becomes 1 here
            // and the scan resumes at word 2.
            at += taken - 1;
            continue;
        }
        if (word.rfind("--", 0) == 0 && request == CommandLineRequest::Run) {
            // Only the first refused word is reported, since request is no longer Run for later
            // ones.
            request = CommandLineRequest::Refused;
            if (refused) *refused = word;
        }
    }
    return request;
}

std::string UsageText() {
    return "Usage: quillmark [SETTINGS-FILE]\n"
           "       quillmark --help | --version\n"
           "\n"
           "Quillmark, a front end for the RCS revision-control tools.\n"
           "\n"
           "SETTINGS-FILE is a bare file name (default verdex.ini; \".ini\" is added\n"
           "when the name does not contain it), kept in $XDG_CONFIG_HOME/quillmark,\n"
           "usually ~/.config/quillmark.\n"
           "\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n";
}

std::string VersionText() { return std::string(ProductName) + " " + ProductVersion + "\n"; }
