// The exporter to Git under faults, run as the runner runs it: a target
// on a disk that fills up, a conversion whose text is wrong, a stop in the
// middle, a workshop left by an exporter that was killed. Each leaves
// nothing at the target and nothing half made beside it, and says so.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "runner/shared/export_job.h"
#include "tests/support/fault_world.h"
#include "tests/support/mounts.h"

namespace fs = std::filesystem;

namespace {

struct Exported {
    int status = -1;  // the exporter's exit code
    std::string console;
    bool told = false;  // it left a whole result
    ExportResult result;
};

// The project's RCS files, as the program names them in a job.
ExportJob JobFor(const FaultWorld& world, const std::string& target) {
    ExportJob job;
    job.target = target;
    job.rcsDir = "C:\\tools\\rcs";
    job.workDir = "C:\\tools\\work";
    job.user = "tester";
    for (const auto& entry : fs::directory_iterator(world.rcsDir()))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            job.files.push_back({entry.path().filename().string(), false});
    return job;
}

// A directory of programs put before the others on PATH.
std::string Programs(const FaultWorld& world, const std::string& name, const std::string& script) {
    const std::string bin = world.drives.root() + "/bin";
    fs::create_directories(bin);
    std::ofstream(bin + "/" + name) << "#!/bin/sh\n" << script << "\n";
    chmod((bin + "/" + name).c_str(), 0755);
    return bin;
}

// Runs the exporter on the job in a directory of its own, as harbel runs
// its tool; during() gets its process id while it runs.
Exported Export(const FaultWorld& world, const ExportJob& job, const std::string& morePath = "",
                std::function<void(pid_t)> during = nullptr) {
    const std::string jobs = world.drives.root() + "/jobs";
    fs::create_directories(jobs);
    fs::remove(jobs + "/" + ExportResultName);
    std::ofstream(jobs + "/" + ExportJobName, std::ios::binary) << EncodeExportJob(job);
    const std::string console = jobs + "/console";
    const std::string exporter = ProgramDirectory() + "/" + ExporterName;
    const std::string path = morePath.empty() ? std::getenv("PATH") : morePath + ":" + std::getenv("PATH");
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        const int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        if (chdir(jobs.c_str()) != 0) _exit(126);
        setenv("PATH", path.c_str(), 1);
        execl(exporter.c_str(), ExporterName, ExportJobName, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (during) during(child);
    Exported exported;
    const int status = WaitForChild(child);
    exported.status = status < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    exported.console = ReadHostFile(console);
    exported.told = DecodeExportResult(ReadHostFile(jobs + "/" + ExportResultName), &exported.result);
    return exported;
}

// The entries of a directory by name.
std::vector<std::string> Entries(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ExportFaults, ATargetOnADiskThatFillsUpGetsNothingAndTheDiskItsRoomBack) {
    REQUIRE_PRIVATE_MOUNTS();
    FaultWorld world;
    // Revisions that do not compress, more than the disk has room for.
    std::string noise;
    unsigned state = 12345;
    for (int i = 0; i < 300000; ++i) {
        state = state * 1103515245u + 12345u;
        noise += static_cast<char>('a' + (state >> 16) % 26);
    }
    std::ofstream(world.workDir() + "/big.txt") << noise;
    ASSERT_EQ(std::system(("cd '" + world.workDir() + "' && ci -q -u -t-big -mbig big.txt ../rcs/big.txt,v").c_str()), 0);
    SmallDisk disk(world.home() + "/exports", 256 * 1024);
    ASSERT_TRUE(disk.ok());
    const std::size_t room = disk.room();
    const Tree before = TreeOf(world.home() + "/tools");
    const Exported exported = Export(world, JobFor(world, "C:\\exports\\tools-git"));
    EXPECT_EQ(exported.status, 1) << exported.console;
    ASSERT_TRUE(exported.told);
    EXPECT_EQ(exported.result.status, ExportStatus::Failed);
    EXPECT_NE(exported.result.summary.find("git fast-import failed"), std::string::npos) << exported.result.summary;
    EXPECT_NE(exported.console.find("Nothing was made at the target."), std::string::npos);
    EXPECT_EQ(Entries(world.home() + "/exports"), std::vector<std::string>{}) << "a half repository was left";
    EXPECT_EQ(disk.room(), room);
    EXPECT_EQ(Changes(before, TreeOf(world.home() + "/tools")), "");
}

TEST(ExportFaults, AConversionThatLosesARevisionsTextFailsAndListsTheDifference) {
    FaultWorld world;
    fs::create_directories(world.home() + "/exports");
    // cvs-fast-export as it is, but for one changed byte in what it writes.
    const std::string bin = Programs(world, "cvs-fast-export",
                                     "/usr/bin/cvs-fast-export \"$@\" | sed 's/^two$/twx/'");
    const Exported exported = Export(world, JobFor(world, "C:\\exports\\tools-git"), bin);
    EXPECT_EQ(exported.status, 1) << exported.console;
    ASSERT_TRUE(exported.told);
    EXPECT_EQ(exported.result.status, ExportStatus::Failed);
    EXPECT_NE(exported.console.find(": 1 difference"), std::string::npos) << exported.console;
    EXPECT_NE(exported.console.find("  a.c 1.2: the text in Git differs from the revision's"), std::string::npos)
        << exported.console;
    EXPECT_EQ(Entries(world.home() + "/exports"), std::vector<std::string>{});
}

TEST(ExportFaults, AStopInTheMiddleLeavesNothingAndReachesTheTools) {
    FaultWorld world;
    fs::create_directories(world.home() + "/exports");
    const std::string tmp = world.drives.root() + "/tmp";
    fs::create_directories(tmp);
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    const std::string marker = world.drives.root() + "/converting";
    // A conversion that never ends, once the workshop is there.
    const std::string bin = Programs(world, "cvs-fast-export", "touch '" + marker + "'\nexec sleep 60");
    std::string seenDuring;
    const auto started = std::chrono::steady_clock::now();
    const Exported exported = Export(world, JobFor(world, "C:\\exports\\tools-git"), bin, [&](pid_t exporter) {
        while (!fs::exists(marker) && std::chrono::steady_clock::now() - started < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (const std::string& name : Entries(world.home() + "/exports")) seenDuring += name;
        // The exporter alone: it passes the stop on to what it started.
        kill(exporter, SIGTERM);
    });
    if (oldTmp) setenv("TMPDIR", savedTmp.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_EQ(exported.status, 128 + SIGTERM) << exported.console;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "the tool was not stopped";
    EXPECT_EQ(seenDuring.rfind(".tools-git.export-", 0), 0u) << "built beside the target";
    ASSERT_TRUE(exported.told);
    EXPECT_EQ(exported.result.status, ExportStatus::Stopped);
    EXPECT_NE(exported.console.find("The export was stopped; nothing was made at the target."), std::string::npos);
    EXPECT_EQ(Entries(world.home() + "/exports"), std::vector<std::string>{});
    EXPECT_EQ(Entries(tmp), std::vector<std::string>{}) << "the private directory was left";
}

TEST(ExportFaults, AWorkshopOfAKilledExporterGoesAtTheNextExportOneStillHeldStays) {
    FaultWorld world;
    const std::string exports = world.home() + "/exports";
    const std::string abandoned = exports + "/.tools-git.export-AbC123";
    const std::string held = exports + "/.tools-git.export-Held99";
    const std::string other = exports + "/.other.export-AbC123";
    for (const std::string& directory : {abandoned, held, other}) {
        fs::create_directories(directory + "/.git/objects");
        chmod(directory.c_str(), 0700);
        std::ofstream(directory + "/.git/objects/pack") << "half\n";
        // Older than a workshop that may still be about to be locked.
        const auto old = fs::last_write_time(directory) - std::chrono::minutes(5);
        fs::last_write_time(directory, old);
    }
    const int lock = open(held.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const Exported exported = Export(world, JobFor(world, "C:\\exports\\tools-git"));
    close(lock);
    EXPECT_EQ(exported.status, 0) << exported.console;
    EXPECT_EQ(Entries(exports), (std::vector<std::string>{".other.export-AbC123", ".tools-git.export-Held99", "tools-git"}));
}

}  // namespace
