#include "runner/shared/run_outcome.h"

#include <cstdlib>

// Layout: a header line with the runner's id, then per file its path and
// its reason, each ended by a NUL (neither a path nor a reason holds one),
// then an end line, without which the outcome is not whole.
namespace {

constexpr const char* Header = "harbel outcome 1 ";
constexpr const char* End = "end\n";

std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\0') continue;
        line += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    }
    return line;
}

}  // namespace

std::string EncodeRunOutcome(const RunOutcome& outcome) {
    std::string text = Header + std::to_string(outcome.runner) + "\n";
    for (const NotDoneFile& file : outcome.notDone) {
        for (char c : file.rcsPath)
            if (c != '\0') text += c;
        text += '\0';
        text += OneLine(file.reason);
        text += '\0';
    }
    return text + End;
}

bool DecodeRunOutcome(const std::string& text, RunOutcome* outcome) {
    const std::string header = Header;
    const std::size_t line = text.find('\n');
    if (text.compare(0, header.size(), header) != 0 || line == std::string::npos) return false;
    const std::string id = text.substr(header.size(), line - header.size());
    char* rest = nullptr;
    const long runner = std::strtol(id.c_str(), &rest, 10);
    if (id.empty() || *rest != '\0' || runner <= 0) return false;
    RunOutcome read;
    read.runner = runner;
    std::size_t at = line + 1;
    for (;;) {
        if (text.compare(at, std::string::npos, End) == 0) break;
        const std::size_t pathEnd = text.find('\0', at);
        const std::size_t reasonEnd = pathEnd == std::string::npos ? pathEnd : text.find('\0', pathEnd + 1);
        if (reasonEnd == std::string::npos) return false;
        read.notDone.push_back({text.substr(at, pathEnd - at), text.substr(pathEnd + 1, reasonEnd - pathEnd - 1)});
        at = reasonEnd + 1;
    }
    *outcome = std::move(read);
    return true;
}
