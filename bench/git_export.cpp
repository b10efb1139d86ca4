// Export to Git against its floor, in one run: a project of 1,000 RCS files
// of 20 revisions each (three authors, commits of ten files, a branch on a
// hundred files, two tags on all, a keyword in every tenth file), made by
// GNU RCS; the whole export (harbel-export as the runner runs it, with its
// verification of all 20,000 revisions) beside `cvs-fast-export | git
// fast-import` alone over the same files. Both run on two cores, as on a
// small machine; rounds alternate, medians are printed.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/figures.h"
#include "platform/kernel.h"
#include "runner/shared/export_job.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Files = 1000;
constexpr int Revisions = 20;
// With 1000 files this makes 100 groups, so each revision number stands for 100 commits.
constexpr int FilesPerCommit = 10;
constexpr int BranchedFiles = 100;
constexpr int Rounds = 3;
constexpr int Cores = 2;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }


// True only when the shell exits with status 0; for a pipeline that is the status of its last
// command.
bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string FileName(int f) {
    char name[32];
    std::snprintf(name, sizeof name, "f%04d.c", f);
    return name;
}

// One file's history as a script for GNU RCS: the trunk's revisions, each
// in the commit of its group of ten, then a branch for the first hundred.
std::string HistoryScript(int f) {
    const std::string name = FileName(f);
    const char* authors[] = {"ann", "bob", "cy"};
    std::ostringstream script;
    // The first command that fails ends the script with its failure status, which is how
    // MakeProject learns of it.
    script << "set -e\n";
    const int group = f / FilesPerCommit;
    for (int r = 1; r <= Revisions; ++r) {
        // Each revision number spans 100 hours, one hour to a group, and the files of a group lie
        // one second apart. For f = 23 and r = 2 the group is 2, so the offset is (2 * 100 + 2) *
        // 3600 + 3 = 727203 seconds. Close dates, the same author and the same message are what
        // let the ten files be gathered into one commit.
        const long date = 1500000000L + (static_cast<long>(r) * (Files / FilesPerCommit) + group) * 3600 + f % FilesPerCommit;
        // printf repeats its format for each argument, so every quoted argument becomes a line of
        // its own: revision r holds r numbered lines, after the keyword line where there is one.
        script << "printf '%s\\n' " << (f % 10 == 0 ? "'$Id$' " : "");
        for (int line = 1; line <= r; ++line) script << "'line " << line << " of " << name << "' ";
        script << "> " << name << "\n";
        // -l keeps the file locked and in place for the next check-in, and -t- supplies the
        // description at the first one, where ci would otherwise ask for it. The author turns with
        // group and revision: group 2 at r = 2 gives (2 + 2) % 3 = 1, bob.
        script << "ci -q -l -f " << (r == 1 ? "-t-" + name + " " : "") << "-w" << authors[(group + r) % 3]
               << " -d\"$(date -u -d @" << date << " '+%Y-%m-%d %H:%M:%S')Z\" '-mchange " << r << " of group " << group
               << "' " << name << " RCS/" << name << ",v\n";
    }
    script << "rcs -q -nREL1:1.5 -nREL2:1.15 RCS/" << name << ",v\n";
    if (f < BranchedFiles) {
        // The trunk's lock is given up and the working file removed first, so that co can lock
        // 1.10 and write it out without meeting a writable copy.
        script << "rcs -q -u RCS/" << name << ",v\nrm -f " << name << "\nco -q -l1.10 RCS/" << name << ",v\n";
        for (int b = 1; b <= 2; ++b) {
            // Branched files are in groups 0 to 9, so their 1.10 falls in hours 1000 to 1009 and
            // their 1.11 from hour 1100 on. Hours 1051 and 1052 put the branch between the two.
            // The group is left out here and in the message, so each branch commit spans all
            // hundred files.
            const long date = 1500000000L + (10L * (Files / FilesPerCommit) + 50 + b) * 3600 + f % FilesPerCommit;
            script << "echo 'feature " << b << "' >> " << name << "\n";
            // Only the first check-in names the branch; the second follows from the revision that
            // -l left locked, giving 1.10.1.2.
            script << "ci -q -l -f " << (b == 1 ? "-r1.10.1 " : "") << "-wann -d\"$(date -u -d @" << date
                   << " '+%Y-%m-%d %H:%M:%S')Z\" '-mfeature " << b << "' " << name << " RCS/" << name << ",v\n";
        }
        script << "rcs -q -nfeature:1.10.1 RCS/" << name << ",v\n";
    }
    script << "rcs -q -u RCS/" << name << ",v\nrm -f " << name << "\n";
    return script.str();
}

// Worker threads draw file numbers from one shared counter, so each file is made by exactly one of
// them. Scripts and their output are named by file number, which keeps the workers apart in the
// one directory.
bool MakeProject(const std::string& work) {
    fs::create_directories(work + "/RCS");
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    auto make = [&] {
        // ok is tested before a number is drawn, so after a failure the other workers finish their
        // current file and stop.
        for (int f; ok && (f = next++) < Files;) {
            const std::string script = work + "/make-" + std::to_string(f) + ".sh";
            std::ofstream(script) << HistoryScript(f);
            if (!Shell("cd '" + work + "' && sh '" + script + "' > '" + script + ".out' 2>&1")) {
                // exchange returns the old value, so only the first worker to fail prints its
                // script's output.
                if (ok.exchange(false)) Shell("cat '" + script + ".out' >&2");
                continue;
            }
            fs::remove(script);
            fs::remove(script + ".out");
        }
    };
    std::vector<std::thread> pool;
    // hardware_concurrency may return 0 when the count is unknown; two workers are the least.
    for (unsigned t = 0; t < std::max(2u, std::thread::hardware_concurrency()); ++t) pool.emplace_back(make);
    for (std::thread& thread : pool) thread.join();
    return ok;
}

// The benchmark and what it starts run on two cores.
void UseCores(int count) {
    cpu_set_t all, chosen;
    CPU_ZERO(&chosen);
    // The cores are chosen from those the process is already allowed, and child processes inherit
    // the choice. If the set can't be read, the affinity is left as it is.
    if (sched_getaffinity(0, sizeof all, &all) != 0) return;
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    sched_setaffinity(0, sizeof chosen, &chosen);
}

// Gives the seconds of one import into a fresh repository, or -1 when it fails. Creating and
// removing the repository stay outside the measured time.
double Floor(const std::string& root, int round) {
    const std::string repository = root + "/floor-" + std::to_string(round);
    Shell("git init -q " + repository);
    const Clock::time_point start = Clock::now();
    const bool ok = Shell("cd '" + root + "/project' && ls RCS/*,v | cvs-fast-export 2>/dev/null | git -C '" +
                          repository + "' fast-import --quiet");
    const double seconds = Seconds(start);
    fs::remove_all(repository);
    return ok ? seconds : -1;
}

// The whole export; the verification's own time from its console line.
double Export(const std::string& root, int round, double* verification) {
    const std::string jobs = root + "/jobs";
    fs::create_directories(jobs);
    ExportJob job;
    // C: lies in the benchmark's home, so this is home/exports/round-N, removed again below once
    // the time is taken.
    job.target = "C:\\exports\\round-" + std::to_string(round);
    job.rcsDir = "C:\\project\\RCS";
    job.workDir = "C:\\project";
    job.user = "ann";
    for (int f = 0; f < Files; ++f) job.files.push_back({FileName(f) + ",v", false});
    job.authors = {{"ann", "Ann Smith <ann@example.org>"}, {"bob", "Bob Jones <bob@example.org>"}};
    std::ofstream(jobs + "/" + ExportJobName, std::ios::binary) << EncodeExportJob(job);
    // A result left by the round before must not be there when the exporter starts.
    fs::remove(jobs + "/" + ExportResultName);
    const Clock::time_point start = Clock::now();
    const bool ok = Shell("cd '" + jobs + "' && '" + ProgramDirectory() + "/" + ExporterName + "' " + ExportJobName +
                          " > console 2>&1");
    const double seconds = Seconds(start);
    std::ifstream in(jobs + "/console");
    std::string line;
    *verification = -1;
    while (std::getline(in, line)) {
        if (line.rfind("Verified ", 0) != 0 || line.find(": all equal (") == std::string::npos) continue;
        *verification = std::atof(line.c_str() + line.rfind('(') + 1);
    }
    fs::remove_all(root + "/home/exports/round-" + std::to_string(round));
    // A run that printed no verification line counts as failed even if its exit status was 0,
    // since its figures could not be split.
    if (!ok || *verification < 0) {
        std::fprintf(stderr, "bench_git_export: the export failed; its console:\n");
        Shell("cat '" + jobs + "/console' >&2");
        return -1;
    }
    return seconds;
}

}  // namespace

// With a directory, the project is made there once and kept for the next run.
int main(int argc, char** argv) {
    for (const char* program : {"cvs-fast-export", "git", "ci"})
        if (!ProgramOnPath(program)) {
            bench::Note("(git_export: not measured, " + std::string(program) + " is not installed)");
            // A missing program is no failure: the benchmark notes it and ends with success.
            return 0;
        }
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/bench-git-export-XXXXXX";
    const bool kept = argc > 1;
    if (!kept && !mkdtemp(pattern)) return 1;
    const std::string root = kept ? fs::absolute(argv[1]).string() : pattern;
    auto cleanUp = [&] {
        if (!kept) fs::remove_all(root);
    };
    // C: is the benchmark's own home; the exporter reads the drives from it.
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("TMPDIR", root.c_str(), 1);
    fs::create_directories(root + "/home/exports");
    // The link is made only after MakeProject succeeds, so its presence marks a finished project.
    // It also lets Floor reach the same files that the exporter sees as C:\project.
    if (!fs::exists(root + "/project")) {
        const Clock::time_point making = Clock::now();
        if (!MakeProject(root + "/home/project")) {
            std::fprintf(stderr, "bench_git_export: GNU RCS could not make the project\n");
            cleanUp();
            return 1;
        }
        fs::create_symlink(root + "/home/project", root + "/project");
        char made[96];
        std::snprintf(made, sizeof made, "(git_export: the project made by GNU RCS in %.1f s)", Seconds(making));
        bench::Note(made);
    }
    // Set only now, so that making the project can use all the cores while both sides of the
    // comparison get two.
    UseCores(Cores);
    bench::Rounds floors, exports, verifications, unverified;
    for (int round = 0; round < Rounds; ++round) {
        const double floor = Floor(root, round);
        double verification = -1;
        const double whole = Export(root, round, &verification);
        // One failed side ends the benchmark without printing figures, so the medians only ever
        // cover complete rounds.
        if (floor < 0 || whole < 0) {
            cleanUp();
            return 1;
        }
        floors.add(floor);
        exports.add(whole);
        verifications.add(verification);
        // Subtracted within each round, so the figure printed is the median of the differences,
        // not the difference of two medians.
        unverified.add(whole - verification);
    }
    const char* floorName = "cvs-fast-export | git fast-import";
    bench::Print("git_export: the whole export, verified", exports, floors, floorName, "s");
    bench::Print("git_export: its verification of 20,000 revisions", verifications, floors, floorName, "s");
    bench::Print("git_export: without verification (target 1.3x)", unverified, floors, floorName, "s");
    cleanUp();
    return 0;
}
