// Qt's own command-line options, as Qt 6 reads them when the application
// object is made (the application, its widgets and the X11 platform): one
// dash or two, some followed by a value, some written "-option=value".
// Knowing them, a program can judge its command line before any display
// is opened.
#include <cstring>
#include <string>
#include <vector>

#include "platform/user.h"

namespace {

struct ToolkitOption {
    const char* name;
    bool takesValue;
};

const ToolkitOption ToolkitOptions[] = {
    {"platform", true},      {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowtitle", true},     {"qwindowicon", true},   {"geometry", true},
    {"title", true},         {"icon", true},               {"session", true},       {"style", true},
    {"stylesheet", true},    {"display", true},            {"name", true},          {"visual", true},
    {"reverse", false},      {"testability", false},       {"widgetcount", false},  {"nograb", false},
    {"dograb", false},
};
// Those also written with their value after "=".
const char* const JoinedOptions[] = {"session", "style", "stylesheet", "qmljsdebugger"};

// The option's name without its dashes, or empty for a word that is none.
std::string OptionName(const std::string& word) {
    if (word.size() < 2 || word[0] != '-') return "";
    return word.substr(word[1] == '-' ? 2 : 1);
}

}  // namespace

std::size_t ToolkitOptionWords(const std::vector<std::string>& words, std::size_t at) {
    if (at >= words.size()) return 0;
    const std::string name = OptionName(words[at]);
    if (name.empty()) return 0;
    for (const ToolkitOption& option : ToolkitOptions)
        if (name == option.name) return option.takesValue && at + 1 < words.size() ? 2 : 1;
    for (const char* joined : JoinedOptions) {
        const std::size_t length = std::strlen(joined);
        if (name.compare(0, length, joined) == 0 && name.size() > length && name[length] == '=') return 1;
    }
    return 0;
}

std::string ToolkitPlatformOption(const std::vector<std::string>& words) {
    std::string platform;
    for (std::size_t at = 0; at < words.size();) {
        const std::size_t taken = ToolkitOptionWords(words, at);
        if (taken == 2 && OptionName(words[at]) == "platform") platform = words[at + 1];
        at += taken ? taken : 1;
    }
    return platform;
}
