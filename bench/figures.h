// What every benchmark prints, one line per figure: the minimum and the
// median of several rounds, the floor measured in the same run (what any
// program must spend on the same work), and the ratio of the medians.
// Rounds of a figure and of its floor are meant to be taken in turns, so
// that both meet the same caches and the same machine.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The times of one figure's rounds.
class Rounds {
public:
    void add(double value) { values_.push_back(value); }
    // Times what once, adds it and gives it.
    template <typename What>
    double time(What what) {
        const Clock::time_point start = Clock::now();
        what();
        const double taken = MillisecondsSince(start);
        add(taken);
        return taken;
    }
    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }
    double min() const { return values_.empty() ? 0 : *std::min_element(values_.begin(), values_.end()); }
    double median() const {
        if (values_.empty()) return 0;
        std::vector<double> sorted = values_;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

private:
    std::vector<double> values_;
};

// Where the figures go: standard output unless a benchmark takes that
// stream for what it runs. Flushed at every line, so that nothing is
// printed twice by a child that inherits an unflushed buffer.
inline std::FILE*& Output() {
    static std::FILE* output = stdout;
    return output;
}

// "name  min  median  floor  ratio  unit (floor: what)"; the floor is the
// median of its rounds, and the ratio that of the medians.
inline void Print(const std::string& name, const Rounds& figure, const Rounds& floor, const std::string& floorName,
                  const char* unit = "ms") {
    const double ratio = floor.median() > 0 ? figure.median() / floor.median() : 0;
    std::fprintf(Output(), "%-52s %10.2f %10.2f %10.2f %9.2fx  %s (floor: %s)\n", name.c_str(), figure.min(),
                 figure.median(), floor.median(), ratio, unit, floorName.c_str());
    std::fflush(Output());
}

// A figure whose floor is worked out rather than measured (from a time
// that is measured in the same run, as a round trip times requests).
inline void Print(const std::string& name, const Rounds& figure, double floor, const std::string& floorName,
                  const char* unit = "ms") {
    Rounds computed;
    computed.add(floor);
    Print(name, figure, computed, floorName, unit);
}

// A line that is no figure (a count, a check, why something was skipped).
inline void Note(const std::string& text) {
    std::fprintf(Output(), "%s\n", text.c_str());
    std::fflush(Output());
}

}  // namespace bench
