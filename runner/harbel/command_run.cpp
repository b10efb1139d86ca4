#include "runner/harbel/command_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/kernel.h"
#include "runner/harbel/host_files.h"
#include "runner/harbel/keyword_paths.h"
#include "runner/harbel/lock_notice.h"
#include "runner/harbel/lock_questions.h"
#include "runner/harbel/path_filter.h"
#include "runner/harbel/signals.h"
#include "runner/harbel/timestamps.h"
#include "runner/harbel/tool_process.h"
#include "runner/harbel/trace.h"

// One run of the tool over one batch of files.
struct ToolRun {
    ToolRun(const std::vector<PathShown>& replacements, const std::string& toolName)
        : consoleFilter(replacements), outputFilter(replacements), errorsFilter(replacements), words(toolName) {}

    Batch batch;
    ToolProcess process;
    PathFilter consoleFilter;
    PathFilter outputFilter;
    PathFilter errorsFilter;
    ToolWords words;  // what it said on the console
    bool consoleOpen = true;
    bool outputOpen = false;
    bool errorsOpen = false;
    bool reaped = false;
    int waitStatus = 0;
    // Readable once the tool has ended: its end wakes the wait at once
    // rather than at the next tick (the pipes close a moment before the
    // tool can be reaped).
    Descriptor end;
    // The files as they were before the run, for the time-stamp rule and
    // the keywords of working files written through a link.
    std::vector<FileState> rcsBefore;
    std::vector<FileState> workingBefore;
    // With prepared answers: the tool's questions, and the end of its
    // standard input that harbel answers on (a socket, which a tool gone
    // early cannot turn into a signal).
    std::unique_ptr<LockQuestions> questions;
    const AgreedBreak* agreed = nullptr;
    Descriptor answerTo;
    std::string answerPending;
    bool answered = false;
};

namespace {

// Keys for a terminal that no window will ever give any: end of input, so
// that a tool asking a question takes its default as it does without a
// terminal.
constexpr char EndOfInput = '\x04';
constexpr std::size_t EndOfInputSupply = 256;
constexpr int ReadyPasses = 64;

std::vector<PathShown> Replacements(const Plan& plan) {
    std::vector<PathShown> replacements;
    for (const ShownDirectory& each : plan.shown) replacements.push_back({each.given, each.shown, each.keyword});
    return replacements;
}

// Whether the files of the run must be looked at before and after it.
bool FilesFollowed(const Plan& plan) {
    if (plan.timeRule != TimeRule::None) return true;
    if (!plan.writesWorkingFiles) return false;
    for (const PlannedFile& file : plan.files)
        if (file.throughLink) return true;
    return false;
}

std::string DosNameOf(const std::string& hostPath) {
    std::string dos = HostToDosPath(hostPath);
    return dos.empty() ? hostPath : dos;
}

// What goes to OUT; after a failed write the rest is dropped (OUT is
// removed at the end), and the tool is never held up by it.
void WriteOutput(CommandRun& run, const std::string& text) {
    if (run.outputError || text.empty()) return;
    if (WriteAll(run.outputFile, text)) return;
    run.outputError = errno;
    run.host.write("harbel: cannot write " + run.outputName + ": " + std::strerror(run.outputError) + "\n");
    Fail(run, ExitBadInput);
}

// What goes to the errors file; a failed write is said and drops the rest,
// as for OUT.
void WriteErrors(CommandRun& run, const std::string& text) {
    if (run.errorsFile < 0 || text.empty()) return;
    if (WriteAll(run.errorsFile, text)) return;
    run.host.write("harbel: cannot write " + run.errorsName + ": " + std::strerror(errno) + "\n");
    close(run.errorsFile);
    run.errorsFile = -1;
    unlink(run.errorsHost.c_str());
    Fail(run, ExitBadInput);
}

void FeedEndOfInput(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const std::string supply(EndOfInputSupply, EndOfInput);
    (void)!write(fd, supply.data(), supply.size());
}

std::vector<int> Descriptors(const CommandRun& run, const ToolRun& tool) {
    std::vector<int> fds = {tool.process.console.get(), run.signalFd};
    if (tool.process.output.get() >= 0) fds.push_back(tool.process.output.get());
    if (tool.process.errors.get() >= 0) fds.push_back(tool.process.errors.get());
    if (tool.end.valid()) fds.push_back(tool.end.get());
    return fds;
}

// Gives the tool what it can take of the answer now; the rest at the next
// look. Its input ends once the whole answer is there.
void SendAnswer(ToolRun& tool) {
    if (!tool.answerTo.valid() || !tool.answered) return;
    while (!tool.answerPending.empty()) {
        const ssize_t n = send(tool.answerTo.get(), tool.answerPending.data(), tool.answerPending.size(),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        if (n < 0) break;  // the tool has gone
        tool.answerPending.erase(0, static_cast<std::size_t>(n));
    }
    tool.answerTo.reset();
}

// The console's text with the tool's questions answered and taken out.
std::string Answering(ToolRun& tool, const std::string& text, bool atEnd) {
    if (!tool.questions) return text;
    std::string answer;
    std::string shown = tool.questions->feed(text, &answer);
    if (atEnd) shown += tool.questions->flush();
    if (!answer.empty()) {
        tool.answerPending += answer;
        tool.answered = true;
        SendAnswer(tool);
    }
    return shown;
}

bool OnReadable(CommandRun& run, ToolRun& tool, int fd) {
    if (fd == tool.end.get()) return false;
    if (fd == run.signalFd) {
        if (int s = TakeSignal(fd)) run.stopSignal = s;
        return true;
    }
    char buffer[8192];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    const bool isConsole = fd == tool.process.console.get();
    const bool isErrors = fd == tool.process.errors.get();
    PathFilter& filter = isConsole ? tool.consoleFilter : isErrors ? tool.errorsFilter : tool.outputFilter;
    std::string shown = n > 0 ? filter.feed(std::string(buffer, static_cast<std::size_t>(n))) : filter.flush();
    if (isConsole) shown = Answering(tool, shown, n <= 0);
    if (isConsole || isErrors) {
        run.host.write(shown);
        tool.words.feed(shown);
        if (isErrors) WriteErrors(run, shown);
    } else
        WriteOutput(run, shown);
    if (n > 0) return true;
    // End of file, or EIO from a terminal whose tool has gone.
    (isConsole ? tool.consoleOpen : isErrors ? tool.errorsOpen : tool.outputOpen) = false;
    return false;
}

bool RunOver(CommandRun& run, ToolRun& tool) {
    if (run.stopSignal) return true;
    SendAnswer(tool);
    if (run.keyboardNeverComes && KeyboardDescriptor(run) >= 0 && tool.consoleOpen)
        FeedEndOfInput(tool.process.console.get());
    if (tool.consoleOpen || tool.outputOpen || tool.errorsOpen) return false;
    if (!tool.reaped) {
        pid_t r = waitpid(tool.process.pid, &tool.waitStatus, WNOHANG);
        if (r == tool.process.pid || (r < 0 && errno == ECHILD)) tool.reaped = true;
    }
    return tool.reaped;
}

// Starts the batch's run; false (after saying why) when the tool cannot
// be started.
bool StartBatch(CommandRun& run, const Batch& batch) {
    if (run.outcomes.size() != run.plan.files.size()) run.outcomes.resize(run.plan.files.size());
    auto tool = std::make_unique<ToolRun>(Replacements(run.plan), RcsToolName(run.plan.tool));
    tool->batch = batch;
    if (FilesFollowed(run.plan)) {
        for (std::size_t i = batch.first; i < batch.first + batch.second; ++i) {
            tool->rcsBefore.push_back(StateOf(run.plan.files[i].rcsHost));
            tool->workingBefore.push_back(StateOf(run.plan.files[i].workingHost));
        }
    }
    ToolStart start;
    start.path = run.plan.toolPath;
    start.args = RunArguments(run.plan, batch);
    start.pseudoTerminal = run.pseudoTerminal;
    start.keyboardInput = run.keyboardInput;
    start.stdoutToPipe = run.outputFile >= 0;
    start.stderrToPipe = run.errorsFile >= 0;
    int stdinFd = -1;
    if (run.plan.answered) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            run.notRunReason = std::string("cannot prepare the answers: ") + std::strerror(errno);
            run.host.write("harbel: " + run.notRunReason + "\n");
            Fail(run, ExitBadInput);
            return false;
        }
        stdinFd = ends[0];
        tool->answerTo.reset(ends[1]);
        tool->agreed = batch.second == 1 ? AgreedBreakFor(run.plan, run.plan.files[batch.first]) : nullptr;
        tool->questions = std::make_unique<LockQuestions>(tool->agreed, run.plan.answers.reason);
    } else if (!run.plan.stdinHost.empty()) {
        // Any kind of file may feed the tool; the open itself must not block.
        std::string reason;
        stdinFd = OpenWithoutBlocking(run.plan.stdinHost, O_RDONLY, false, &reason);
        if (stdinFd < 0) {
            run.notRunReason = "cannot read the input " + run.plan.stdinHost + ": " + reason;
            run.host.write("harbel: " + run.notRunReason + "\n");
            Fail(run, ExitBadInput);
            return false;
        }
    }
    start.stdinFd = stdinFd;
    std::string error;
    ForwardSignals();
    bool started = StartTool(start, &tool->process, &error);
    if (stdinFd >= 0) close(stdinFd);
    if (!started) {
        ExitOnSignal(run.signalFd);
        run.notRunReason = error;
        run.host.write("harbel: " + error + "\n");
        Fail(run, ExitToolNotFound);
        return false;
    }
    Trace("tool started");
    tool->outputOpen = tool->process.output.get() >= 0;
    tool->errorsOpen = tool->process.errors.get() >= 0;
    tool->end.reset(static_cast<int>(syscall(SYS_pidfd_open, tool->process.pid, 0)));
    run.current = std::move(tool);
    run.host.keyboardTo(KeyboardDescriptor(run));
    return true;
}

// The RCS file as the tool's output shows it.
std::string ShownPath(const Plan& plan, const PlannedFile& file) {
    PathFilter filter(Replacements(plan));
    std::string shown = filter.feed(file.argument);
    return shown + filter.flush();
}

std::string BaseName(const std::string& hostPath) { return hostPath.substr(hostPath.rfind('/') + 1); }

// Why the tool did not do a file of the run.
std::string ReasonNotDone(const CommandRun& run, const ToolRun& tool, const PlannedFile& file, int code) {
    std::string reason = ToolReason(tool.words, ShownPath(run.plan, file), BaseName(file.workingHost),
                                    tool.batch.second == 1);
    if (!reason.empty()) return reason;
    const std::string name = RcsToolName(run.plan.tool);
    if (run.stopSignal) return "the command was stopped before " + name + " had done it";
    return name + " did not do it (exit status " + std::to_string(code) + ")";
}

// A run that the tool gave up part way: the files after the last one it
// did run again, the first of them (where it stopped) alone. Gives the
// index in the batch from which the files run again (its size: none).
std::size_t RunRestAgain(CommandRun& run, const ToolRun& tool, const std::vector<bool>& did) {
    const Batch& batch = tool.batch;
    std::size_t from = 0;
    for (std::size_t k = 0; k < batch.second; ++k)
        if (did[k]) from = k + 1;
    if (from >= batch.second) return batch.second;
    std::vector<Batch> again = {{batch.first + from, 1}};
    if (from + 1 < batch.second) again.emplace_back(batch.first + from + 1, batch.second - from - 1);
    run.batches.insert(run.batches.begin() + static_cast<std::ptrdiff_t>(run.nextBatch), again.begin(), again.end());
    run.host.write("harbel: " + RcsToolName(run.plan.tool) +
                   " stopped before the end of its files; those it did not reach run again\n");
    return from;
}

// A tool that broke the lock without telling its holder (it has no mailer)
// leaves the telling to the runner.
void TellTheHolder(CommandRun& run, const ToolRun& tool) {
    if (!tool.questions->holderNotTold()) return;
    const PlannedFile& file = run.plan.files[tool.batch.first];
    std::string why;
    if (SendBrokenLockNotice(*tool.agreed, file.rcsHost, run.plan.answers.reason, &why))
        run.host.write("harbel: " + tool.agreed->holder + " was sent the reason by mail\n");
    else
        run.host.write("harbel: " + tool.agreed->holder + " could not be sent the reason: " + why + "\n");
}

void FinishBatch(CommandRun& run, bool windowStayed) {
    Trace("tool ended");
    ToolRun& tool = *run.current;
    tool.end.reset();
    run.host.keyboardTo(-1);
    if (int s = TakeSignal(run.signalFd)) run.stopSignal = s;
    if (!windowStayed && !run.stopSignal) run.stopSignal = SIGHUP;
    int code;
    if (run.stopSignal && !tool.reaped) {
        StopTool(&tool.process, run.stopSignal);
        code = 128 + run.stopSignal;
    } else {
        tool.process.console.reset();
        tool.process.output.reset();
        tool.process.errors.reset();
        code = ExitCodeOf(tool.waitStatus);
    }
    if (!run.stopSignal) ExitOnSignal(run.signalFd);
    tool.words.finish();
    // rcsdiff gives the 1 of differences found also when it gives up at a
    // damaged file ("rcsdiff aborted"), leaving the files after it
    // uncompared: that is trouble, as its 2 is.
    if (code == DifferencesFound && run.plan.differencesAreResult && tool.words.aborted()) code = DifferencesFound + 1;
    if (tool.questions && tool.questions->broke() && code == 0) TellTheHolder(run, tool);
    const bool succeeded = code == 0 || (code == DifferencesFound && run.plan.differencesAreResult);
    if (code == DifferencesFound && run.plan.differencesAreResult)
        run.differences = true;
    else
        Fail(run, code);
    // A run that succeeded did every file; one that failed (or was stopped)
    // did those whose files show it.
    const Batch& batch = tool.batch;
    std::vector<bool> did(batch.second, succeeded);
    if (FilesFollowed(run.plan)) {
        std::vector<TimeNotSet> notSet;
        for (std::size_t k = 0; k < batch.second; ++k) {
            const PlannedFile& file = run.plan.files[batch.first + k];
            const FileState rcsAfter = StateOf(file.rcsHost);
            const FileState workingAfter = StateOf(file.workingHost);
            if (file.throughLink && run.plan.writesWorkingFiles && Written(tool.workingBefore[k], workingAfter)) {
                const std::string directory = file.hostPath.substr(0, file.hostPath.rfind('/') + 1);
                const std::string link = file.argument.substr(0, file.argument.rfind('/') + 1);
                std::string error;
                if (!PutHostPathInKeywords(file.workingHost, link, directory, &error)) {
                    run.host.write("harbel: cannot put the path of " + file.dosPath + " into the keywords of " +
                                   DosNameOf(file.workingHost) + ": " + error + "\n");
                    Fail(run, ExitNotBroughtInStep);
                }
            }
            if (run.plan.timeRule == TimeRule::None) continue;
            did[k] = succeeded ||
                     FileDone(run.plan.timeRule, tool.rcsBefore[k], rcsAfter, tool.workingBefore[k], workingAfter);
            if (did[k])
                ApplyTimeRule(run.plan.timeRule, file.workingHost, file.rcsHost, tool.rcsBefore[k], rcsAfter,
                              &notSet);
        }
        for (const TimeNotSet& entry : notSet) {
            if (entry.link) {
                run.host.write("harbel: " + DosNameOf(entry.hostPath) + " is a link: its time is left as it is\n");
                continue;
            }
            run.host.write("harbel: cannot set the time of " + DosNameOf(entry.hostPath) + ": " +
                           std::strerror(entry.error) + "\n");
            Fail(run, ExitNotBroughtInStep);
        }
    }
    // Given up part way: at a fatal complaint ("co aborted"), or killed by
    // a signal that was not ours.
    const bool gaveUp = !succeeded && !run.stopSignal &&
                        (tool.words.aborted() || (tool.reaped && WIFSIGNALED(tool.waitStatus)));
    const std::size_t again = gaveUp && batch.second > 1 ? RunRestAgain(run, tool, did) : batch.second;
    for (std::size_t k = 0; k < again; ++k) {
        const PlannedFile& file = run.plan.files[batch.first + k];
        FileOutcome& outcome = run.outcomes[batch.first + k];
        outcome.result = did[k] ? FileResult::Done : FileResult::NotDone;
        outcome.reason = did[k] ? "" : ReasonNotDone(run, tool, file, code);
    }
    run.current.reset();
}

}  // namespace

CommandRun::CommandRun() = default;
CommandRun::~CommandRun() = default;

void Fail(CommandRun& run, int code) {
    if (run.status == 0) run.status = code;
}

int ExitCode(const CommandRun& run) {
    if (run.status != 0) return run.status;
    return run.differences ? DifferencesFound : 0;
}

int KeyboardDescriptor(const CommandRun& run) {
    return run.current && run.keyboardInput && run.pseudoTerminal ? run.current->process.console.get() : -1;
}

std::vector<NotDoneFile> NotDoneFiles(const CommandRun& run) {
    std::vector<NotDoneFile> files;
    for (const RefusedFile& refused : run.plan.refused) files.push_back({refused.dosPath, refused.reason});
    for (std::size_t i = 0; i < run.plan.files.size(); ++i) {
        const FileOutcome outcome = i < run.outcomes.size() ? run.outcomes[i] : FileOutcome{};
        if (outcome.result == FileResult::Done) continue;
        std::string reason = outcome.reason;
        if (outcome.result == FileResult::NotRun)
            reason = run.stopSignal ? "the command was stopped before it got to this file"
                     : run.notRunReason.empty() ? "not run" : run.notRunReason;
        files.push_back({run.plan.files[i].dosPath, reason});
    }
    // A command that ran nothing, and names no file it could have run.
    if (files.empty() && !run.notRunReason.empty() && run.outcomes.empty()) files.push_back({"", run.notRunReason});
    return files;
}

void NotDone(CommandRun& run, const std::string& reason) {
    for (FileOutcome& outcome : run.outcomes)
        if (outcome.result == FileResult::Done) outcome = {FileResult::NotDone, reason};
}

bool Advance(CommandRun& run, bool wait, int wakeFd) {
    for (;;) {
        if (!run.current) {
            if (run.stopSignal || run.nextBatch >= run.batches.size()) return true;
            if (wakeFd >= 0) return false;
            // A tool that cannot be started will not start for the next batch either.
            if (!StartBatch(run, run.batches[run.nextBatch++])) run.nextBatch = run.batches.size();
            continue;
        }
        ToolRun& tool = *run.current;
        bool woken = false;
        auto onReadable = [&](int fd) {
            if (fd != wakeFd) return OnReadable(run, tool, fd);
            woken = true;
            return false;
        };
        auto over = [&] { return RunOver(run, tool); };
        bool windowStayed = true;
        if (wait) {
            std::vector<int> fds = Descriptors(run, tool);
            if (wakeFd >= 0) fds.push_back(wakeFd);
            windowStayed = run.host.runUntil(fds, onReadable, [&] { return woken || over(); });
            if (windowStayed && !over()) return false;
        } else {
            // What is there to read now, in a bounded number of passes: a
            // tool that writes without pause must not hold the caller.
            for (int pass = 0; pass < ReadyPasses && !run.stopSignal; ++pass) {
                std::vector<struct pollfd> polls;
                for (int fd : Descriptors(run, tool))
                    if (fd >= 0 && fd != tool.end.get() && (fd != tool.process.console.get() || tool.consoleOpen) &&
                        (fd != tool.process.output.get() || tool.outputOpen) &&
                        (fd != tool.process.errors.get() || tool.errorsOpen))
                        polls.push_back({fd, POLLIN, 0});
                if (poll(polls.data(), polls.size(), 0) <= 0) break;
                for (const struct pollfd& p : polls)
                    if (p.revents) onReadable(p.fd);
            }
            if (!over()) return false;
        }
        FinishBatch(run, windowStayed);
    }
}
