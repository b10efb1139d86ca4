// The semaphore protocol with the runner: the busy file exists while the
// runner works, the pause marker asks it to wait for a key at the end.
#include "runner/run_report.h"
#include "runner/runner.h"
#include "services/dialog_services.h"

namespace {

// The runner of the last command, 0 when it did not start.
int lastRunner = 0;
// How long a runner may take to exit once it has removed the busy file.
constexpr int RunnerExitWait = 3000;
// Set by WaitForRunner when the runner ended and left the busy file: it was
// stopped (killed) before it was through.
bool runnerStopped = false;

// What the runner said of its command, once it is done: a runner stopped
// after the report (in its pause) had done its command, one stopped
// before it had not.
void ReportOutcome(HWND owner, int runner, bool tellNotDone) {
    RunOutcome outcome;
    const bool reported = ReadRunOutcome(runner, &outcome);
    DosUnlink(RunOutcomePath);
    const std::string path = ProgramDirectory() + "/" + RunnerProgramName;
    if (!reported) {
        // A runner reports before it lets the program go: one that did not,
        // and ended on a signal, was stopped (one that could not write the
        // report, a full disk, has ended by itself).
        int code = 0;
        const bool stopped = runnerStopped || (ProgramExitCode(runner, RunnerExitWait, &code)
                                                   ? code >= 128
                                                   : !IsProcessRunning(runner));
        if (stopped)
            ShowMessage(owner, MB_ICONHAND, "The RCS runner %s was stopped before its command was done.", path);
        return;
    }
    if (runnerStopped)
        ShowMessage(owner, MB_ICONASTERISK, "The RCS runner %s was stopped after its command was done.", path);
    KeepLastNotDone(outcome.notDone);
    if (tellNotDone && !outcome.notDone.empty())
        ShowMessage(owner, MB_ICONHAND, "%s", NotDoneMessage(outcome.notDone));
}

void RunCommand(HWND owner, const std::string& commandLine, int showState, BOOL pauseAfterRcs, bool tellNotDone) {
    lastRunner = 0;
    KeepLastNotDone({});
    DosUnlink(RunOutcomePath);
    CreateEmptyFile(BusySemaphorePath);
    if (pauseAfterRcs)
        CreateEmptyFile(PauseMarkerPath);
    else
        DosUnlink(PauseMarkerPath);

    if (WinExec(commandLine.c_str(), static_cast<UINT>(showState)) > 32) {
        lastRunner = LastExecProcessId();
        WaitForRunner(owner, BusySemaphorePath);
        // The dialog would close as if every file had been done.
        ReportOutcome(owner, lastRunner, tellNotDone);
    } else {
        DosUnlink(BusySemaphorePath);
        DosUnlink(PauseMarkerPath);
        // Without a word the caller's dialog would close as if the command had run.
        ShowMessage(owner, MB_ICONHAND, "Cannot start the RCS runner %s; the command was not run.",
                    ProgramDirectory() + "/" + RunnerProgramName);
    }
    DosUnlink(PauseMarkerPath);
}

}  // namespace

void RunRcsCommand(HWND owner, const std::string& commandLine, BOOL runDosAsIcon,
                   BOOL pauseAfterRcs) {
    int showState = SW_SHOWNORMAL;
    if (!pauseAfterRcs && runDosAsIcon) showState = SW_SHOWMINIMIZED;
    RunCommand(owner, commandLine, showState, pauseAfterRcs, true);
}

void RunRcsCommandQuietly(HWND owner, const std::string& commandLine) {
    RunCommand(owner, commandLine, SW_HIDE, FALSE, false);
}

std::string WithToolErrors(const std::string& commandLine, const std::string& fileName) {
    const std::string runner = "harbel.pif ";
    if (commandLine.compare(0, runner.size(), runner) != 0) return commandLine;
    return runner + QuoteArgument("--errors=" + fileName) + " " + commandLine.substr(runner.size());
}

void DeleteProtocolFiles() {
    DosUnlink(BusySemaphorePath);
    DosUnlink(PauseMarkerPath);
    DosUnlink(RunOutcomePath);
}

std::string WithAnswers(const std::string& commandLine, const std::string& fileName) {
    const std::string runner = "harbel.pif ";
    if (commandLine.compare(0, runner.size(), runner) != 0) return commandLine;
    return runner + QuoteArgument("--answers=" + fileName) + " " + commandLine.substr(runner.size());
}

bool LastRunnerExitCode(int* code) {
    return lastRunner > 0 && ProgramExitCode(lastRunner, RunnerExitWait, code);
}

void WaitForRunner(HWND owner, const std::string& semaphorePath) {
    EnableWindow(owner, FALSE);
    runnerStopped = false;
    int runner = LastExecProcessId();
    bool quitSeen = false;
    int quitCode = 0;
    WatchForRemoval(semaphorePath);
    while (DosAccess(semaphorePath, 0) == 0) {
        // A runner that ended without removing the busy file (killed, or
        // never got that far) must not keep the program waiting.
        if (runner > 0 && !IsProcessRunning(runner)) {
            // A runner removes the busy file before it ends: one still there
            // now, after its end, was left by a runner that was stopped.
            runnerStopped = DosAccess(semaphorePath, 0) == 0;
            DosUnlink(semaphorePath);
            break;
        }
        MSG msg;
        if (!GetMessage(&msg, 0, 0, 0)) {
            quitSeen = true;
            quitCode = static_cast<int>(msg.wParam);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    StopWatchingForRemoval();
    EnableWindow(owner, TRUE);
    // A quit that arrived while waiting belongs to the outer loop.
    if (quitSeen) PostQuitMessage(quitCode);
}
