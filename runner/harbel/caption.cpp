#include "runner/harbel/caption.h"

#include "platform/cmdline.h"
#include "runner/shared/export_job.h"
#include "runner/shared/rcs_names.h"

namespace {

// The options that name the runner's job files, or its own suffix rule.
bool IsRunnerOption(const std::string& word, const std::string& tool) {
    if (word.size() < 2 || word[0] != '-') return false;
    if (word[1] == 'F' || word[1] == 'x') return true;
    return word[1] == 't' && word.size() > 2 && word[2] != '-' && (tool == "ci" || tool == "rcs");
}

// A word as a command line shows it; a control character would break the
// caption's line.
std::string Shown(const std::string& word) {
    std::string shown = QuoteArgument(word);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = '?';
    return shown;
}

// Characters, not bytes: names may be UTF-8.
std::size_t Length(const std::string& text) {
    std::size_t length = 0;
    for (unsigned char c : text) length += (c & 0xC0) != 0x80;
    return length;
}

}  // namespace

std::string ConsoleCaption(const std::vector<std::string>& command, const Plan& plan) {
    std::string caption = "RCS:";
    if (command.empty()) return caption;
    // Its job file names nothing the user chose.
    if (command[0] == ExporterName) return caption + " Export to Git";
    if (!plan.rcsTool) {
        for (const std::string& word : command) caption += " " + Shown(word);
        return caption;
    }
    const std::string tool = RcsToolName(command[0]);
    caption += " " + Shown(tool);
    // Every other word is a file, and the plan holds the files in order.
    for (std::size_t i = 1; i < command.size(); ++i)
        if (command[i].size() >= 2 && command[i][0] == '-' && !IsRunnerOption(command[i], tool))
            caption += " " + Shown(command[i]);
    const std::string more = " ...";
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        const std::string& working = plan.files[i].workingHost;
        const std::string name = " " + Shown(working.substr(working.rfind('/') + 1));
        const bool last = i + 1 == plan.files.size();
        if (i > 0 && Length(caption + name) + (last ? 0 : Length(more)) > ConsoleCaptionLimit) {
            caption += more;
            break;
        }
        caption += name;
    }
    return caption;
}
