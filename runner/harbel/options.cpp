/*
 * Splits the runner's command line into its own leading options and the words that follow, and
 * holds the help text. The caller looks at the request first: for help or version the words are of
 * no use.
 */
#include "runner/harbel/options.h"

#include <cstdlib>

#include "platform/wintypes.h"

HarbelOptions ReadHarbelOptions(const std::vector<std::string>& arguments) {
    HarbelOptions options;
    options.showState = SW_SHOWNORMAL;
    std::size_t first = 0;
    if (!arguments.empty()) {
        const std::string& word = arguments[0];
        if (word == "--help") options.request = HarbelOptions::Request::Help;
        if (word == "--version") options.request = HarbelOptions::Request::Version;
    }
    // The program's options, before OUT.
    for (; first < arguments.size(); ++first) {
        // The first word that is no option of the runner ends the loop, so "--show=7 OUT IN rcs
        // --errors=x" leaves the last word to the tool. A repeated option overwrites the earlier
        // one, and atoi turns text without a number into 0.
        const std::string& word = arguments[first];
        if (word.compare(0, 7, "--show=") == 0) options.showState = std::atoi(word.c_str() + 7);
        else if (word.compare(0, 9, "--errors=") == 0) options.errorsTo = word.substr(9);
        else if (word.compare(0, 10, "--answers=") == 0) options.answersFrom = word.substr(10);
        else break;
    }
    options.words.assign(arguments.begin() + static_cast<std::ptrdiff_t>(first), arguments.end());
    return options;
}

// Printed as it stands, so it carries its own last line end. The runner's complaint about too few
// words repeats the synopsis: a new option belongs in both.
std::string HarbelUsageText() {
    return "Usage: harbel [--show=N] [--errors=FILE] [--answers=FILE] OUTPUT INPUT\n"
           "              COMMAND [ARGUMENT...]\n"
           "       harbel --help | --version\n"
           "\n"
           "Quillmark's runner: runs one RCS command in a console window of its own\n"
           "(without one when there is no display) and removes the busy file\n"
           "~/_VERDEX.SEM when it is done. OUTPUT and INPUT are con: or DOS paths of\n"
           "files for the command's standard output and input.\n"
           "\n"
           "  --show=N   how the console window is shown (2, 6 and 7: minimised)\n"
           "  --errors=FILE  the command's standard error also into FILE, made new\n"
           "  --answers=FILE  rcs's question before it breaks another user's lock is\n"
           "             answered from FILE (the locks agreed to break, and the reason)\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n";
}
