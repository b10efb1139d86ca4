// Running RCS commands through the runner "harbel.pif", and the small file
// operations the operation dialogs share: job files, deletion, the head
// revision of an RCS file, the first word of an edit field.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "runner/shared/protocol.h"
#include "runner/shared/run_outcome.h"

// ---- The semaphore protocol --------------------------------------------------
// The files both sides know (BusySemaphorePath, PauseMarkerPath,
// RunOutcomePath) are in runner/shared/protocol.h.
// The name the runner program has on the host, for messages.
constexpr const char* RunnerProgramName = "harbel";

// Runs one runner command line ("harbel.pif OUT IN TOOL ARGS...") in the
// current directory and waits until it has finished. Every word that can
// carry a user's text (a path, a revision, a symbolic name) must be put on
// the line with QuoteArgument (platform/cmdline.h). A runner that cannot be
// started, or one stopped (killed) before its command was done, is reported
// (hand icon), and so are the files of the command that were not done, one
// line each, once the console has closed; the caller goes on with its
// clean-up either way. Neither semaphore file exists when it returns.
void RunRcsCommand(HWND owner, const std::string& commandLine, BOOL runDosAsIcon,
                   BOOL pauseAfterRcs);
// The same command line with the tool's standard error going also into
// the file (made new in the current directory, as OUT is, and only for a
// tool that runs), where the program can read it: rcsdiff writes its header
// lines there ("RCS file:", "retrieving revision"). The runner's option
// comes before OUT, so the command's own words stay as they were.
std::string WithToolErrors(const std::string& commandLine, const std::string& fileName);
// The same for a command whose results the program reads itself (a
// comparison, a check of the files): the runner starts hidden and its
// console comes up only when the command fails, to show why; it never
// pauses, and the files it did not do are left to the caller
// (LastRunNotDone) instead of a message.
void RunRcsCommandQuietly(HWND owner, const std::string& commandLine);
// The same command line with rcs's question before it breaks another
// user's lock answered by the runner from the job file (a file of
// EncodeLockAnswers, runner/shared/lock_answers.h), which is never shown.
std::string WithAnswers(const std::string& commandLine, const std::string& fileName);
// The files the last RunRcsCommand's command did not do, each with why (the
// tool's own words where it gave them): empty when it did them all, or
// when the runner did not say (it did not start, or was stopped before its
// command was done). A path is the file as the command named it (a line of
// the list file); "" stands for the whole command.
const std::vector<NotDoneFile>& LastRunNotDone();
// The exit code of the runner the last RunRcsCommand waited for (the tool's
// own: rcsdiff gives 0 for equal texts, 1 for differences, 2 for trouble).
// False when that runner did not start or did not end by itself.
bool LastRunnerExitCode(int* code);
// Disables the owner and runs the program's messages until the busy file is
// gone or the runner process has ended (then it removes the busy file).
void WaitForRunner(HWND owner, const std::string& semaphorePath);
// Deletes what a run of an earlier program may have left of the protocol:
// the busy file, the pause marker and the outcome report (at start-up).
void DeleteProtocolFiles();

// ---- Files ------------------------------------------------------------------
// Creates or truncates the file and closes it; failures are not reported.
void CreateEmptyFile(const std::string& path);
// Creates one of the program's own files at a fixed path (the semaphores,
// the lock list) afresh, open for writing: an entry already at the name is
// removed first, never followed. HFILE_ERROR when it cannot be made.
HFILE CreateProgramFile(const std::string& path);
// Clears the read-only attribute and deletes the file; failures are ignored.
void DeleteFileForced(const std::string& path);
// Deletes directory\fileName, asking "<caption> <fileName>?" (Yes, No,
// Cancel) when confirm is on. IDYES at once for a missing file; IDYES after
// deleting, IDNO or IDCANCEL as answered.
int ConfirmAndDeleteFile(HWND owner, const char* caption, BOOL confirm,
                         const std::string& directory, const std::string& fileName);
// The question of ConfirmAndDeleteFile alone: IDYES at once when confirm is
// off, else the answer to "<caption> <fileName>?". Deletes nothing.
int ConfirmFileAction(HWND owner, const char* caption, BOOL confirm, const std::string& fileName);

// ---- Job files ------------------------------------------------------------------
// The job files of one command, written into the current directory as the
// program's own: each is recorded in a run of the directory's hidden folder
// (platform/kernel.h) for as long as the object lives, so that one that a
// killed program leaves behind is known for the program's and removed by the
// next one (DosRecoverAside, at start-up and before the next command). Where
// no record can be kept, a file is written plainly. Going out of scope
// removes what it wrote, on every way out of its caller: each file from the
// directory it was written in, and only while its name still holds the very
// file written.
class JobFiles {
public:
    JobFiles() = default;
    ~JobFiles();
    JobFiles(const JobFiles&) = delete;
    JobFiles& operator=(const JobFiles&) = delete;
    // A new file of that name, whole; false when it cannot be made, with
    // *inTheWay telling whether an entry of its name was there.
    bool write(const std::string& fileName, const std::string& content, bool* inTheWay);
    // Removes what was written so far; the object may be used again.
    void remove();
private:
    // A file written plainly: where, and what it was when written (which
    // file, its size and time, as a file made since in its place may have
    // been given the same inode number).
    struct Plain {
        std::string directory;
        DosFileInfo written;
    };
    DosAsideRun run_;
    bool begun_ = false, recorded_ = false;
    std::vector<Plain> unrecorded_;
};

// Writes one line CR LF per item of the list box into listFileName (current
// directory), one of the jobs' files, naming the item's RCS file in the RCS
// directory: the one that stands for it ("rcsDir\a.c,v" or "rcsDir\a.c"),
// or the name a new one gets there. 1, or 0 after "Cannot create file %s".
// A name that the runner could not read back exactly (one that holds a line
// break or a backslash) is refused, with a message naming it, before
// anything is written: 0.
int WriteFileList(HWND owner, HWND listBox, const std::string& rcsDir, const std::string& workDir,
                  const std::string& listFileName, JobFiles& jobs);
// The same for the items given (working names as the lists show them).
int WriteFileList(HWND owner, const std::vector<std::string>& items, const std::string& rcsDir,
                  const std::string& workDir, const std::string& listFileName, JobFiles& jobs);
// A file name as a message can show it, as the lists show it: control
// characters as <LF>, <CR>, <TAB> or <0xNN>, bytes that are no part of a
// UTF-8 letter as <0xNN>, everything else as it is.
std::string VisibleFileName(const std::string& name);
// True when no entry has the name of a report to be written in the current
// directory (in any case, as the runner's output file finds it, or spelled
// exactly, for a file a tool writes under its own name); otherwise says so
// as WriteFileList does (the report would replace that entry, and the
// clean-up delete it): false.
bool ReportNameFree(HWND owner, const std::string& fileName, bool exactName = false);
// Writes the window's text unchanged (no terminator, no added line end), as
// one of the jobs' files. 1, or 0 after its message.
int SaveWindowText(HWND owner, HWND window, const std::string& fileName, JobFiles& jobs);

// ---- The RCS file's header -----------------------------------------------------
// The longest revision the program reads from an RCS file or takes from a
// revision field: what a one-line edit holds. GNU RCS sets no length of its
// own, and each branch of a branch adds two numbers ("1.2.4.3.2.1.2.1").
constexpr std::size_t MaxRevision = 32766;
// The head revision of the RCS file, or "" after "Cannot open %s" (owned by
// owner): the revision a check-out without -r gives, which is the head or,
// in a file with a default branch ("branch 1.1.1;", as CVS imports write
// it), that branch's latest revision. Reads GNU RCS's "head<blanks or
// tab>rev;" and the classic layout padded to nine characters alike; "" when
// the revision is longer than MaxRevision or has no ";".
std::string ReadHeadRevision(HWND owner, const std::string& rcsPath);
// The head field itself, from the first bytes of an RCS file.
std::string HeadRevisionFromHeader(const std::string& headerBytes);
// The revision ReadHeadRevision gives, from the bytes of an RCS file read so
// far; an empty optional asks for more unless they are complete (the whole
// file, or all that will be read).
std::optional<std::string> DefaultRevisionFromHeader(const std::string& headerBytes, bool complete);

// The logins of the file's revisions, each once, in the order its headers
// give them (read up to "desc", as for a default branch); none for a file
// that cannot be opened or is no RCS file.
std::vector<std::string> ReadRevisionAuthors(const std::string& rcsPath);
std::optional<std::vector<std::string>> RevisionAuthorsFromHeader(const std::string& headerBytes, bool complete);

// The date of the revision as its header gives it ("2027-01-04 14:10:00
// UTC"), "" when the file has no such revision or cannot be read.
std::string ReadRevisionDate(const std::string& rcsPath, const std::string& revision);
std::optional<std::string> RevisionDateFromHeader(const std::string& headerBytes, const std::string& revision,
                                                  bool complete);

// ---- Edit fields ------------------------------------------------------------------
// Reduces the text in place to its first word (blanks and tabs end it;
// leading ones are skipped) and gives it back.
std::string& FirstWord(std::string& text);
char* FirstWord(char* text);
