// Diff's Side by side: the two texts of the comparison the fields describe
// (revision one and two, or a revision and the working file), written with
// co -p through the runner into the scratch directory, then either handed
// to the comparison program of the settings or shown in the program's own
// window, aligned by rcsdiff's differences.
#include "operations/chosen_file.h"
#include "operations/compare_program.h"
#include "operations/diff.h"
#include "operations/diff_alignment.h"
#include "operations/report_files.h"
#include "operations/side_by_side.h"
#include "runner/runner.h"
#include "services/dialog_services.h"
#include "settings/settings_file.h"
#include "viewer/report_window.h"

namespace {

// What a copy's name takes of a revision: what any file name can hold.
constexpr std::size_t LabelLimit = 40;

// "1.2_a.c": the revision first, so that the name keeps the file's ending
// (a comparison program may go by it).
std::string CopyName(const std::string& revision, const std::string& fileName) {
    std::string label = revision.empty() ? "head" : revision;
    for (char& c : label)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '-'))
            c = '_';
    if (label.size() > LabelLimit) label.resize(LabelLimit);
    const std::string name = label + "_" + fileName;
    return name.substr(0, Utf8FitLength(name, 255));
}

// co -p writes the revision into the copy, in the scratch directory, which
// is current. False after a message (the runner's, or this one).
bool WriteRevision(HWND dialog, const std::string& rcsPath, const std::string& revision, const std::string& copy) {
    if (!ReportNameFree(dialog, copy)) return false;
    std::string line = "harbel.pif " + QuoteArgument(copy) + " con: co -p";
    if (!revision.empty()) line += " " + QuoteArgument("-r" + revision);
    RunRcsCommand(dialog, line + " " + QuoteArgument(rcsPath), Settings.RunDosAsIcon, Settings.PauseAfterRCS);
    int exitCode = -1;
    if (LastRunnerExitCode(&exitCode) && exitCode == 0 && !EntryOnDisk(copy).empty()) return true;
    DeleteEntryOnDisk(EntryOnDisk(copy));
    if (LastRunNotDone().empty())
        ShowMessage(dialog, MB_ICONHAND, "Cannot check out revision %s of %s to show it side by side.",
                    revision.empty() ? std::string("(the latest)") : revision, rcsPath);
    return false;
}

// rcsdiff's differences of the same comparison, as Diff's OK runs it, and
// its header lines. The exit code of rcsdiff, -1 when it gave none.
int RunRcsdiff(HWND dialog, const DiffCommand& command, std::string* differences, std::string* header) {
    if (!ReportNameFree(dialog, DiffReport) || !ReportNameFree(dialog, DiffHeader)) return -2;
    RunRcsCommand(dialog, WithToolErrors(command.commandLine, DiffHeader), Settings.RunDosAsIcon, Settings.PauseAfterRCS);
    int exitCode = -1;
    if (!LastRunnerExitCode(&exitCode)) exitCode = -1;
    for (auto [name, bytes] : {std::pair{DiffReport, differences}, std::pair{DiffHeader, header}}) {
        const std::string written = EntryOnDisk(name);
        if (written.empty() || !ReadWholeFile(written, bytes)) bytes->clear();
        DeleteEntryOnDisk(written);
    }
    return exitCode;
}

std::string Label(const std::string& revision) { return "Revision " + revision; }

}  // namespace

void CompareSideBySide(HWND dialog) {
    const std::string name = SelectedFileName(dialog);
    if (!ChosenNameFitsPath(dialog, name)) return;
    const std::string one = RevisionFieldText(dialog, RevisionOneField);
    const std::string two = RevisionFieldText(dialog, RevisionTwoField);
    // As rcsdiff takes the fields: two revisions, or one (the latest when
    // both are empty) and the working file.
    const bool againstWorkingFile = one.empty() || two.empty();
    const std::string leftRevision = one.empty() ? two : one;
    EnterDirectory(CurrentWorkDir);
    RecoverScratchLeftovers(CurrentWorkDir);
    const std::string rcsPath = CurrentRcsDir + "\\" + CurrentRcsName(name);

    const Scratch scratch = EnterScratchDirectory(dialog);
    if (scratch == Scratch::Refused) return;
    if (scratch == Scratch::Blocked) {
        ShowMessage(dialog, MB_ICONHAND, "Cannot write the texts to compare into %s: it is not a directory.",
                    DosGetCwd() + "\\" + ScratchDirectory);
        return;
    }
    std::vector<std::string> copies;
    auto dropCopies = [&] {
        for (const std::string& copy : copies) DeleteEntryOnDisk(EntryOnDisk(copy));
        LeaveScratchDirectory();
    };
    const std::string leftCopy = CopyName(leftRevision, name);
    if (!WriteRevision(dialog, rcsPath, leftRevision, leftCopy)) return dropCopies();
    copies.push_back(EntryOnDisk(leftCopy));
    std::string rightCopy;
    if (!againstWorkingFile) {
        rightCopy = CopyName(two, name);
        if (rightCopy != leftCopy) {
            if (!WriteRevision(dialog, rcsPath, two, rightCopy)) return dropCopies();
            copies.push_back(EntryOnDisk(rightCopy));
        }
    }

    const std::string scratchPath = CurrentWorkDir + "\\" + ScratchDirectory + "\\";
    if (!Settings.CompareProgram.empty()) {
        const std::string left = DosToHostPath(scratchPath + copies.front());
        const std::string right =
            DosToHostPath(againstWorkingFile ? CurrentWorkDir + "\\" + name : scratchPath + copies.back());
        if (StartCompareProgram(dialog, Settings.CompareProgram, CurrentWorkDir, copies, left, right)) return;
        DosChangeDir(scratchPath);
    }

    SideBySideTexts texts;
    const bool read = ReadWholeFile(copies.front(), &texts.left) &&
                      (againstWorkingFile || ReadWholeFile(copies.back(), &texts.right));
    dropCopies();
    if (againstWorkingFile) ReadWholeFile(name, &texts.right);  // rcsdiff says what is wrong with it
    std::string differences, header;
    const DiffCommand command = DiffCommandLine(one, two, rcsPath, name);
    const int exitCode = RunRcsdiff(dialog, command, &differences, &header);
    if (exitCode == -2) return;
    if (exitCode == 0 && differences.empty()) {
        ShowMessage(dialog, 0, "%s", command.equalMessage);
        return;
    }
    if (exitCode != 1 || !read) {
        if (LastRunNotDone().empty()) ShowMessage(dialog, MB_ICONHAND, "Cannot compare %s: rcsdiff failed.", rcsPath);
        return;
    }
    if (BinaryTexts(differences, texts.left, texts.right)) {
        ShowMessage(dialog, MB_ICONASTERISK,
                    "The two texts of %s differ; they are binary, not lines of text, so they are not shown side by "
                    "side.",
                    rcsPath);
        return;
    }
    if (!AlignDifferences(differences, texts.left, texts.right, &texts.blocks)) {
        ShowMessage(dialog, MB_ICONHAND,
                    "Cannot show %s side by side: the differences rcsdiff gave do not fit the texts checked out.",
                    rcsPath);
        return;
    }
    const std::vector<std::string> retrieved = RetrievedRevisions(header);
    texts.leftLabel = Label(retrieved.empty() ? leftRevision : retrieved[0]);
    texts.rightLabel = againstWorkingFile ? "Working file " + name : Label(retrieved.size() > 1 ? retrieved[1] : two);
    texts.caption = "Side by side: " + DiffCaption(name, header).substr(std::string("Diff report of ").size());
    OpenSideBySide(dialog, texts);
}
