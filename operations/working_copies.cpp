#include "operations/working_copies.h"

#include "operations/compare_program.h"
#include "operations/file_times.h"
#include "operations/operation_dialog.h"
#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "services/controls.h"
#include "services/dialog_services.h"

namespace {

// How many names a message lists before it only counts the rest.
constexpr std::size_t NamesShown = 5;

std::string NameLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < NamesShown; ++i) text += "\n    " + lines[i];
    if (lines.size() > NamesShown)
        text += "\n    and " + std::to_string(lines.size() - NamesShown) + " more";
    return text;
}

// One box for every copy that could not come back under its own name.
void TellKeptCopies(HWND owner, const std::string& workDir, const std::vector<DosKeptCopy>& kept) {
    std::vector<std::string> beside, stuck;
    for (const DosKeptCopy& copy : kept) {
        if (copy.keptAs.empty()) stuck.push_back(VisibleFileName(copy.name));
        else beside.push_back(VisibleFileName(copy.name) + " as " + VisibleFileName(copy.keptAs));
    }
    std::string text;
    if (!beside.empty())
        text = "Force check out had set these working files aside, and new files of their "
               "names have appeared since. Your copies are kept beside them:" + NameLines(beside);
    if (!stuck.empty()) {
        if (!text.empty()) text += "\n\n";
        text += "Force check out had set these working files aside, and they cannot be put "
                "back. They are in " + workDir + "\\" + DosAsideFolder + ":" + NameLines(stuck);
    }
    if (!text.empty()) ShowMessage(owner, MB_ICONEXCLAMATION, "%s", text);
}

}  // namespace

SetAsideCopies DeleteWorkingCopies(HWND list, const std::string& workDir, const std::string& rcsDir) {
    SetAsideCopies copies;
    copies.workDir = workDir;
    int count = ListItemCount(list);
    if (count == 0) return copies;
    std::vector<DlgDirEntry> rcsListed;
    ReadRcsListing(rcsDir, workDir, &rcsListed);
    auto rcsByItem = EntriesByItem(rcsListed);
    DosDirectoryFiles workFiles(workDir);
    std::vector<std::string> leftAlone;
    enum { NotBegun, Begun, CannotBegin } run = NotBegun;  // begun at the first copy
    for (int i = 0; i < count; ++i) {
        auto found = rcsByItem.find(ListItemText(list, i));
        // Without its RCS file the check-out cannot replace the copy: keep it.
        if (found == rcsByItem.end()) continue;
        const DlgDirEntry& rcs = *found->second;
        DosFileInfo working;
        if (!FindCounterpart(workFiles, rcs, &working)) continue;
        // A project whose RCS directory is its working directory (the same
        // path, or through a link): the "copy" is the RCS file itself.
        if (working.id == rcs.info.id) continue;
        if (run == NotBegun) run = copies.run.begin(workDir) ? Begun : CannotBegin;
        if (run == CannotBegin || !copies.run.setAside(working.name, working.id)) {
            leftAlone.push_back(VisibleFileName(working.name));
            continue;
        }
        SetAsideCopies::Target target;
        target.name = WorkingNameOf(rcs.info.name);
        target.existed = DosStatEntry(workDir, target.name, &target.before) == 0;
        copies.targets.push_back(target);
    }
    if (!leftAlone.empty())
        ShowMessage(GetParent(list), MB_ICONEXCLAMATION,
                    "Force check out cannot set these working files aside, so it leaves them as they are:%s",
                    NameLines(leftAlone));
    return copies;
}

void RestoreWorkingCopies(HWND owner, SetAsideCopies& copies) {
    const std::vector<DosAsideCopy> set = copies.run.copies();
    std::vector<DosKeptCopy> kept;
    for (std::size_t k = 0; k < set.size() && k < copies.targets.size(); ++k) {
        const SetAsideCopies::Target& target = copies.targets[k];
        // Written again: the very name the run writes holds a file that was
        // not there before; a file that differs only in case is not it.
        DosFileInfo now;
        bool written = DosStatEntry(copies.workDir, target.name, &now) == 0 &&
                       !(now.attributes & DOS_A_SUBDIR) &&
                       (!target.existed || !(now.id == target.before.id) ||
                        now.writeTime != target.before.writeTime || now.size != target.before.size);
        if (written) {
            copies.run.discard(set[k]);
            continue;
        }
        std::string keptAs;
        if (!copies.run.giveBack(set[k], &keptAs)) kept.push_back({set[k].name, ""});
        else if (!keptAs.empty()) kept.push_back({set[k].name, keptAs});
    }
    copies.run.end();
    TellKeptCopies(owner, copies.workDir, kept);
}

void RecoverLeftovers(HWND owner, const std::string& directory) {
    if (directory.empty()) return;
    std::vector<DosKeptCopy> kept;
    DosRecoverAside(directory, &kept);
    TellKeptCopies(owner, directory, kept);
    // And the texts a comparison program that has ended was given.
    RecoverScratchLeftovers(directory);
}
