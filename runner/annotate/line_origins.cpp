#include "runner/annotate/line_origins.h"

#include <cstdlib>

namespace {

// "a12 3" or "d4 1": the letter, then two numbers above 0 (at may be 0
// for an add before the first line).
bool ReadCommand(const std::string& line, EditCommand* command) {
    if (line.size() < 4 || (line[0] != 'a' && line[0] != 'd')) return false;
    const char* start = line.c_str() + 1;
    char* end = nullptr;
    const unsigned long long at = std::strtoull(start, &end, 10);
    if (end == start || *end != ' ') return false;
    const char* countStart = end + 1;
    const unsigned long long count = std::strtoull(countStart, &end, 10);
    if (end == countStart || *end != '\0' || count == 0) return false;
    command->add = line[0] == 'a';
    command->at = static_cast<std::size_t>(at);
    command->count = static_cast<std::size_t>(count);
    return command->add || command->at > 0;
}

}  // namespace

bool ParseRcsDifferences(const std::string& output, std::vector<EditCommand>* commands) {
    commands->clear();
    std::size_t at = 0;
    std::size_t reached = 0;  // the older text's lines the commands have passed
    while (at < output.size()) {
        std::size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        EditCommand command;
        if (!ReadCommand(output.substr(at, end - at), &command)) return false;
        at = end + 1;
        // GNU diff gives the commands in the order of the older text.
        const std::size_t first = command.add ? command.at : command.at - 1;
        if (first < reached) return false;
        reached = command.add ? command.at : command.at - 1 + command.count;
        if (command.add) {
            // The lines added follow, the last maybe without its line end.
            for (std::size_t k = 0; k < command.count; ++k) {
                if (at >= output.size()) return false;
                end = output.find('\n', at);
                at = end == std::string::npos ? output.size() : end + 1;
            }
        }
        commands->push_back(command);
    }
    return true;
}

LineOrigins::LineOrigins(std::size_t lines) : origins_(lines, Open) {
    open_.reserve(lines);
    for (std::size_t k = 0; k < lines; ++k) open_.push_back({k, k});
}

bool LineOrigins::stepBack(const std::vector<EditCommand>& fromBefore, std::size_t revision) {
    // Stretches of unchanged lines lie between the commands: a line at
    // place p of the newer text stands at p + shift in the older one.
    std::vector<OpenLine> still;
    still.reserve(open_.size());
    std::vector<std::pair<std::size_t, std::size_t>> added;  // lines of the newer text, [first, end)
    std::size_t older = 0, newer = 0;  // where the unchanged stretch begins in each
    std::vector<std::pair<std::size_t, long long>> shifts;  // from this newer place on, this shift
    shifts.push_back({0, 0});
    for (const EditCommand& command : fromBefore) {
        const std::size_t until = command.add ? command.at : command.at - 1;
        if (until < older) return false;
        newer += until - older;
        older = until;
        if (command.add) {
            added.push_back({newer, newer + command.count});
            newer += command.count;
        } else {
            older += command.count;
        }
        shifts.push_back({newer, static_cast<long long>(older) - static_cast<long long>(newer)});
    }
    std::size_t a = 0, s = 0;
    std::vector<std::size_t> mine;
    for (const OpenLine& line : open_) {
        while (a < added.size() && added[a].second <= line.place) ++a;
        if (a < added.size() && added[a].first <= line.place) {
            mine.push_back(line.line);
            continue;
        }
        while (s + 1 < shifts.size() && shifts[s + 1].first <= line.place) ++s;
        const long long place = static_cast<long long>(line.place) + shifts[s].second;
        if (place < 0) return false;
        still.push_back({static_cast<std::size_t>(place), line.line});
    }
    for (std::size_t line : mine) origins_[line] = revision;
    open_ = std::move(still);
    return true;
}

void LineOrigins::rest(std::size_t revision) {
    for (const OpenLine& line : open_) origins_[line.line] = revision;
    open_.clear();
}
