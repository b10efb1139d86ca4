/*
 * Warns the user when CurrentRcsDir lies in a CVS repository, remembering in Told which
 * repositories have been mentioned.
 */
#include "settings/cvs_notice.h"

#include <set>
#include <string>

#include "services/dialog_services.h"
#include "settings/project_directories.h"
#include "settings/settings_file.h"

namespace {

// The repositories told of in this run, by their DOS paths (links resolved).
std::set<std::string>& Told() {
    static std::set<std::string> told;
    return told;
}

}  // namespace

void NoteCvsRepository(HWND owner) {
    const std::string repository = CvsRepositoryOf(CurrentRcsDir);
    // The key is the repository, not the project: a second project in the same one brings no
    // further box.
    if (repository.empty() || !Told().insert(repository).second) return;
    const std::string text =
        "The RCS files of project " + CurrentProject + " lie in a CVS repository (" + repository +
        "). Quillmark works on them directly, not through CVS: its locks and check-ins bypass CVS, "
        "which keeps no record of them and runs none of its own checks. You can go on working "
        "here; to keep CVS informed, use CVS for this project instead.";
    // The text is built at run time, so it cannot be the format itself; as an argument, a "%" in a
    // path stays literal.
    ShowMessage(owner, MB_ICONASTERISK, "%s", text);
}
