// Annotate's figures on an RCS file of 1,000 revisions of a 5,000-line
// file (made once with GNU RCS and kept beside this program): from the
// double-click on the file to the report window filled with every line,
// through the real dialog, runner and annotator; with blame, and with GNU
// RCS alone (blame left off the PATH); beside blame run directly on the
// same file. Minima and medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "operations/annotate.h"
#include "operations/operation_dialog.h"
#include "services/dialog_services.h"
#include "tests/support/world.h"
#include "viewer/report_window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Revisions = 1000;
constexpr int Lines = 5000;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void Report(const std::string& name, double figure, const char* unit) {
    std::printf("%-44s %14.2f %s\n", name.c_str(), figure, unit);
    std::fflush(stdout);
}

void ReportFigures(const std::string& what, std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    Report(what + " (min)", figures.front(), "ms");
    Report(what + " (median)", figures[figures.size() / 2], "ms");
}

std::string ProgramDirectory() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// The benchmark's RCS file: each revision changes, adds or removes a few
// lines at places that a fixed seed chooses, so that the annotation must
// go back through the whole history. Made once; later runs reuse it.
std::string BenchmarkFile() {
    const std::string kept = ProgramDirectory() + "/annotate-1000x5000,v";
    if (std::filesystem::exists(kept)) return kept;
    char pattern[] = "/tmp/bench-annotate-make.XXXXXX";
    const std::string scratch = mkdtemp(pattern);
    std::vector<std::string> lines;
    for (int i = 0; i < Lines; ++i) lines.push_back("line " + std::to_string(i) + " of the file\n");
    unsigned seed = 1;
    auto next = [&seed](std::size_t below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::size_t>(seed >> 8) % below;
    };
    for (int r = 1; r <= Revisions; ++r) {
        if (r > 1) {
            for (int k = 0; k < 3; ++k) {
                const std::size_t at = next(lines.size());
                switch (next(3)) {
                case 0: lines[at] = "changed in " + std::to_string(r) + "\n"; break;
                case 1: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), "added in " + std::to_string(r) + "\n"); break;
                default: lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at)); break;
                }
            }
        }
        std::ofstream text(scratch + "/big.c", std::ios::binary);
        for (const std::string& line : lines) text << line;
        text.close();
        const std::string command = "cd '" + scratch + "' && ci -q -l -t-big -mr" + std::to_string(r) + " -wauthor" +
                                    std::to_string(r % 7) + " big.c big.c,v </dev/null";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "bench_annotate: ci failed at revision %d\n", r);
            std::exit(1);
        }
    }
    std::filesystem::copy_file(scratch + "/big.c,v", kept);
    std::filesystem::remove_all(scratch);
    return kept;
}

// A directory of links to every program on the PATH but blame.
std::string PathWithoutBlame(const std::string& root) {
    const std::string directory = root + "/no-blame";
    std::filesystem::create_directories(directory);
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find(':', at);
        if (end == std::string::npos) end = path.size();
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(path.substr(at, end - at), error)) {
            const std::string name = entry.path().filename().string();
            if (name != "blame") std::filesystem::create_symlink(entry.path(), directory + "/" + name, error);
        }
        at = end + 1;
    }
    return directory;
}

// One annotation through the dialog: from the double-click to the report
// window's text in place; false when the window did not show every line.
bool AnnotateOnce(std::size_t lines, double* milliseconds) {
    Ui ui;
    Clock::time_point start, filled;
    std::size_t rows = 0;
    ui.onDialog("Annotate", [&](Dialog& d) {
        ui.onDialog(ReportWindowTemplate, [&](Dialog& r) {
            rows = r.rows(ReportTextId).size();
            filled = Clock::now();
            r.click(IDOK);
        });
        start = Clock::now();
        d.doubleClick(AvailableList, "big.c");
    });
    ModalDialog(GetAppInstance(), "Annotate", 0, ANNOTATEDLGPROC);
    *milliseconds = Milliseconds(start, filled);
    return ui.scriptDone() && rows == lines;
}

std::size_t LineCount(const std::string& rcsFile) {
    std::string command = "co -q -p '" + rcsFile + "' | wc -l";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::size_t count = 0;
    if (pipe && std::fscanf(pipe, "%zu", &count) != 1) count = 0;
    if (pipe) pclose(pipe);
    return count;
}

// blame on the file directly, its output thrown away.
double BlameDirectly(const std::string& rcsFile) {
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execlp("blame", "blame", rcsFile.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Milliseconds(start, Clock::now()) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    testdriver::InitTestApplication(&argc, argv);
    const std::string file = BenchmarkFile();
    const std::size_t lines = LineCount(file);
    World world;
    world.project("bench");
    std::filesystem::copy_file(file, world.rcsPath("big.c"));
    DosFlushDirectoryCache();

    const bool haveBlame = BlameDirectly(file) >= 0;
    if (haveBlame) {
        std::vector<double> direct;
        for (int i = 0; i < 9; ++i) direct.push_back(BlameDirectly(file));
        ReportFigures("annotate: blame directly", direct);
    }
    struct Way {
        const char* name;
        int runs;
        bool withoutBlame;
    } ways[] = {{"annotate: filled window, blame", 9, false},
                {"annotate: filled window, GNU RCS", 3, true}};
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    int status = 0;
    for (const Way& way : ways) {
        if (!way.withoutBlame && !haveBlame) continue;
        setenv("PATH", way.withoutBlame ? PathWithoutBlame(world.drives.root()).c_str() : path.c_str(), 1);
        std::vector<double> figures;
        for (int i = 0; i < way.runs; ++i) {
            double ms = 0;
            if (!AnnotateOnce(lines, &ms)) {
                std::fprintf(stderr, "bench_annotate: %s: the window did not show the %zu lines\n", way.name, lines);
                status = 1;
                break;
            }
            figures.push_back(ms);
        }
        if (!figures.empty()) ReportFigures(way.name, figures);
    }
    setenv("PATH", path.c_str(), 1);
    return status;
}
