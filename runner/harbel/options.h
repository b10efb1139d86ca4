// harbel's command line: "harbel [--show=N] [--errors=FILE] [--answers=FILE] OUT IN
// TOOL ARGS..." as the
// program starts it, and "--help" or "--version" first for a person. The
// latter two are answered before anything else is done: the busy file of
// a runner at work is not touched.
#pragma once

#include <string>
#include <vector>

struct HarbelOptions {
    enum class Request { Run, Help, Version };
    Request request = Request::Run;
    int showState;                   // the console's show command, SW_SHOWNORMAL unless --show=N
    std::string errorsTo;            // --errors=FILE: the tool's standard error there as well
    std::string answersFrom;         // --answers=FILE: the tool's questions answered from FILE
    std::vector<std::string> words;  // OUT IN TOOL ARGS...
};

HarbelOptions ReadHarbelOptions(const std::vector<std::string>& arguments);

// The text of "--help".
std::string HarbelUsageText();
