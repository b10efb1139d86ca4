// Which revision brought each line of a revision's text, found from GNU
// RCS's own differences (rcsdiff -n) between each revision and the one
// before it on the way back to the first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One command of a difference in RCS's form: delete count lines from line
// at (counted from 1) of the older text, or add count lines after line at.
struct EditCommand {
    bool add = false;
    std::size_t at = 0;
    std::size_t count = 0;
};

// The commands of rcsdiff -n's output, in order, the added lines passed
// over; false for output of another form (commands out of order, fewer
// lines than a command adds).
bool ParseRcsDifferences(const std::string& output, std::vector<EditCommand>* commands);

// The lines of one text, walked back one difference at a time. Each line
// is open until a difference says that its revision added it.
class LineOrigins {
public:
    static constexpr std::size_t Open = static_cast<std::size_t>(-1);

    explicit LineOrigins(std::size_t lines);
    // The difference from the revision before to the revision `revision`
    // (an index of the caller's list): the open lines it adds are that
    // revision's, the others move to their places in the revision before.
    // False when the difference does not fit the lines (nothing changed).
    bool stepBack(const std::vector<EditCommand>& fromBefore, std::size_t revision);
    // The first revision: every line still open is its own.
    void rest(std::size_t revision);
    bool allKnown() const { return open_.empty(); }
    // The revision of each line; Open for one not known yet.
    const std::vector<std::size_t>& origins() const { return origins_; }

private:
    struct OpenLine {
        std::size_t place;  // where it stands in the revision reached
        std::size_t line;   // which line of the text it is
    };
    std::vector<std::size_t> origins_;
    std::vector<OpenLine> open_;  // by place
};
