/*
 * Builds a two-project world on temporary drives and measures what an operation does to it. A
 * caller takes SnapshotTree() before and after the operation and compares the two with
 * ChangedEntries(), leaving out the capture's own directory. In between, a Capture redirects
 * descriptor 1 and changes environment variables for the whole process; its finish() puts them
 * back and then reads the console file and the program log. RanAShell() judges single runs from
 * that log.
 */
#include "tests/support/hostile_world.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "settings/project_table.h"
#include "settings/settings_file.h"

namespace fs = std::filesystem;

HostileWorld::HostileWorld(Layout layout) : layout_(layout) {
    // "main" comes last because the Beside branch overwrites the current project and its
    // directories on each pass, so the last name stays current.
    for (const char* name : {"other", "main"}) {
        if (layout == Layout::Beside) {
            const std::string work = std::string("C:\\") + name + "\\work";
            drives.write(std::string(name) + "/work/.keep", "");
            AddProjectRecord(name, work, work, SpecIgnored, "");
            CurrentProject = current = name;
            CurrentWorkDir = CurrentRcsDir = work;
        } else {
            project(name);
        }
    }
    fs::create_directories(outside());
    fs::create_directories(drives.root() + "/tmp");
    fs::create_directories(drives.root() + "/" + Capture::OwnDirectory);
    DosFlushDirectoryCache();
}

std::string HostileWorld::workEntry(const std::string& name, const char* project) const {
    return std::string("home/") + project + "/work/" + name;
}

std::string HostileWorld::rcsEntry(const std::string& name, const char* project) const {
    // For "a.c" in main this gives "home/main/rcs/a.c" when Bare, "home/main/rcs/a.c,v" when
    // Suffixed and "home/main/work/a.c,v" when Beside.
    return std::string("home/") + project + (layout_ == Layout::Beside ? "/work/" : "/rcs/") + name + RcsSuffixOf(layout_);
}

bool EntryState::operator==(const EntryState& other) const {
    return mode == other.mode && device == other.device && inode == other.inode &&
           writeTime.tv_sec == other.writeTime.tv_sec && writeTime.tv_nsec == other.writeTime.tv_nsec &&
           bytes == other.bytes;
}

namespace {

// A file that is missing or cannot be opened reads as an empty string; finish() relies on this
// when no program was logged.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TreeSnapshot SnapshotTree(const std::string& root) {
    TreeSnapshot snapshot;
    std::error_code error;
    // With an error code the walk ends quietly at a failure instead of throwing, and the entries
    // gathered so far are returned. Links to directories are listed but not entered.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string path = it->path().string();
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) continue;
        EntryState state;
        state.mode = st.st_mode;
        state.device = st.st_dev;
        state.inode = st.st_ino;
        // A directory's time stays zero, since adding a file would otherwise report its parent as
        // changed too.
        if (!S_ISDIR(st.st_mode)) state.writeTime = {st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        if (S_ISREG(st.st_mode)) state.bytes = ReadBytes(path);
        if (S_ISLNK(st.st_mode)) state.bytes = fs::read_symlink(path, error).string();
        // Drops the root and the slash after it: with root "/tmp/x", "/tmp/x/home/a" becomes
        // "home/a". The root must therefore be given without a trailing slash.
        snapshot[path.substr(root.size() + 1)] = state;
    }
    return snapshot;
}

std::vector<std::string> ChangedEntries(const TreeSnapshot& before, const TreeSnapshot& after,
                                        const std::set<std::string>& leftOut) {
    // The slash is part of the comparison, so leaving out "capture" covers "capture/console" but
    // not "captured".
    auto isLeftOut = [&](const std::string& path) {
        for (const std::string& out : leftOut)
            if (path == out || path.compare(0, out.size() + 1, out + "/") == 0) return true;
        return false;
    };
    std::vector<std::string> changed;
    for (const auto& [path, state] : before) {
        if (isLeftOut(path)) continue;
        auto now = after.find(path);
        if (now == after.end()) changed.push_back(path + " (gone)");
        else if (!(now->second == state)) changed.push_back(path + " (changed)");
    }
    // Entries only in the later snapshot follow the gone and changed ones, so a rename shows up
    // twice: the old path as gone, the new one as new.
    for (const auto& [path, state] : after)
        if (!isLeftOut(path) && !before.count(path)) changed.push_back(path + " (new)");
    return changed;
}

namespace {

void SetVariable(std::map<std::string, std::pair<bool, std::string>>* saved, const char* name,
                 const std::string& value) {
    const char* old = std::getenv(name);
    // The old value is copied before setenv() can invalidate the pointer. The flag tells a
    // variable that was unset from one that was empty, and emplace() keeps the first value saved
    // for a name.
    saved->emplace(name, std::make_pair(old != nullptr, old ? old : ""));
    setenv(name, value.c_str(), 1);
}

std::vector<ProgramRun> ReadProgramRuns(const std::string& logPath) {
    // Records: "<count>\0" and then count fields, the program and its arguments.
    std::string log = ReadBytes(logPath);
    std::vector<ProgramRun> runs;
    std::size_t at = 0;
    // Takes the text up to the next NUL and steps past it. A last field without its NUL runs to
    // the end of the log, and the position never passes that end.
    auto field = [&]() {
        std::size_t end = log.find('\0', at);
        if (end == std::string::npos) end = log.size();
        std::string text = log.substr(at, end - at);
        at = std::min(end + 1, log.size());
        return text;
    };
    while (at < log.size()) {
        std::size_t count = std::strtoul(field().c_str(), nullptr, 10);
        // A count that is zero or no number ends the reading, keeping the runs already read. In
        // "2\0co\0a.c\0" the count covers the program "co" and one argument.
        if (count == 0) break;
        ProgramRun run;
        run.program = field();
        for (std::size_t i = 1; i < count; ++i) run.arguments.push_back(field());
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace

Capture::Capture(const World& world) : directory_(world.drives.root() + "/" + OwnDirectory) {
    // Without this, finish() could read the records of an earlier capture in the same world. The
    // console file needs no such step, as opening it truncates it.
    std::remove((directory_ + "/programs").c_str());
    const char* preload = std::getenv("LD_PRELOAD");
    std::string library = QM_EXEC_LOG_LIBRARY;
    SetVariable(&savedVariables_, "LD_PRELOAD", preload && *preload ? library + ":" + preload : library);
    SetVariable(&savedVariables_, "QM_EXEC_LOG", directory_ + "/programs");
    SetVariable(&savedVariables_, "TMPDIR", world.drives.root() + "/tmp");
    // A sanitized runner would refuse a library loaded before its runtime.
    const char* asan = std::getenv("ASAN_OPTIONS");
    SetVariable(&savedVariables_, "ASAN_OPTIONS",
                std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0");
    // Text still buffered belongs to the output before the capture; unflushed, it would land in
    // the console file.
    std::fflush(stdout);
    savedOut_ = dup(1);
    int console = open((directory_ + "/console").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (console >= 0) {
        // The copy on descriptor 1 does not inherit close-on-exec, so started programs write to
        // the console file too, while the first descriptor is closed.
        dup2(console, 1);
        close(console);
    }
}

Capture::~Capture() {
    if (!finished_) finish();
}

Seen Capture::finish() {
    finished_ = true;
    // Pushes the last buffered text into the console file while descriptor 1 still points there;
    // it must come before the dup2() below.
    std::fflush(stdout);
    if (savedOut_ >= 0) {
        dup2(savedOut_, 1);
        close(savedOut_);
        savedOut_ = -1;
    }
    for (const auto& [name, value] : savedVariables_) {
        if (value.first) setenv(name.c_str(), value.second.c_str(), 1);
        else unsetenv(name.c_str());
    }
    savedVariables_.clear();
    Seen seen;
    seen.console = ReadBytes(directory_ + "/console");
    seen.viewerTexts = viewerTexts_;
    seen.programs = ReadProgramRuns(directory_ + "/programs");
    return seen;
}

// "sh -c ..." counts as a shell because "-c" is no absolute path, while "sh /usr/bin/ci" does not
// if that file starts with "#!". A script that cannot be read counts as a shell.
bool RanAShell(const ProgramRun& run) {
    static const std::set<std::string> shells = {"sh", "dash", "bash", "rbash", "zsh", "ksh", "mksh",
                                                  "busybox", "fish", "csh", "tcsh", "yash"};
    static const std::set<std::string> tools = {"ci", "co", "rlog", "rcsdiff", "rcsclean", "rcsmerge"};
    if (!shells.count(fs::path(run.program).filename().string())) return false;
    if (run.arguments.size() < 2) return true;
    const fs::path script = run.arguments[1];
    if (!script.is_absolute() || !tools.count(script.filename().string())) return true;
    return ReadBytes(script.string()).compare(0, 2, "#!") != 0;
}
