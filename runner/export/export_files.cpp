/*
 * Prepares, for each RCS file of an export, the master that cvs-fast-export will read.
 * PrepareMasters links the files whose keywords need no care and gathers the rest, which
 * CopyWithoutExpansion copies and sets to -ko in batches on several threads. The RCS files
 * themselves are only read. The entries' histories must be filled in beforehand, because the
 * keyword mode found there helps to decide between link and copy.
 */
#include "runner/export/export_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "runner/export/processes.h"
#include "runner/harbel/host_files.h"

namespace {

// The executable bits of the file: cvs-fast-export gives a file the mode
// 755 when its RCS file has them.
mode_t ExecutableBits(const std::string& hostPath) {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 ? (st.st_mode & 0111) : 0;
}

// Whether the file holds a "$" at all: without one no revision holds a
// keyword.
bool MayHoldKeyword(const std::string& hostPath) {
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    // A file that cannot be opened counts as holding a keyword: it then goes to the copying step,
    // whose failed read is reported under its name.
    if (!file) return true;
    char buffer[65536];
    bool found = false;
    std::size_t n;
    while (!found && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) found = std::memchr(buffer, '$', n) != nullptr;
    std::fclose(file);
    return found;
}

// Copies of the RCS files, each set to keep its keywords as stored
// ("rcs -ko" on the copies, many in one run), on as many threads as there
// are cores.
bool CopyWithoutExpansion(const ExportTools& tools, const std::vector<ExportEntry*>& entries, std::string* error) {
    constexpr std::size_t BatchFiles = 64;
    // Rounded up: 130 files make (130 + 63) / 64 = 3 batches, the last one of 2 files.
    const std::size_t batches = (entries.size() + BatchFiles - 1) / BatchFiles;
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    // Several threads may come here at once; the first failure is kept, with the first line of its
    // errors, and later ones are dropped.
    auto fail = [&](const ExportEntry& entry, const std::string& errors) {
        std::lock_guard<std::mutex> guard(lock);
        if (error->empty())
            *error = "cannot prepare " + entry.shown + " for cvs-fast-export" +
                     (errors.empty() ? "" : ": " + errors.substr(0, errors.find('\n')));
    };
    auto setKo = [&](const std::vector<const ExportEntry*>& some, std::string* errors) {
        ChildStart rcs;
        rcs.path = tools.rcs;
        rcs.args = {"rcs", "-q", "-ko", "-x,v"};
        for (const ExportEntry* entry : some) rcs.args.push_back(entry->master);
        std::string said, startError;
        return RunCapturing(rcs, &said, errors, &startError) == 0;
    };
    auto work = [&] {
        // The shared counter hands each batch to one thread. A stop leaves batches undone without
        // setting an error, so the caller has to ask StopAsked itself.
        for (std::size_t b; !StopAsked() && (b = next++) < batches;) {
            std::vector<const ExportEntry*> batch;
            for (std::size_t k = b * BatchFiles; k < std::min(entries.size(), (b + 1) * BatchFiles); ++k) {
                const ExportEntry& entry = *entries[k];
                std::string text;
                // The copy is the owner's to read and write, plus the original's executable bits:
                // 0755 becomes 0600 | 0111 = 0711.
                if (!ReadRegularFileText(entry.rcsHost, &text) || !WriteText(entry.master, text) ||
                    chmod(entry.master.c_str(), 0600 | ExecutableBits(entry.rcsHost)) != 0)
                    fail(entry, "");
                else
                    batch.push_back(&entry);
            }
            // One exit code covers the whole batch, so a failed batch is run again file by file to
            // find the names to report. Setting -ko a second time changes nothing.
            std::string errors;
            if (batch.empty() || setKo(batch, &errors)) continue;
            // Which one: each alone.
            for (const ExportEntry* entry : batch)
                if (!setKo({entry}, &errors)) fail(*entry, errors);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, Cores()); ++t) pool.emplace_back(work);
    for (std::thread& thread : pool) thread.join();
    // The error text doubles as the flag of failure, so it must be empty on entry.
    return error->empty();
}
}  // namespace

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows
    // in the stream's state.
    out.close();
    return static_cast<bool>(out);
}

bool PrepareMasters(const ExportTools& tools, std::vector<ExportEntry>* entries, std::string* error) {
    std::vector<ExportEntry*> toCopy;
    for (ExportEntry& entry : *entries) {
        if (entry.history.expansion == "b" || entry.history.expansion == "o" || !MayHoldKeyword(entry.rcsHost)) {
            if (symlink(entry.rcsHost.c_str(), entry.master.c_str()) != 0) {
                *error = "cannot give " + entry.shown + " to cvs-fast-export: " + std::strerror(errno);
                return false;
            }
        } else {
            // These point into the caller's vector, which must not grow or shrink until the copies
            // are done.
            toCopy.push_back(&entry);
        }
    }
    return CopyWithoutExpansion(tools, toCopy, error);
}
